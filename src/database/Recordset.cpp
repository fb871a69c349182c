/*
 * Upserts one entry: seek by key, insert or edit, set the field, update, then count it as included
 * or updated.
 */
#include "database/Recordset.h"

#include "base/Erro.h"

void Recordset::GravarPorChave(std::initializer_list<QStringView> chaves, const QString& campo,
                               Moeda valor, int64_t referencia) {
  try {
    Seek(u"=", chaves);
    if (NoMatch()) {
      AddNew();
      auto chave = chaves.begin();
      for (const QString& nome : camposDoIndice()) setField(nome, (chave++)->toString());
    } else {
      Edit();
    }
    setField(campo, valor);
    Update();
  } catch (const Erro& erro) {
    // Any error of the entry leaves carrying its referencia.
    throw erro.comReferencia(referencia);
  }
  // This relies on NoMatch() still giving the seek's result after Update.
  ++(NoMatch() ? contagem_.incluidos : contagem_.atualizados);
}
