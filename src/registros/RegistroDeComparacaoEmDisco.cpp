/*
 * Keeps both sides of a product comparison as rows of one SQLite scratch table, keyed by the
 * folded key. Each row holds the four key fields as spelt and the old and new prices in
 * ten-thousandths. registrar upserts one side's price into its row, opening a single transaction
 * on first use. filtrar turns a Filtro into a SQL condition that every later query splices in and
 * binds through consultar. Queries derive each row's class and percentage from the two prices as
 * they run, so a key registered on one side only counts as SoDepois or SoAntes until the other
 * side arrives.
 */
#include "registros/RegistroDeComparacao.h"

#include "base/DobraDeCaixa.h"
#include "base/Percentual.h"
#include "sqlite/Conexao.h"

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

// The class of a row, as SQL: the same order as RegistroDeComparacao::Classe.
constexpr char16_t kClasse[] =
    u"CASE WHEN antes IS NULL THEN 0 WHEN depois IS NULL THEN 3 WHEN depois > antes THEN 1 "
    u"WHEN depois < antes THEN 2 ELSE 4 END";
// The change in percent of the old price; NULL without one above 0.
constexpr char16_t kPercentual[] =
    u"CASE WHEN antes > 0 AND depois IS NOT NULL THEN (depois - antes) * 100.0 / antes END";
// The key's first field (its finish) and what follows it, folded: dobrarCampos ends each field
// with U+001F.
constexpr char16_t kAcabamento[] = u"substr(dobrada, 1, instr(dobrada, char(31)) - 1)";
// With no U+001F in the key, instr gives 0 and this yields the whole folded text.
constexpr char16_t kDepoisDoAcabamento[] = u"substr(dobrada, instr(dobrada, char(31)) + 1)";

// tarvo_percentual_mostrado(antes, depois): the change as the reports show it, computed as
// they compute it (in C++, not in SQL), so that a filter on it agrees with the figure shown.
void percentualMostradoEmSql(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
  // Either price missing gives NULL, and no comparison with :minima passes a NULL, so one-sided
  // keys never pass the minimum-change filter.
  if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL ||
      sqlite3_value_type(argumentos[1]) == SQLITE_NULL)
    return sqlite3_result_null(contexto);
  const std::optional<double> percentual =
      percentualDaMudanca(sqlite3_value_int64(argumentos[0]), sqlite3_value_int64(argumentos[1]));
  // A change with no percentage is NULL too, for the same reason.
  if (!percentual) return sqlite3_result_null(contexto);
  // The filter compares the figure as shown, not the raw one, so a key listed at the threshold is
  // not dropped.
  sqlite3_result_double(contexto, percentualMostrado(*percentual));
}

// Over a private scratch database.
class RegistroDeComparacaoEmDisco final : public RegistroDeComparacao {
 public:
  // WITHOUT ROWID keeps rows in dobrada order, so each upsert finds its row through the primary
  // key and ORDER BY dobrada follows the table's own order.
  RegistroDeComparacaoEmDisco()
      : conexao_(abrirRascunho(u"CREATE TABLE produtos (dobrada TEXT PRIMARY KEY, a TEXT, b TEXT, "
                               u"c TEXT, d TEXT, antes INTEGER, depois INTEGER) WITHOUT ROWID;"_s,
                               kNome)) {
    // %1 is the side's price column, and on a conflict only that column changes. Registering Antes
    // 10000 and then Depois 12000 leaves antes = 10000 and depois = 12000 in one row.
    const QString inserir =
        u"INSERT INTO produtos (dobrada, a, b, c, d, %1) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        u"ON CONFLICT (dobrada) DO UPDATE SET %1 = excluded.%1"_s;
    // Only the before side also rewrites the four spellings, so a key met first on the after side
    // ends up spelt as the before side spells it.
    registrarAntes_ =
        preparar(conexao_.get(),
                 inserir.arg(u"antes"_s) +
                     u", a = excluded.a, b = excluded.b, c = excluded.c, d = excluded.d"_s,
                 kNome);
    registrarDepois_ = preparar(conexao_.get(), inserir.arg(u"depois"_s), kNome);
    // SQLITE_DIRECTONLY keeps the function out of triggers and views; SQLITE_DETERMINISTIC marks
    // the result as depending only on the arguments.
    check(conexao_.get(),
          sqlite3_create_function_v2(conexao_.get(), "tarvo_percentual_mostrado", 2,
                                     SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                     nullptr, percentualMostradoEmSql, nullptr, nullptr, nullptr),
          kNome);
  }

  void filtrar(const Filtro& filtro) override {
    filtro_ = filtro;
    // Folded here once, so a filter on the finish or code matches any spelling that folds alike.
    if (filtro_.acabamento) filtro_.acabamento = dobrarCaixa(*filtro_.acabamento);
    if (filtro_.prefixoDoCodigo) filtro_.prefixoDoCodigo = dobrarCaixa(*filtro_.prefixoDoCodigo);
    QStringList partes;
    const QString classe = QString::fromUtf16(kClasse);
    // The values are named parameters that consultar binds for each query; the SQL text carries no
    // filter value.
    if (filtro_.classe) partes << classe + u" = :classe"_s;
    if (filtro_.variacaoMinima) {
      // Only Sobe and Desce can pass, and abs lets a fall of 7% pass a minimum of 5.
      partes << classe +
                    u" IN (1, 2) AND abs(tarvo_percentual_mostrado(antes, depois)) >= :minima"_s;
    }
    if (filtro_.acabamento) partes << QString::fromUtf16(kAcabamento) + u" = :acabamento"_s;
    if (filtro_.prefixoDoCodigo) {
      partes << u"substr(%1, 1, length(:codigo)) = :codigo"_s.arg(
          QString::fromUtf16(kDepoisDoAcabamento));
    }
    // With no part the condition is the constant 1, so queries before or without a filter see
    // every key; each part is parenthesised and joined by AND.
    condicao_ = partes.isEmpty() ? u"1"_s : u"("_s + partes.join(u") AND ("_s) + u')';
  }

  void registrar(Lado lado, QStringView dobrada, const CamposDaChave<QStringView>& chave,
                 Moeda preco) override {
    // One transaction over many rows: a private file needs no commit per row.
    if (!emTransacao_) {
      // The transaction is opened once; later queries run on the same connection, so they see
      // these rows without a commit.
      executar(conexao_.get(), u"BEGIN"_s, kNome);
      emTransacao_ = true;
    }
    sqlite3_stmt* instrucao = (lado == Lado::Antes ? registrarAntes_ : registrarDepois_).get();
    textos_.vincular(instrucao, 1, dobrada);
    for (size_t i = 0; i < kCamposDaChave; ++i) {
      textos_.vincular(instrucao, static_cast<int>(i) + 2, chave[i]);
    }
    sqlite3_bind_int64(instrucao, 6, preco.dezMilesimos());
    const int rc = sqlite3_step(instrucao);
    // Reset before check, so the statement is ready for the next call even if check throws.
    sqlite3_reset(instrucao);
    check(conexao_.get(), rc, kNome);
  }

  std::array<int64_t, kClasses> contagem() override {
    std::array<int64_t, kClasses> quantos{};
    Instrucao consulta = consultar(u"SELECT %1, count(*) FROM produtos WHERE %2 GROUP BY 1"_s.arg(
        QString::fromUtf16(kClasse), condicao_));
    while (passo(consulta.get())) {
      // Column 0 is the class number and indexes the array; a class with no filtered row keeps 0.
      quantos[static_cast<size_t>(sqlite3_column_int(consulta.get(), 0))] =
          sqlite3_column_int64(consulta.get(), 1);
    }
    return quantos;
  }

  double mediaPercentual(Classe classe) override {
    // avg skips the NULL percentages of old prices at or below 0, and coalesce gives 0 when
    // nothing remains. Sobe keys 10000→11000 (10%) and 20000→21000 (5%) average 7.5.
    Instrucao consulta =
        consultar(u"SELECT coalesce(avg(%1), 0) FROM produtos WHERE %2 = %3 AND %4"_s
                      .arg(QString::fromUtf16(kPercentual), QString::fromUtf16(kClasse))
                      .arg(static_cast<int>(classe))
                      .arg(condicao_));
    return passo(consulta.get()) ? sqlite3_column_double(consulta.get(), 0) : 0;
  }

  void percorrer(std::optional<Classe> classe, int64_t limite, Ordem ordem,
                 const std::function<void(const Item&)>& cadaUm) override {
    const QString percentual = QString::fromUtf16(kPercentual);
    const QString porValor = u"depois - antes"_s;
    const QString primeiro = ordem == Ordem::Valor ? porValor : percentual;
    const QString segundo = ordem == Ordem::Valor ? percentual : porValor;
    // Every class other than Sobe and Desce, and every class together, is ordered by the folded
    // key.
    QString ordenacao = u"dobrada"_s;
    if (classe == Classe::Sobe) ordenacao = u"%1 DESC, %2 DESC, dobrada"_s.arg(primeiro, segundo);
    // Ascending, so the largest fall, the most negative change, comes first. By value, 10000→8000
    // (−2000) precedes 10000→9500 (−500).
    if (classe == Classe::Desce) ordenacao = u"%1 ASC, %2 ASC, dobrada"_s.arg(primeiro, segundo);
    // A chosen class adds its own test ahead of the filter's condition; without one, rows are
    // ordered by class and then by key.
    const QString filtro =
        classe ? u"%1 = %2 AND "_s.arg(QString::fromUtf16(kClasse)).arg(static_cast<int>(*classe))
               : QString();
    Instrucao consulta = consultar(
        u"SELECT %1, a, b, c, d, antes, depois FROM produtos WHERE %2%3 ORDER BY %4 LIMIT %5"_s
            .arg(QString::fromUtf16(kClasse), filtro, condicao_,
                 classe ? ordenacao : QString::fromUtf16(kClasse) + u", dobrada"_s)
            .arg(limite));
    sqlite3_stmt* linha = consulta.get();
    // The same Item is refilled for every row, so a callback that keeps it must copy it.
    Item item;
    while (passo(linha)) {
      item.classe = static_cast<Classe>(sqlite3_column_int(linha, 0));
      for (size_t i = 0; i < kCamposDaChave; ++i) {
        item.chave[i] = texto(linha, static_cast<int>(i) + 1);
      }
      item.antes = precoDaColuna(linha, 5);
      item.depois = precoDaColuna(linha, 6);
      cadaUm(item);
    }
  }

  std::vector<int64_t> histograma(const std::vector<double>& limites) override {
    // n limits make n − 1 intervals, and fewer than two make none. For example, {−10, 0, 10} makes
    // two.
    std::vector<int64_t> quantos(limites.size() > 1 ? limites.size() - 1 : 0, 0);
    // The prices, not SQL's percentage: the interval is chosen from the figure the report
    // shows, computed as it computes it.
    Instrucao consulta = consultar(
        u"SELECT antes, depois FROM produtos WHERE %1 IN (1, 2) AND antes > 0 AND %2"_s.arg(
            QString::fromUtf16(kClasse), condicao_));
    while (passo(consulta.get())) {
      const std::optional<double> percentual = percentualDaMudanca(
          sqlite3_column_int64(consulta.get(), 0), sqlite3_column_int64(consulta.get(), 1));
      if (!percentual) continue;
      // A figure outside every interval is not counted.
      if (const std::optional<size_t> faixa = faixaDoPercentual(*percentual, limites))
        ++quantos[*faixa];
    }
    return quantos;
  }

  int64_t acabamentos() override {
    // Counts folded finishes, so spellings that fold alike count as one.
    Instrucao consulta = consultar(u"SELECT count(DISTINCT %1) FROM produtos WHERE %2"_s.arg(
        QString::fromUtf16(kAcabamento), condicao_));
    return passo(consulta.get()) ? sqlite3_column_int64(consulta.get(), 0) : 0;
  }

  // Rows are grouped by folded finish, and min(a) picks the smallest spelling. The two-argument
  // max ranks by the larger of the mean rise and the size of the mean fall: alta 4 with queda −9
  // ranks as 9. Ties are broken by the folded finish.
  void porAcabamento(int64_t limite,
                     const std::function<void(const Acabamento&)>& cadaUm) override {
    // SQLite's sorter keeps the groups on disk beyond its cache, so that a list of a million
    // finishes does not take a million rows of memory.
    Instrucao consulta = consultar(
        u"SELECT min(a), sum(classe = 0), sum(classe = 1), sum(classe = 2), sum(classe = 3), "
        u"sum(classe = 4), coalesce(avg(CASE WHEN classe = 1 THEN percentual END), 0) AS alta, "
        u"coalesce(avg(CASE WHEN classe = 2 THEN percentual END), 0) AS queda, dobrado "
        u"FROM (SELECT a, %1 AS classe, %2 AS percentual, %3 AS dobrado FROM produtos WHERE %4) "
        u"GROUP BY dobrado ORDER BY max(alta, -queda) DESC, dobrado LIMIT %5"_s
            .arg(QString::fromUtf16(kClasse), QString::fromUtf16(kPercentual),
                 QString::fromUtf16(kAcabamento), condicao_)
            .arg(limite));
    sqlite3_stmt* linha = consulta.get();
    Acabamento acabamento;
    while (passo(linha)) {
      acabamento.nome = texto(linha, 0);
      for (int i = 0; i < kClasses; ++i)
        acabamento.quantos[static_cast<size_t>(i)] = sqlite3_column_int64(linha, i + 1);
      acabamento.mediaDaAlta = sqlite3_column_double(linha, 6);
      acabamento.mediaDaQueda = sqlite3_column_double(linha, 7);
      cadaUm(acabamento);
    }
  }

 private:
  static QString texto(sqlite3_stmt* linha, int coluna) {
    // sqlite3_column_text comes before sqlite3_column_bytes, so the length is that of the UTF-8
    // text.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(linha, coluna)),
                             sqlite3_column_bytes(linha, coluna));
  }

  static std::optional<Moeda> precoDaColuna(sqlite3_stmt* linha, int coluna) {
    // A NULL price is a side the key lacks.
    if (sqlite3_column_type(linha, coluna) == SQLITE_NULL) return std::nullopt;
    return Moeda::deDezMilesimos(sqlite3_column_int64(linha, coluna));
  }

  // A query with the filter's values bound, where it names them.
  Instrucao consultar(const QString& sql) {
    Instrucao consulta = preparar(conexao_.get(), sql, kNome);
    sqlite3_stmt* instrucao = consulta.get();
    const auto posicao = [instrucao](const char* nome) {
      return sqlite3_bind_parameter_index(instrucao, nome);
    };
    // A placeholder is bound only when the SQL names it and the filter holds its value; condicao_
    // names exactly the set values, so both agree.
    if (const int i = posicao(":classe"); i > 0 && filtro_.classe)
      sqlite3_bind_int(instrucao, i, static_cast<int>(*filtro_.classe));
    if (const int i = posicao(":minima"); i > 0 && filtro_.variacaoMinima)
      sqlite3_bind_double(instrucao, i, *filtro_.variacaoMinima);
    if (const int i = posicao(":acabamento"); i > 0 && filtro_.acabamento)
      vincularTexto(instrucao, i, *filtro_.acabamento);
    if (const int i = posicao(":codigo"); i > 0 && filtro_.prefixoDoCodigo)
      vincularTexto(instrucao, i, *filtro_.prefixoDoCodigo);
    return consulta;
  }

  bool passo(sqlite3_stmt* instrucao) {
    const int rc = sqlite3_step(instrucao);
    check(conexao_.get(), rc, kNome);
    return rc == SQLITE_ROW;
  }

  const QString kNome = u"registro da comparação"_s;
  Conexao conexao_;
  Instrucao registrarAntes_;
  Instrucao registrarDepois_;
  TextosUtf8 textos_;
  bool emTransacao_ = false;
  Filtro filtro_;  // its texts folded; they outlive every query, which binds them in place
  // Starts as 1, so queries before any call to filtrar see every key.
  QString condicao_ = u"1"_s;
};

}  // namespace

}  // namespace sqlite

std::unique_ptr<RegistroDeComparacao> novoRegistroDeComparacao() {
  return std::make_unique<sqlite::RegistroDeComparacaoEmDisco>();
}
