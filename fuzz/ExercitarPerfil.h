#pragma once

#include "ArquivoTemporario.h"

#include "Perfil.h"

#include <QFile>
#include <QString>

namespace fuzz {

// The settings-file reader on any file content, then one write through it: a read never gives
// more than the buffer holds, the key written reads back as written, and the write keeps the
// other key of the section as it read before.
inline void exercitarPerfil(const uint8_t* dados, size_t tamanho) {
  using namespace Qt::StringLiterals;
  ArquivoTemporario& arquivo = ArquivoTemporario::doProcesso();
  arquivo.escrever(dados, tamanho);
  const QString caminho = QFile::decodeName(arquivo.caminho().c_str());
  const QString secao = u"Tintas"_s;

  QString unidade;
  const int lidos = lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, unidade, 64, caminho);
  TARVO_EXIGIR(lidos == unidade.size() && lidos <= 63);
  QString vazio = u"x"_s;
  TARVO_EXIGIR(lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, vazio, 0, caminho) == 0);
  TARVO_EXIGIR(vazio.isEmpty());

  const QString pasta = u"/srv/tabelas/Paletra 2027"_s;
  TARVO_EXIGIR(gravarPerfil(secao, u"Diretorio Paletra"_s, pasta, caminho));
  QString relido;
  lerPerfil(secao, u"diretorio paletra"_s, QString(), relido, 256, caminho);
  TARVO_EXIGIR(relido == pasta);
  QString unidadeDepois;
  lerPerfil(secao, u"Drive Paletra"_s, u"-"_s, unidadeDepois, 64, caminho);
  TARVO_EXIGIR(unidadeDepois == unidade);
}

}  // namespace fuzz
