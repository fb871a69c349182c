/*
 * Keeps each table's run record as a JSON object whose "execucoes" array lists the runs oldest
 * first, stored and fetched through DBEngine. registrar gives the engine a rewrite of the stored
 * text: parse it, drop the runs that made no point, append the new run, keep the last kGuardadas
 * and serialize again. ler only parses.
 */
#include "database/RegistroDeExecucoes.h"

#include "base/Erro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace execucoes {

namespace {

// Text that is not a JSON object gives no runs; a missing or unknown "tipo" reads as an import,
// and absent fields keep Qt's empty values.
std::vector<Execucao> doTexto(const QByteArray& texto) {
  std::vector<Execucao> lidas;
  const QJsonArray todas = QJsonDocument::fromJson(texto).object().value(u"execucoes"_s).toArray();
  for (const auto& valor : todas) {
    const QJsonObject objeto = valor.toObject();
    Execucao execucao;
    execucao.tipo = objeto.value(u"tipo"_s).toString() == u"restauracao"
                        ? Execucao::Tipo::Restauracao
                        : Execucao::Tipo::Importacao;
    execucao.quando = QDateTime::fromString(objeto.value(u"quando"_s).toString(), Qt::ISODate);
    for (const auto& lista : objeto.value(u"listas"_s).toArray())
      execucao.listas << lista.toString();
    execucao.mudou = objeto.value(u"mudou"_s).toBool();
    execucao.ponto = objeto.value(u"ponto"_s).toString();
    execucao.restaurado = objeto.value(u"restaurado"_s).toString();
    lidas.push_back(std::move(execucao));
  }
  return lidas;
}

QByteArray paraTexto(const std::vector<Execucao>& todas) {
  QJsonArray lista;
  for (const Execucao& execucao : todas) {
    QJsonObject objeto{{u"tipo"_s, execucao.tipo == Execucao::Tipo::Restauracao ? u"restauracao"_s
                                                                                : u"importacao"_s},
                       {u"quando"_s, execucao.quando.toUTC().toString(Qt::ISODate)},
                       {u"ponto"_s, execucao.ponto}};
    // Only the fields of the run's own kind are written; on reading, doTexto leaves the others at
    // their defaults.
    if (execucao.tipo == Execucao::Tipo::Importacao) {
      objeto.insert(u"listas"_s, QJsonArray::fromStringList(execucao.listas));
      objeto.insert(u"mudou"_s, execucao.mudou);
    } else {
      objeto.insert(u"restaurado"_s, execucao.restaurado);
    }
    lista.append(objeto);
  }
  return QJsonDocument(QJsonObject{{u"execucoes"_s, lista}}).toJson(QJsonDocument::Indented);
}

}  // namespace

void registrar(DBEngine& motor, const QString& tabela, const Execucao& execucao) {
  try {
    motor.gravarRegistroDeExecucoes(tabela, [&](const QByteArray& antes) {
      std::vector<Execucao> todas = doTexto(antes);
      // Dropped before the append, so a run without a point is kept only until the next run is
      // registered.
      std::erase_if(todas, [](const Execucao& anterior) { return anterior.ponto.isEmpty(); });
      todas.push_back(execucao);
      // With 200 kept and one appended, the 201 entries lose the first one, the oldest.
      if (todas.size() > static_cast<size_t>(kGuardadas))
        todas.erase(todas.begin(), todas.end() - kGuardadas);
      return paraTexto(todas);
    });
  } catch (const Erro&) {
    // Told to no one: see the header.
  }
}

std::vector<Execucao> ler(DBEngine& motor, const QString& tabela) {
  return doTexto(motor.lerRegistroDeExecucoes(tabela));
}

}  // namespace execucoes
