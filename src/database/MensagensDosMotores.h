#pragma once

#include "base/Erro.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The errors every engine raises in the same words: written once here, so that a user (and a
// script reading them) sees one text whatever the engine.
namespace mensagens {

// 3045: a reservation refused because another run holds the database `banco`: an import, or a
// restore of a point.
Erro outraImportacaoEmAndamento(const QString& banco);
Erro restauracaoEmAndamento(const QString& banco);

// How a write the table did not keep had been asked for.
enum class Escrita {
  Inclusao,  // a new row (AddNew, Update)
  PorChave,  // a row written by its key, new or not (GravarPorChave)
};
// 3000: a write of a row of `tabela` after which the table holds no row it wrote; `chaves`,
// when known, the row's keys joined as the user reads them.
Erro registroDescartado(const QString& tabela, Escrita escrita,
                        const std::optional<QString>& chaves = std::nullopt);

// 3000: a restore of `tabela` that put `postas` of the point's `doPonto` rows back, undone.
Erro restauracaoIncompleta(const QString& tabela, int64_t postas, int64_t doPonto);

// 13: the field `campo` of the row of keys `chaves` holds `valor` (how the engine shows what it
// holds: "TEXT 'abc'", "NULL"), which is no exact amount.
Erro naoMonetario(const QString& campo, const QStringList& chaves, const QString& valor);
// 13: the same of a row of a restore point.
Erro naoMonetarioNoPonto(const QString& campo, const QStringList& chaves);

// 3024: no restore point called `nome`, or none at all when `nome` is empty. `lugar` is where
// the points are kept as the message names it, `caminho` how it names the point looked for.
Erro semPonto(const QString& nome, const QString& lugar, const QString& caminho);

}  // namespace mensagens
