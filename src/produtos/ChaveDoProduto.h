#pragma once

#include "base/CamposDaChave.h"
#include "produtos/Produtos.h"
#include "produtos/tpProduto.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class Recordset;

namespace produtos {

// The longest text each key field takes, in the index's order.
using TamanhosDaChave = CamposDaChave<int>;
inline constexpr TamanhosDaChave kTamanhosDaChave = {kTamanhoAcabamento, kTamanhoCodigo,
                                                     kTamanhoCor, kTamanhoEmbalagem};

// What the key fields of `tabela` (a recordset on PRODUTOS, its index set) take: the sizes
// above, or a field's own declared size where another program made it smaller, as the engine
// then cuts the key again to that.
TamanhosDaChave tamanhosDaChave(const Recordset& tabela);

// An entry's key as the table stores it, in the index's order: each text cut to its field's
// size (a longer key is stored cut, and found again cut). Views into `produto`.
CamposDaChave<QStringView> chaveGravada(const tpProduto& produto,
                                        const TamanhosDaChave& tamanhos = kTamanhosDaChave);

// Throws 13 when a field of `chave` holds a NUL, which would end the key early on an engine
// that speaks C strings and not on another: the same list must give the same rows everywhere.
void exigirChaveGravavel(const CamposDaChave<QStringView>& chave);

// The key fields whose text the cut changes, by name: two keys that differ only past the
// cut are one product in the table.
QStringList camposCortados(const tpProduto& produto,
                           const TamanhosDaChave& tamanhos = kTamanhosDaChave);

// The key as messages show it: "(FOSCO, 123, AZUL, GL)".
QString textoDaChave(const CamposDaChave<QStringView>& chave);

// The key folded for comparing as the table compares keys: the case of every letter ignored,
// accents significant; the fields apart, so that no two keys fold alike.
QString chaveDobrada(const CamposDaChave<QStringView>& chave);
// The same, written over `dobrada`, whose memory is kept: a caller folding a key per entry
// allocates once.
void chaveDobrada(const CamposDaChave<QStringView>& chave, QString& dobrada);

}  // namespace produtos
