// upsert-postgres: the ceiling of the import's design on the server, for the benchmark. The
// same one-statement upsert per entry as the import (the unique index decides between a new
// row and the one it holds), prepared once and sent in libpq's pipeline mode, one transaction
// per row (a sync after each), the same number of rows in flight and the same session, but on
// entries already split into fields (a CSV written by gerar-tabela): no file decoding, no
// parsing, no engine layer.
//
//   upsert-postgres DESTINO ENTRADAS.csv      DESTINO: a libpq URI or "host=... dbname=..."

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// As the import's engine: rows sent ahead of their confirmation, at most.
constexpr int kJanela = 256;

constexpr char kGravar[] =
    "INSERT INTO \"PRODUTOS\" (\"Acabamento\", \"Codigo\", \"Cor\", \"Embalagem\", \"Preco\") "
    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (tarvo_dobrar_caixa(\"Acabamento\"), "
    "tarvo_dobrar_caixa(\"Codigo\"), tarvo_dobrar_caixa(\"Cor\"), "
    "tarvo_dobrar_caixa(\"Embalagem\")) DO UPDATE SET \"Preco\" = EXCLUDED.\"Preco\" "
    "RETURNING (xmax = 0)";

[[noreturn]] void falhar(PGconn* conexao, const char* onde) {
  std::fprintf(stderr, "upsert-postgres: %s: %s", onde, PQerrorMessage(conexao));
  std::exit(1);
}

void exigir(PGconn* conexao, PGresult* resultado, ExecStatusType esperado, const char* onde) {
  if (PQresultStatus(resultado) != esperado) {
    std::fprintf(stderr, "upsert-postgres: %s: %s", onde,
                 resultado ? PQresultErrorMessage(resultado) : PQerrorMessage(conexao));
    std::exit(1);
  }
  PQclear(resultado);
}

struct Contagem {
  long long incluidas = 0, atualizadas = 0;
};

// The results of the oldest row in flight: its one row, the end of its statement, its sync.
void colherUm(PGconn* conexao, Contagem& contagem) {
  PGresult* linha = PQgetResult(conexao);
  if (PQresultStatus(linha) != PGRES_TUPLES_OK || PQntuples(linha) != 1) {
    exigir(conexao, linha, PGRES_TUPLES_OK, "gravar");
    falhar(conexao, "gravar: nenhuma linha");
  }
  ++(PQgetvalue(linha, 0, 0)[0] == 't' ? contagem.incluidas : contagem.atualizadas);
  PQclear(linha);
  if (PGresult* resto = PQgetResult(conexao)) {
    PQclear(resto);
    falhar(conexao, "gravar: resultado a mais");
  }
  exigir(conexao, PQgetResult(conexao), PGRES_PIPELINE_SYNC, "sincronia");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("uso: upsert-postgres DESTINO ENTRADAS.csv\n", stderr);
    return 2;
  }
  PGconn* conexao = PQconnectdb(argv[1]);
  if (PQstatus(conexao) != CONNECTION_OK) falhar(conexao, "conectar");
  PQsetClientEncoding(conexao, "UTF8");
  exigir(conexao, PQexec(conexao, "SET synchronous_commit TO off"), PGRES_COMMAND_OK, "sessão");
  exigir(conexao, PQprepare(conexao, "gravar", kGravar, 5, nullptr), PGRES_COMMAND_OK, "preparar");
  if (PQenterPipelineMode(conexao) != 1) falhar(conexao, "pipeline");

  std::FILE* entrada = std::fopen(argv[2], "rb");
  if (!entrada) {
    std::perror(argv[2]);
    return 1;
  }
  char linha[512];
  long long linhas = 0;
  int emVoo = 0;
  Contagem contagem;
  const auto inicio = std::chrono::steady_clock::now();
  while (std::fgets(linha, sizeof linha, entrada)) {
    char* campos[5];
    char* p = linha;
    for (int i = 0; i < 5; ++i) {
      campos[i] = p;
      p += std::strcspn(p, ",\n");
      *p++ = '\0';
    }
    // The CSV has ten-thousandths; the column is numeric(19, 4), sent as decimal text.
    const long long dezMilesimos = std::atoll(campos[4]);
    char preco[32];
    std::snprintf(preco, sizeof preco, "%lld.%04lld", dezMilesimos / 10000, dezMilesimos % 10000);
    const char* valores[5] = {campos[0], campos[1], campos[2], campos[3], preco};
    if (!PQsendQueryPrepared(conexao, "gravar", 5, valores, nullptr, nullptr, 0) ||
        !PQpipelineSync(conexao)) {
      falhar(conexao, "enviar");
    }
    if (++emVoo >= kJanela) {
      colherUm(conexao, contagem);
      --emVoo;
    }
    ++linhas;
  }
  for (; emVoo > 0; --emVoo) colherUm(conexao, contagem);
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  std::fclose(entrada);
  if (PQexitPipelineMode(conexao) != 1) falhar(conexao, "pipeline");
  PQfinish(conexao);
  std::printf("%lld entradas em %.2f s: %lld incluídas, %lld atualizadas\n", linhas, segundos,
              contagem.incluidas, contagem.atualizadas);
  return 0;
}
