#include "app/cli/OcultarSenha.h"

#include "database/motores/Motores.h"

#include <QByteArrayView>
#include <QString>

#include <cstring>

namespace cli {

namespace {

void ocultarEm(char* destino) {
  // One character a byte, so that positions in the text are positions in the bytes; a byte of
  // a multi-byte sequence is a letter, never the space or quote that ends a password.
  const QByteArrayView bytes(destino);
  QString texto(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    texto[i] = QChar(byte < 0x80 ? byte : u'x');
  }
  for (const auto& [inicio, tamanho] : trechosDasSenhas(texto)) {
    std::memset(destino + inicio, 'x', static_cast<size_t>(tamanho));
  }
}

}  // namespace

// The program's options end at the command's name, as argumentos::ler reads them.
void ocultarSenhas(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const QByteArrayView argumento(argv[i]);
    if (argumento == "--" || argumento == "-" || !argumento.startsWith('-')) break;
    if (argumento == "--banco" && i + 1 < argc) {
      ocultarEm(argv[++i]);
    } else if (argumento.startsWith("--banco=")) {
      ocultarEm(argv[i] + std::strlen("--banco="));
    }
  }
}

}  // namespace cli
