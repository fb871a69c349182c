/*
 * Compares two price lists keyed by a folded text: each side's rows are upserted into one scratch
 * table, filling the antes or depois price of the same row. The queries then classify rows in SQL
 * by which prices exist and how they moved. Registration runs inside a transaction opened on the
 * first row and not committed here; queries on the same connection read those rows all the same.
 * Counts, average changes, ordered listings and a histogram are all built on the two shared SQL
 * expressions.
 */
#include "database/RegistroDeComparacao.h"

#include "database/sqlite/Sqlite.h"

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

// Over a private scratch database.
class RegistroDeComparacaoEmDisco final : public RegistroDeComparacao {
 public:
  RegistroDeComparacaoEmDisco()
      : conexao_(abrirRascunho(u"CREATE TABLE produtos (dobrada TEXT PRIMARY KEY, a TEXT, b TEXT, "
                               u"c TEXT, d TEXT, antes INTEGER, depois INTEGER) WITHOUT ROWID;"_s,
                               kNome)) {
    const QString inserir =
        u"INSERT INTO produtos (dobrada, a, b, c, d, %1) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        u"ON CONFLICT (dobrada) DO UPDATE SET %1 = excluded.%1"_s;
    // Only the antes side overwrites the four key texts on conflict, so when both sides hold a key
    // its texts are the antes side's; the depois side sets them only when it adds the row.
    registrarAntes_ =
        preparar(conexao_.get(),
                 inserir.arg(u"antes"_s) +
                     u", a = excluded.a, b = excluded.b, c = excluded.c, d = excluded.d"_s,
                 kNome);
    registrarDepois_ = preparar(conexao_.get(), inserir.arg(u"depois"_s), kNome);
  }

  void registrar(Lado lado, QStringView dobrada, const std::array<QStringView, 4>& chave,
                 Moeda preco) override {
    // One transaction over many rows: a private file needs no commit per row.
    if (!emTransacao_) {
      executar(conexao_.get(), u"BEGIN"_s, kNome);
      emTransacao_ = true;
    }
    sqlite3_stmt* instrucao = (lado == Lado::Antes ? registrarAntes_ : registrarDepois_).get();
    textos_.vincular(instrucao, 1, dobrada);
    for (int i = 0; i < 4; ++i) textos_.vincular(instrucao, i + 2, chave[static_cast<size_t>(i)]);
    sqlite3_bind_int64(instrucao, 6, preco.dezMilesimos());
    const int rc = sqlite3_step(instrucao);
    sqlite3_reset(instrucao);
    check(conexao_.get(), rc, kNome);
  }

  // Indexed by the number kClasse yields: 0 for a key only after, 3 only before, 1 rose, 2 fell, 4
  // unchanged; a class with no rows stays 0. For example, antes 20000 and depois 25000 fall in
  // class 1, a change of 25%.
  std::array<int64_t, kClasses> contagem() override {
    std::array<int64_t, kClasses> quantos{};
    Instrucao consulta = consultar(
        u"SELECT %1, count(*) FROM produtos GROUP BY 1"_s.arg(QString::fromUtf16(kClasse)));
    while (passo(consulta.get())) {
      quantos[static_cast<size_t>(sqlite3_column_int(consulta.get(), 0))] =
          sqlite3_column_int64(consulta.get(), 1);
    }
    return quantos;
  }

  // avg skips NULL percentages (old price 0 or below), and coalesce turns a class with none into
  // 0; for example, rises of 25% and 5% average 15.
  double mediaPercentual(Classe classe) override {
    Instrucao consulta =
        consultar(u"SELECT coalesce(avg(%1), 0) FROM produtos WHERE %2 = %3"_s
                      .arg(QString::fromUtf16(kPercentual), QString::fromUtf16(kClasse))
                      .arg(static_cast<int>(classe)));
    return passo(consulta.get()) ? sqlite3_column_double(consulta.get(), 0) : 0;
  }

  void percorrer(std::optional<Classe> classe, int64_t limite,
                 const std::function<void(const Item&)>& cadaUm) override {
    const QString percentual = QString::fromUtf16(kPercentual);
    QString ordem = u"dobrada"_s;
    // Rises list the largest percentage first and falls the most negative first, with ties broken
    // by the change in price, then the key. A NULL percentage sorts as the smallest in SQLite, so
    // it comes last for rises and first for falls. Without a class, rows go by class number, then
    // key.
    if (classe == Classe::Sobe) ordem = percentual + u" DESC, depois - antes DESC, dobrada"_s;
    if (classe == Classe::Desce) ordem = percentual + u" ASC, depois - antes ASC, dobrada"_s;
    const QString filtro =
        classe ? u"WHERE %1 = %2"_s.arg(QString::fromUtf16(kClasse)).arg(static_cast<int>(*classe))
               : QString();
    Instrucao consulta =
        consultar(u"SELECT %1, a, b, c, d, antes, depois FROM produtos %2 ORDER BY %3 LIMIT %4"_s
                      .arg(QString::fromUtf16(kClasse), filtro,
                           classe ? ordem : QString::fromUtf16(kClasse) + u", dobrada"_s)
                      .arg(limite));
    sqlite3_stmt* linha = consulta.get();
    // One Item is reused: each of its fields is set again for every row before cadaUm sees it.
    Item item;
    while (passo(linha)) {
      item.classe = static_cast<Classe>(sqlite3_column_int(linha, 0));
      for (int i = 0; i < 4; ++i) {
        item.chave[static_cast<size_t>(i)] =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(linha, i + 1)),
                              sqlite3_column_bytes(linha, i + 1));
      }
      item.antes = precoDaColuna(linha, 5);
      item.depois = precoDaColuna(linha, 6);
      cadaUm(item);
    }
  }

  // n limits give n-1 bins, each [limites[i], limites[i+1]), with the last one closed at its top;
  // only rises and falls with a percentage count, and values outside every bin are dropped. With
  // {-10, 0, 10}: -10 goes to bin 0, 0 and 10 to bin 1, 15 to none.
  std::vector<int64_t> histograma(const std::vector<double>& limites) override {
    std::vector<int64_t> quantos(limites.size() > 1 ? limites.size() - 1 : 0, 0);
    Instrucao consulta = consultar(u"SELECT %1 FROM produtos WHERE %2 IN (1, 2)"_s.arg(
        QString::fromUtf16(kPercentual), QString::fromUtf16(kClasse)));
    while (passo(consulta.get())) {
      if (sqlite3_column_type(consulta.get(), 0) == SQLITE_NULL) continue;
      const double valor = sqlite3_column_double(consulta.get(), 0);
      for (size_t i = 0; i < quantos.size(); ++i) {
        const bool ultimo = i + 1 == quantos.size();
        if (valor >= limites[i] &&
            (valor < limites[i + 1] || (ultimo && valor <= limites[i + 1]))) {
          ++quantos[i];
          break;
        }
      }
    }
    return quantos;
  }

 private:
  static std::optional<Moeda> precoDaColuna(sqlite3_stmt* linha, int coluna) {
    if (sqlite3_column_type(linha, coluna) == SQLITE_NULL) return std::nullopt;
    return Moeda::deDezMilesimos(sqlite3_column_int64(linha, coluna));
  }

  Instrucao consultar(const QString& sql) { return preparar(conexao_.get(), sql, kNome); }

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
};

}  // namespace

}  // namespace sqlite

std::unique_ptr<RegistroDeComparacao> novoRegistroDeComparacao() {
  return std::make_unique<sqlite::RegistroDeComparacaoEmDisco>();
}
