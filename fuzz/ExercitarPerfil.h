#pragma once

#include "ArquivoTemporario.h"

#include "configuracoes/ArquivoIni.h"
#include "configuracoes/Perfil.h"

#include <QByteArrayList>
#include <QFile>
#include <QString>

namespace fuzz {

namespace perfil {

// The file's lines, each with its own line end (CR LF, LF, CR, or none on a last line).
inline QByteArrayList linhas(const QByteArray& bytes) {
  QByteArrayList linhas;
  qsizetype inicio = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    linhas.append(bytes.sliced(inicio, i + 1 - inicio));
    inicio = i + 1;
  }
  if (inicio < bytes.size()) linhas.append(bytes.sliced(inicio));
  return linhas;
}

inline QByteArray fimDaLinha(const QByteArray& linha) {
  if (linha.endsWith("\r\n")) return linha.last(2);
  if (linha.endsWith('\n') || linha.endsWith('\r')) return linha.last(1);
  return {};
}

// `linha`, standing alone under a header of `secao`, reads as `chave`; gives its value.
inline std::optional<QString> valorDaLinha(const QString& secao, const QString& chave,
                                           const QByteArray& linha) {
  return ArquivoIni('[' + secao.toLocal8Bit() + "]\n" + linha).valor(secao, chave);
}

inline bool cabecalhoDe(const QString& secao, const QByteArray& linha) {
  using namespace Qt::StringLiterals;
  return ArquivoIni(linha + "k=v\n").valor(secao, u"k"_s) == u"v"_s;
}

}  // namespace perfil

// The settings-file services on any file content, then one write through them. A read never
// gives more than the buffer holds. A file that is not legible text is neither read nor
// written. Otherwise the key written reads back as written, every other key reads as before,
// and every line not holding that key keeps its bytes: the write changes the key's line, or adds
// it (after its section header, itself added when missing), giving at most a line end to a last
// line that had none.
inline void exercitarPerfil(const uint8_t* dados, size_t tamanho) {
  using namespace Qt::StringLiterals;
  ArquivoTemporario& arquivo = ArquivoTemporario::doProcesso();
  arquivo.escrever(dados, tamanho);
  const QString caminho = QFile::decodeName(arquivo.caminho().c_str());
  const QString secao = u"Tintas"_s;
  const QString chave = u"Diretorio Paletra"_s;
  const QByteArray antes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  const ArquivoIni iniAntes(antes);

  QString unidade;
  const int lidos = lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, unidade, 64, caminho);
  TARVO_EXIGIR(lidos == unidade.size() && lidos <= 63);
  QString vazio = u"x"_s;
  TARVO_EXIGIR(lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, vazio, 0, caminho) == 0);
  TARVO_EXIGIR(vazio.isEmpty());

  const QString pasta = u"/srv/tabelas/Paletra 2027"_s;
  const bool gravado = gravarPerfil(secao, chave, pasta, caminho);
  QFile relida(caminho);
  TARVO_EXIGIR(relida.open(QIODevice::ReadOnly));
  const QByteArray depois = relida.readAll();
  if (!iniAntes.legivel()) {
    TARVO_EXIGIR(!gravado && depois == antes && unidade == u"-"_s);
    return;
  }
  TARVO_EXIGIR(gravado);

  QString relido;
  lerPerfil(secao, u"diretorio paletra"_s, QString(), relido, 256, caminho);
  TARVO_EXIGIR(relido == pasta);
  QString unidadeDepois;
  lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, unidadeDepois, 64, caminho);
  TARVO_EXIGIR(unidadeDepois == unidade);

  // Every other key: the first ones only, so that a long input does not make a slow run.
  const ArquivoIni iniDepois(depois);
  // A file read as Windows-1252 only because of the bytes of the value replaced reads as UTF-8
  // once they are gone: its other values were valid UTF-8 all along and are read as such then.
  // Only such a file may change how its other values read.
  TARVO_EXIGIR(iniAntes.codificacao() == iniDepois.codificacao() ||
               iniAntes.codificacao() == Codificacao::Windows1252);
  int conferidas = 0;
  for (const auto& [outraSecao, outraChave] : iniAntes.chaves()) {
    if (iniAntes.codificacao() != iniDepois.codificacao() || ++conferidas > 64) break;
    if (outraSecao.compare(secao, Qt::CaseInsensitive) == 0 &&
        outraChave.compare(chave, Qt::CaseInsensitive) == 0) {
      continue;
    }
    TARVO_EXIGIR(iniAntes.valor(outraSecao, outraChave) == iniDepois.valor(outraSecao, outraChave));
  }

  // The lines: past the common start and end of both files, what is left of the old file is at
  // most one line, the key's or a last line without a line end.
  const QByteArray marca = "\xEF\xBB\xBF"_ba;
  TARVO_EXIGIR(antes.startsWith(marca) == depois.startsWith(marca));
  const qsizetype semMarca = antes.startsWith(marca) ? marca.size() : 0;
  const QByteArrayList velhas = perfil::linhas(antes.sliced(semMarca));
  const QByteArrayList novas = perfil::linhas(depois.sliced(semMarca));
  qsizetype inicio = 0;
  while (inicio < velhas.size() && inicio < novas.size() && velhas[inicio] == novas[inicio]) {
    ++inicio;
  }
  qsizetype fimVelhas = velhas.size();
  qsizetype fimNovas = novas.size();
  while (fimVelhas > inicio && fimNovas > inicio && velhas[fimVelhas - 1] == novas[fimNovas - 1]) {
    --fimVelhas;
    --fimNovas;
  }
  TARVO_EXIGIR(fimVelhas - inicio <= 1);
  QByteArrayList acrescentadas = novas.mid(inicio, fimNovas - inicio);
  if (fimVelhas - inicio == 1) {
    const QByteArray& velha = velhas[inicio];
    TARVO_EXIGIR(!acrescentadas.isEmpty());
    const QByteArray nova = acrescentadas.takeFirst();
    const bool ganhouFim = perfil::fimDaLinha(velha).isEmpty() && nova.size() > velha.size() &&
                           nova.startsWith(velha) &&
                           perfil::fimDaLinha(nova).size() == nova.size() - velha.size();
    if (ganhouFim) {
      // The old last line, given a line end before the lines added after it.
      TARVO_EXIGIR(!acrescentadas.isEmpty());
    } else {
      // The key's own line: same line end, new value.
      TARVO_EXIGIR(acrescentadas.isEmpty());
      TARVO_EXIGIR(perfil::valorDaLinha(secao, chave, velha).has_value());
      TARVO_EXIGIR(perfil::valorDaLinha(secao, chave, nova) == pasta);
      TARVO_EXIGIR(perfil::fimDaLinha(velha) == perfil::fimDaLinha(nova));
    }
  }
  // Lines added: the key's, after its section header when that is new, each ended.
  if (!acrescentadas.isEmpty()) {
    TARVO_EXIGIR(acrescentadas.size() <= 2);
    if (acrescentadas.size() == 2) {
      TARVO_EXIGIR(perfil::cabecalhoDe(secao, acrescentadas.front()));
    }
    TARVO_EXIGIR(perfil::valorDaLinha(secao, chave, acrescentadas.back()) == pasta);
    for (const QByteArray& linha : acrescentadas)
      TARVO_EXIGIR(!perfil::fimDaLinha(linha).isEmpty());
  }
}

}  // namespace fuzz
