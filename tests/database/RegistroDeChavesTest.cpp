#include "registros/RegistroDeChaves.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Visto = RegistroDeChaves::Visto;

// What gtest can compare and print of a sighting.
std::optional<std::tuple<int32_t, int32_t, int64_t>> campos(const std::optional<Visto>& visto) {
  if (!visto) return std::nullopt;
  return std::tuple(visto->arquivo, visto->linha, visto->preco.dezMilesimos());
}

struct Configuracao {
  const char* nome;
  RegistroDeChaves::Limites limites;
};

void PrintTo(const Configuracao& configuracao, std::ostream* saida) { *saida << configuracao.nome; }

// The record as the run makes it, and records that reach their file and their filter's
// mistakes at once: memory for one key (each key written to the file before the next comes), a
// filter of one block (after a few hundred keys it takes every key for one met), and memory
// for a few keys with that filter.
const Configuracao kConfiguracoes[] = {
    {"padrao", {}},
    {"memoriaDeUmaChave", {1, 25}},
    {"filtroDeUmBloco", {1 << 14, 9}},
    {"poucaMemoriaEFiltroDeUmBloco", {64, 9}},
};

class RegistroDeChavesTest : public ::testing::TestWithParam<Configuracao> {
 protected:
  std::unique_ptr<RegistroDeChaves> registro_ = novoRegistroDeChaves(GetParam().limites);
};

TEST_P(RegistroDeChavesTest, DevolveAVistaAnterior) {
  struct Caso {
    const char16_t* chave;
    int32_t linha;
    int32_t anterior;  // the line of the sighting it gives back; 0 for a key new to it
  };
  const Caso casos[] = {
      {u"tinta\x1f"
       u"a1\x1f",
       1, 0},
      {u"tinta\x1f"
       u"a1\x1f",
       2, 1},
      {u"tinta\x1f"
       u"a1\x1f",
       3, 2},  // the newest is kept
      {u"TINTA\x1f"
       u"a1\x1f",
       4, 0},  // compared exactly: folding is the caller's
      {u"tinta\x1f"
       u"a1",
       5, 0},  // a prefix of a key met
      {u"tinta\x1f"
       u"a1\x1f\x1f",
       6, 0},
      {u"", 7, 0},
      {u"", 8, 7},
      {u"\u00e1gua", 9, 0},
      {u"a\u0301gua", 10, 0},  // the same word decomposed: other code units
      {u"\u00e3\u00a1gua", 11, 0},
      {u"\U00010428", 12, 0},  // a surrogate pair, and its high half alone
      {u"\xd801", 13, 0},
      {u"\u00e1gua", 14, 9},
      {u"\U00010428", 15, 12},
      {u"tinta\x1f"
       u"a1\x1f",
       16, 3},
  };
  QHash<int32_t, Visto> porLinha;
  for (const Caso& caso : casos) {
    const Visto visto{caso.linha % 3, caso.linha, Moeda::deDezMilesimos(caso.linha * 100)};
    porLinha.insert(caso.linha, visto);
    const std::optional<Visto> esperado =
        caso.anterior ? std::optional(porLinha.value(caso.anterior)) : std::nullopt;
    EXPECT_EQ(campos(registro_->registrar(QStringView(caso.chave), visto)), campos(esperado))
        << "linha " << caso.linha;
  }
}

// Keys met in any order, again near and far, against a map: memory written to the file many
// times, leaves split and merged into, keys that share long beginnings or differ in one
// letter, and some longer than a leaf.
TEST_P(RegistroDeChavesTest, MuitasChavesComoUmMapa) {
  std::mt19937 aleatorio(2027);
  std::vector<QString> chaves;
  for (int i = 0; i < 4000; ++i) {
    chaves.push_back(u"acabamento %1\x1fP%2\x1f%3\x1fGL\x1f"_s.arg(i % 37)
                         .arg(i, 7, 10, QChar(u'0'))
                         .arg(i % 2 ? u"p\u00e9rola"_s : u"PEROLA"_s));
  }
  for (int i = 0; i < 8; ++i) chaves.push_back(QString(3000 + i, QChar(u'\u00e9')));
  std::uniform_int_distribution<size_t> qualquer(0, chaves.size() - 1);
  QHash<QString, Visto> mapa;
  for (int32_t linha = 1; linha <= 20000; ++linha) {
    // Every other line a key of a few hundred, each met again within some hundred lines, as
    // the entries of a finish repeat; the others any key.
    const size_t indice = linha % 2 ? qualquer(aleatorio) : static_cast<size_t>(linha / 2) % 400;
    const QString& chave = chaves[indice];
    const Visto visto{linha % 5, linha, Moeda::deDezMilesimos(aleatorio())};
    const auto achado = mapa.constFind(chave);
    const std::optional<Visto> esperado =
        achado == mapa.constEnd() ? std::nullopt : std::optional(*achado);
    ASSERT_EQ(campos(registro_->registrar(chave, visto)), campos(esperado))
        << "linha " << linha << ", chave " << chave.left(40).toStdString();
    mapa.insert(chave, visto);
  }
}

INSTANTIATE_TEST_SUITE_P(Limites, RegistroDeChavesTest, ::testing::ValuesIn(kConfiguracoes),
                         [](const auto& parametro) { return std::string(parametro.param.nome); });

}  // namespace
