#pragma once

#include "database/DefinicaoDeTabela.h"

#include <QString>

// The product-price table PRODUTOS: one row per priced entry of the price lists, keyed by
// finish, code, colour and package through the unique index ID_PRODUTO. Every other part of the
// tool takes these facts from here.
namespace produtos {

inline constexpr char16_t kTabela[] = u"PRODUTOS";
inline constexpr char16_t kIndice[] = u"ID_PRODUTO";

inline constexpr char16_t kAcabamento[] = u"Acabamento";
inline constexpr char16_t kCodigo[] = u"Codigo";
inline constexpr char16_t kCor[] = u"Cor";
inline constexpr char16_t kEmbalagem[] = u"Embalagem";
inline constexpr char16_t kPreco[] = u"Preco";

// The longest text each key field holds; a longer key is stored cut, and found again cut.
inline constexpr int kTamanhoAcabamento = 50;
inline constexpr int kTamanhoCodigo = 20;
inline constexpr int kTamanhoCor = 20;
inline constexpr int kTamanhoEmbalagem = 12;

QString tabela();
QString indice();

// The table as an engine creates it: the four keys as texts of their sizes, Preco as an
// amount, the unique index over the keys in that order.
const DefinicaoDeTabela& definicao();

// The price field, as the engine names it.
const QString& preco();

// The fields the import writes: every field of the table, the keys first in the index's order.
const QStringList& camposGravados();

}  // namespace produtos
