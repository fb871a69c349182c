/*
 * Reads and writes the keys of section "Tintas" in the file named by arquivo_, through lerPerfil
 * and gravarPerfil, which load the file afresh on every call, so no state is kept between calls.
 */
#include "configuracoes/Configuracoes.h"

#include "configuracoes/Perfil.h"

#include <QDir>
#include <QStandardPaths>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kSecao = u"Tintas"_s;
const QString kChaveDrive = u"Drive Paletra"_s;
const QString kChaveDiretorio = u"Diretorio Paletra"_s;
const QString kChavePontos = u"Pontos de restauracao"_s;
const QString kChaveBanco = u"Banco Paletra"_s;

// Room for any value: a folder or a server's address cut short would silently name another.
constexpr int kTamanhoBuffer = std::numeric_limits<int>::max();

}  // namespace

QString Configuracoes::caminhoPadrao() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(u"Tarvo.ini"_s);
}

// An empty default makes a missing file, section or key read as empty, and the buffer size lets
// any value of fewer than int's maximum characters through whole.
QString Configuracoes::ler(const QString& chave) const {
  QString valor;
  lerPerfil(kSecao, chave, QString(), valor, kTamanhoBuffer, arquivo_);
  return valor;
}

QString Configuracoes::drive() const { return ler(kChaveDrive); }

QString Configuracoes::diretorio() const { return ler(kChaveDiretorio); }

// Both writes are made even when the first fails; each reloads the file, so the directory write
// sees the drive already set.
bool Configuracoes::gravarPastas(const QString& drive, const QString& diretorio) const {
  const bool driveGravado = gravarPerfil(kSecao, kChaveDrive, drive, arquivo_);
  return gravarPerfil(kSecao, kChaveDiretorio, diretorio, arquivo_) && driveGravado;
}

bool Configuracoes::guardaPasta(const QString& pasta) const {
  return perfilGuarda(pasta, arquivo_);
}

// Example: " 12 " gives 12, while "-3", "abc" or an empty value gives kPontosPadrao.
int Configuracoes::pontosDeRestauracao() const {
  bool numero = false;
  const int quantidade = ler(kChavePontos).trimmed().toInt(&numero);
  return numero && quantidade >= 0 ? quantidade : kPontosPadrao;
}

QString Configuracoes::destinoDoBanco(const QString& opcaoDaLinhaDeComando) const {
  if (!opcaoDaLinhaDeComando.isEmpty()) return opcaoDaLinhaDeComando;
  if (QString ambiente = qEnvironmentVariable("TARVO_BANCO"); !ambiente.isEmpty()) {
    return ambiente;
  }
  if (QString guardado = ler(kChaveBanco).trimmed(); !guardado.isEmpty()) return guardado;
  return u"Paletra.mdb"_s;
}
