// gerar-tabela: writes a realistic price list of N lines for the import benchmark, and
// optionally the same entries as CSV for the bulk-import baselines.
//
//   gerar-tabela LINHAS SAIDA.txt [--csv SAIDA.csv] [--semente N]
//
// The list has the report heading, finish titles, column titles and separators the import
// reads, and entries of which about 70% bring a new key and 30% repeat one of the same finish.
// Names carry the accents real lists have, in Windows-1252 (the CSV is in UTF-8).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Entrada {
  std::string codigo, cor, embalagem;
};

const char* const kCores[] = {"BRANCO NEVE",
                              "P\xC9ROLA",
                              "CAMUR\xC7"
                              "A",
                              "AZUL C\xC9U",
                              "VERDE MA\xC7\xC3",
                              "AMARELO OURO",
                              "CINZA URBANO",
                              "TERRACOTA",
                              "PALHA",
                              "GELO",
                              "GRAFITE",
                              "VERMELHO COLONIAL"};
const char* const kEmbalagens[] = {"900 ML", "3600 ML", "18 L", "1/4 GL", "GAL\xC3O"};
const char* const kAcabamentos[] = {
    "ACR\xCDLICO FOSCO", "ACR\xCDLICO SEMIBRILHO", "ESMALTE BRILHANTE",  "ESMALTE ACETINADO",
    "L\xC1TEX PVA",      "VERNIZ MAR\xCDTIMO",     "TEXTURA R\xDASTICA", "EP\xD3XI INDUSTRIAL"};

// Windows-1252 text of the names above (all within Latin-1) as UTF-8, for the CSV.
std::string utf8(const std::string& texto) {
  std::string convertido;
  for (const char c : texto) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      convertido += c;
    } else {
      convertido += static_cast<char>(0xC0 | (byte >> 6));
      convertido += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return convertido;
}

std::string ajustar(const std::string& texto, size_t largura) {
  std::string resultado = texto.substr(0, largura);
  resultado.resize(largura, ' ');
  return resultado;
}

int uso() {
  std::fputs("uso: gerar-tabela LINHAS SAIDA.txt [--csv SAIDA.csv] [--semente N]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return uso();
  const long long linhas = std::atoll(argv[1]);
  const char* caminho = argv[2];
  const char* caminhoCsv = nullptr;
  unsigned semente = 2027;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--csv") == 0) {
      caminhoCsv = argv[i + 1];
    } else if (std::strcmp(argv[i], "--semente") == 0) {
      semente = static_cast<unsigned>(std::atoi(argv[i + 1]));
    } else {
      return uso();
    }
  }
  if (linhas < 14) return uso();

  std::FILE* saida = std::fopen(caminho, "wb");
  std::FILE* csv = caminhoCsv ? std::fopen(caminhoCsv, "wb") : nullptr;
  if (!saida || (caminhoCsv && !csv)) {
    std::perror("gerar-tabela");
    return 1;
  }
  std::mt19937_64 aleatorio(semente);
  auto sorteio = [&](uint64_t n) { return aleatorio() % n; };

  long long escritas = 0;
  auto linha = [&](const std::string& texto) {
    std::fputs(texto.c_str(), saida);
    std::fputs("\r\n", saida);
    ++escritas;
  };
  linha("PALETRA TINTAS S.A.");
  for (int i = 2; i <= 13; ++i)
    linha("Relatorio de precos - linha de cabecalho " + std::to_string(i));

  const std::string separador(70, '-');
  const std::string colunas =
      ajustar("KEY 1", 12) + ajustar("KEY 2", 22) + "EMBALAGEM" + "       PRECO UNIT.";
  std::vector<Entrada> doBloco;
  long long proximoCodigo = 1;
  std::string acabamento;
  long long ateProximoBloco = 0;
  long long bloco = 0;

  while (escritas < linhas) {
    if (ateProximoBloco-- <= 0) {
      // A new finish: the title in one of its two forms, and now and then the column title.
      acabamento = std::string(kAcabamentos[bloco % std::size(kAcabamentos)]) + " LOTE " +
                   std::to_string(bloco);
      ++bloco;
      doBloco.clear();
      ateProximoBloco = 150 + static_cast<long long>(sorteio(100));
      linha(separador);
      if (bloco % 2 == 0) {
        linha("PALETRA PREMIUN X-TONALE - " + acabamento);
      } else {
        linha(acabamento);
      }
      if (bloco % 5 == 1) {
        linha(separador);
        linha(colunas);
      }
      linha(separador);
      continue;
    }
    Entrada entrada;
    if (!doBloco.empty() && sorteio(100) < 30) {
      entrada = doBloco[sorteio(doBloco.size())];
    } else {
      char codigo[24];
      std::snprintf(codigo, sizeof codigo, "P%07lld", proximoCodigo++);
      entrada = {codigo, kCores[sorteio(std::size(kCores))],
                 kEmbalagens[sorteio(std::size(kEmbalagens))]};
      doBloco.push_back(entrada);
    }
    const uint64_t centavos = 100 + sorteio(200000);
    char preco[32];
    std::snprintf(preco, sizeof preco, "%16llu.%02llu",
                  static_cast<unsigned long long>(centavos / 100),
                  static_cast<unsigned long long>(centavos % 100));
    linha(ajustar(entrada.codigo, 12) + ajustar(entrada.cor, 22) + ajustar(entrada.embalagem, 9) +
          preco);
    if (csv) {
      std::fprintf(csv, "%s,%s,%s,%s,%llu\n", utf8(acabamento).c_str(), entrada.codigo.c_str(),
                   utf8(entrada.cor).c_str(), utf8(entrada.embalagem).c_str(),
                   static_cast<unsigned long long>(centavos * 100));
    }
  }
  if (std::fclose(saida) != 0 || (csv && std::fclose(csv) != 0)) {
    std::perror("gerar-tabela");
    return 1;
  }
  return 0;
}
