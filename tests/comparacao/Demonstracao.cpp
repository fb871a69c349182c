// Writes a report page of figures made up by hand, for looking at the layout (the picture in
// docs/comparacao.png is of a real run: scripts/screenshot-comparacao), and prints the
// terminal's summary at 80 columns; with --interrompida, as if a line of the second list would
// stop the import.
#include "ComparacaoFalsa.h"
#include "base/Erro.h"
#include "comparacao/formatos/RelatorioHtml.h"
#include "comparacao/formatos/RelatorioTerminal.h"

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace comparacao;

// Exit status is 2 for a wrong call, 1 when writing fails with Erro, and 0 otherwise.
int main(int argc, char** argv) {
  // The flag is only recognised as the third argument. Any other third argument, or any other
  // count of arguments, falls into the usage message.
  const bool interrompida = argc == 3 && std::strcmp(argv[2], "--interrompida") == 0;
  if (argc != 2 && !interrompida) {
    std::fputs("uso: comparacao_demonstracao PAGINA.html [--interrompida]\n", stderr);
    return 2;
  }
  // Raw UTF-16 and UTF-8 literals keep the table compact; each row becomes a Mudanca below.
  struct Linha {
    Tipo tipo;
    const char16_t *acabamento, *codigo, *cor, *embalagem;
    const char *antes, *depois;
  };
  // Thirty rows: fourteen rises, six falls, five new, three missing and two removed. Prices move
  // up to 25% either way (118.00 to 147.50, 132.00 to 99.00), and 103.6750 carries
  // ten-thousandths. Missing rows repeat the old price as the new one. Row order here does not
  // matter, since ComparacaoFalsa sorts the rows.
  const Linha linhas[] = {
      {Tipo::Sobe, u"ESMALTE BRILHANTE", u"EB0300", u"BRANCO", u"GL", "89.90", "97.09"},
      {Tipo::Sobe, u"ESMALTE BRILHANTE", u"EB0300", u"BRANCO", u"QT", "29.90", "32.29"},
      {Tipo::Sobe, u"ESMALTE BRILHANTE", u"EB0310", u"PRETO", u"GL", "92.50", "99.90"},
      {Tipo::Sobe, u"ESMALTE ACETINADO", u"EA0120", u"CINZA PLATINA", u"GL", "104.00", "109.20"},
      {Tipo::Sobe, u"LÁTEX PVA", u"LP1000", u"BRANCO NEVE", u"LT", "189.00", "198.45"},
      {Tipo::Sobe, u"LÁTEX PVA", u"LP1000", u"GELO", u"GL", "42.80", "44.90"},
      {Tipo::Sobe, u"ACRÍLICO FOSCO", u"AF2200", u"MARFIM", u"LT", "279.00", "299.90"},
      {Tipo::Sobe, u"ACRÍLICO SEMIBRILHO", u"AS2300", u"AZUL FRANÇA", u"GL", "78.40", "80.75"},
      {Tipo::Sobe, u"VERNIZ MARÍTIMO", u"VM0050", u"MOGNO", u"GL", "118.00", "147.50"},
      {Tipo::Sobe, u"VERNIZ MARÍTIMO", u"VM0050", u"CEREJEIRA", u"QT", "39.90", "46.30"},
      {Tipo::Sobe, u"SELADOR ACRÍLICO", u"SA0010", u"INCOLOR", u"LT", "149.00", "151.98"},
      {Tipo::Sobe, u"MASSA CORRIDA", u"MC0001", u"BRANCO", u"GL", "24.90", "25.35"},
      {Tipo::Sobe, u"TEXTURA RÚSTICA", u"TR0400", u"AREIA", u"LT", "96.00", "103.6750"},
      {Tipo::Sobe, u"ZARCÃO", u"ZA0007", u"LARANJA", u"QT", "31.50", "34.65"},
      {Tipo::Desce, u"ESMALTE ACETINADO", u"EA0120", u"VERDE FOLHA", u"QT", "36.90", "35.40"},
      {Tipo::Desce, u"ACRÍLICO FOSCO", u"AF2200", u"AMARELO OURO", u"GL", "84.90", "69.90"},
      {Tipo::Desce, u"LÁTEX PVA", u"LP1010", u"PALHA", u"LT", "172.00", "165.12"},
      {Tipo::Desce, u"FUNDO PREPARADOR", u"FP0030", u"INCOLOR", u"GL", "58.70", "55.90"},
      {Tipo::Desce, u"ESMALTE BRILHANTE", u"EB0330", u"VERMELHO", u"GL", "99.00", "97.50"},
      {Tipo::Desce, u"MASSA ACRÍLICA", u"MA0002", u"BRANCO", u"LT", "132.00", "99.00"},
      {Tipo::Novo, u"ESMALTE BASE ÁGUA", u"EW0100", u"BRANCO", u"GL", nullptr, "112.90"},
      {Tipo::Novo, u"ESMALTE BASE ÁGUA", u"EW0100", u"BRANCO", u"QT", nullptr, "36.90"},
      {Tipo::Novo, u"ACRÍLICO FOSCO", u"AF2200", u"TERRACOTA", u"GL", nullptr, "88.50"},
      {Tipo::Novo, u"TEXTURA RÚSTICA", u"TR0400", u"CAMURÇA", u"LT", nullptr, "103.6750"},
      {Tipo::Novo, u"VERNIZ MARÍTIMO", u"VM0050", u"IMBUIA", u"GL", nullptr, "147.50"},
      {Tipo::Ausente, u"ESMALTE SINTÉTICO", u"ES0090", u"TABACO", u"GL", "79.90", "79.90"},
      {Tipo::Ausente, u"LÁTEX PVA", u"LP0900", u"PÊSSEGO", u"LT", "165.00", "165.00"},
      {Tipo::Ausente, u"SELADOR ACRÍLICO", u"SA0010", u"INCOLOR", u"QT", "22.40", "22.40"},
      {Tipo::Removido, u"ZARCÃO", u"ZA0007", u"CINZA", u"GL", "98.00", nullptr},
      {Tipo::Removido, u"ACRÍLICO SEMIBRILHO", u"AS2300", u"LILÁS", u"QT", "27.90", nullptr},
  };
  std::vector<Mudanca> mudancas;
  for (const Linha& linha : linhas) {
    // fromUtf16 reads each literal up to its terminating zero. Both prices start empty and are
    // only set from non-null texts, so a new row has no old price and a removed row no new one.
    Mudanca mudanca{linha.tipo,
                    QString::fromUtf16(linha.acabamento),
                    QString::fromUtf16(linha.codigo),
                    QString::fromUtf16(linha.cor),
                    QString::fromUtf16(linha.embalagem),
                    std::nullopt,
                    std::nullopt};
    if (linha.antes) mudanca.antes = preco(linha.antes);
    if (linha.depois) mudanca.depois = preco(linha.depois);
    mudancas.push_back(mudanca);
  }
  Cabecalho cabecalho;
  cabecalho.quando = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
  cabecalho.listas = {u"tabela-marco-2026.txt"_s, u"lancamentos.csv"_s};
  cabecalho.banco = u"precos.mdb"_s;
  // Built only with --interrompida, naming the heading's second list.
  std::optional<Interrupcao> interrupcao;
  if (interrompida)
    interrupcao =
        Interrupcao{13, u"Ocorreu o erro 13 - Tipos incompatíveis"_s, u"lancamentos.csv"_s, 118};
  // 412 equal rows are counted apart, since the list carries none.
  const ComparacaoFalsa comparacao(std::move(mudancas), 412, cabecalho, interrupcao);
  try {
    // The page path is converted from the local 8-bit encoding. The HTML page is written before
    // the terminal summary, so a failure while writing it skips the summary too.
    escreverHtml(comparacao, QString::fromLocal8Bit(argv[1]));
    escreverResumoNoTerminal(comparacao, stdout, 80);
  } catch (const Erro& erro) {
    // An Erro goes to stderr prefixed with the program's name and gives exit status 1.
    std::fprintf(stderr, "comparacao_demonstracao: %s\n", erro.what());
    return 1;
  }
  return 0;
}
