#include "comparacao/formatos/RelatorioTerminal.h"

#include "base/Erro.h"
#include "base/Erros.h"
#include "comparacao/formatos/Formatacao.h"

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace comparacao {

namespace {

constexpr int kMaioresMudancas = 10;
constexpr int kPrimeirosDaLista = 10;
constexpr int kAcabamentos = 20;
// Below this many columns for the key, a change takes two lines: the key, then its figures.
constexpr int kChaveMinima = 20;

bool semLargura(char32_t ponto) {
  const auto categoria = QChar::category(ponto);
  return categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_Enclosing ||
         categoria == QChar::Other_Format;
}

// The marks that set the direction of the text after them (Unicode's Bidi_Control): one in a
// key would reorder the rest of the terminal's line, the figures included.
bool controleDeDirecao(char32_t ponto) {
  return ponto == 0x061c || ponto == 0x200e || ponto == 0x200f ||
         (ponto >= 0x202a && ponto <= 0x202e) || (ponto >= 0x2066 && ponto <= 0x2069);
}

// A key may hold a tab, a line break, an escape or a direction mark: shown as one, the line
// would not be the width counted, or not the order written.
std::u32string pontosVisiveis(const QString& texto) {
  std::u32string pontos = texto.toStdU32String();
  for (char32_t& ponto : pontos) {
    if (ponto < 0x20 || (ponto >= 0x7f && ponto < 0xa0) || controleDeDirecao(ponto)) ponto = u' ';
  }
  return pontos;
}

int colunas(const QString& texto) {
  int total = 0;
  for (const char32_t ponto : pontosVisiveis(texto)) total += semLargura(ponto) ? 0 : 1;
  return total;
}

// `texto` in at most `largura` columns: cut with "…" when longer.
QString cortar(const QString& texto, int largura) {
  const std::u32string pontos = pontosVisiveis(texto);
  int total = 0;
  for (const char32_t ponto : pontos) total += semLargura(ponto) ? 0 : 1;
  if (total <= largura) return QString::fromStdU32String(pontos);
  if (largura <= 0) return {};
  std::u32string cortado;
  int usadas = 0;
  for (const char32_t ponto : pontos) {
    const int largo = semLargura(ponto) ? 0 : 1;
    if (usadas + largo > largura - 1) break;
    cortado += ponto;
    usadas += largo;
  }
  cortado += U'…';
  return QString::fromStdU32String(cortado);
}

QString aDireita(const QString& texto, int largura) {
  return QString(std::max(0, largura - colunas(texto)), u' ') + texto;
}

class Terminal {
 public:
  Terminal(std::FILE* saida, int largura) : saida_(saida), largura_(std::max(1, largura)) {}

  int largura() const { return largura_; }

  void linha(const QString& texto = {}) {
    const QByteArray bytes = (cortar(texto, largura_) + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), saida_);
  }

  // `texto` in lines of the terminal's width, broken between words (a word longer than a line
  // is cut).
  void paragrafo(const QString& texto) {
    QString atual;
    for (const QString& palavra : texto.split(u' ', Qt::SkipEmptyParts)) {
      if (!atual.isEmpty() && colunas(atual) + 1 + colunas(palavra) > largura_) {
        linha(atual);
        atual.clear();
      }
      atual += (atual.isEmpty() ? QString() : u" "_s) + palavra;
    }
    if (!atual.isEmpty()) linha(atual);
  }

  void fim() {
    if (std::fflush(saida_) != 0 || std::ferror(saida_))
      throw Erro::doCatalogo(erros::kErroEntradaSaida);
  }

 private:
  std::FILE* saida_;
  int largura_;
};

// A change's figures as columns of text, in the order they show.
std::vector<QString> figuras(const Mudanca& mudanca) {
  const auto preco = [](const std::optional<Moeda>& valor) {
    return valor ? emReais(*valor) : u"—"_s;
  };
  switch (mudanca.tipo) {
    case Tipo::Sobe:
    case Tipo::Desce: {
      const std::optional<double> percentual = mudanca.percentual();
      return {percentual ? emPorcento(*percentual) : u"—"_s, preco(mudanca.antes), u"→"_s,
              preco(mudanca.depois)};
    }
    case Tipo::Novo:
      return {preco(mudanca.depois)};
    case Tipo::Igual:
    case Tipo::Ausente:
    case Tipo::Removido:
      break;
  }
  return {preco(mudanca.antes)};
}

// A row of right-aligned figures and the text after them (a key, a finish).
struct Linha {
  std::vector<QString> figuras;
  QString texto;
};

// Rows in columns, the first one (`titulos`, when given) naming them; where the terminal is
// too narrow for the text beside the figures, the text goes on a line of its own above them.
void escreverColunas(Terminal& terminal, const std::vector<Linha>& linhas,
                     const Linha* titulos = nullptr) {
  std::vector<int> larguras;
  const auto medir = [&larguras](const Linha& linha) {
    larguras.resize(std::max(larguras.size(), linha.figuras.size()), 0);
    for (size_t i = 0; i < linha.figuras.size(); ++i)
      larguras[i] = std::max(larguras[i], colunas(linha.figuras[i]));
  };
  if (titulos) medir(*titulos);
  for (const Linha& linha : linhas) medir(linha);
  const auto escrever = [&](const Linha& linha) {
    QStringList colunasDaLinha;
    for (size_t j = 0; j < linha.figuras.size(); ++j)
      colunasDaLinha << aDireita(linha.figuras[j], larguras[j]);
    const QString numeros = u"  "_s + colunasDaLinha.join(u' ');
    const int paraTexto = terminal.largura() - colunas(numeros) - 2;
    if (paraTexto >= std::min(kChaveMinima, colunas(linha.texto))) {
      terminal.linha(numeros + u"  "_s + cortar(linha.texto, paraTexto));
    } else {
      terminal.linha(u"  "_s + linha.texto);
      terminal.linha(u"  "_s + numeros);
    }
  };
  if (titulos) escrever(*titulos);
  for (const Linha& linha : linhas) escrever(linha);
}

QString titulo(const QString& nome, int64_t mostradas, int64_t total) {
  return mostradas < total ? u"%1 (%2 de %3)"_s.arg(nome, emInteiro(mostradas), emInteiro(total))
                           : nome;
}

// One titled section of changes, their figures in right-aligned columns and the key after them.
void escreverSecao(Terminal& terminal, const QString& nome, const std::vector<Mudanca>& lista,
                   int64_t total) {
  if (lista.empty()) return;
  terminal.linha();
  terminal.linha(titulo(nome, static_cast<int64_t>(lista.size()), total));
  std::vector<Linha> linhas;
  for (const Mudanca& mudanca : lista)
    linhas.push_back({figuras(mudanca), chaveDoProduto(mudanca)});
  escreverColunas(terminal, linhas);
}

// A kind's count in the summary, and the column of it by finish.
struct Contagem {
  Tipo tipo;
  QString nome;
  QString coluna;
};

// The kinds the summary counts: the four of every comparison, unless the filter leaves them out,
// and those absent and removed when there are any.
std::vector<Contagem> contagensMostradas(const Comparacao& comparacao, const Resumo& resumo) {
  const Contagem todas[] = {
      {Tipo::Novo, u"Novos"_s, u"novos"_s},
      {Tipo::Sobe, u"Sobem"_s, u"sobem"_s},
      {Tipo::Desce, u"Descem"_s, u"descem"_s},
      {Tipo::Igual, u"Iguais"_s, u"iguais"_s},
      {Tipo::Ausente, nomeDosAusentes(comparacao),
       comparacao.interrupcao() ? u"não alc."_s : u"ausentes"_s},
      {Tipo::Removido, u"Removidos"_s, u"removidos"_s},
  };
  std::vector<Contagem> mostradas;
  for (const Contagem& contagem : todas) {
    const bool sempre = contagem.tipo != Tipo::Ausente && contagem.tipo != Tipo::Removido &&
                        podeHaver(comparacao.cabecalho(), contagem.tipo);
    if (sempre || resumo.de(contagem.tipo) > 0) mostradas.push_back(contagem);
  }
  return mostradas;
}

// The counts and mean changes of each finish, the largest mean first.
void escreverAcabamentos(Terminal& terminal, const Comparacao& comparacao,
                         const std::vector<Contagem>& contagens) {
  const int64_t total = comparacao.acabamentos();
  // One finish is the summary above again.
  if (total < 2) return;
  Linha titulos{{}, u"acabamento"_s};
  for (const Contagem& contagem : contagens) titulos.figuras.push_back(contagem.coluna);
  titulos.figuras.insert(titulos.figuras.end(), {u"alta"_s, u"queda"_s});
  std::vector<Linha> linhas;
  comparacao.porAcabamento(kAcabamentos, [&](const ResumoDoAcabamento& acabamento) {
    const Resumo& resumo = acabamento.resumo;
    Linha linha{{}, acabamento.acabamento};
    for (const Contagem& contagem : contagens)
      linha.figuras.push_back(emInteiro(resumo.de(contagem.tipo)));
    linha.figuras.push_back(resumo.de(Tipo::Sobe) > 0 ? emPorcento(resumo.mediaDaAlta) : u"—"_s);
    linha.figuras.push_back(resumo.de(Tipo::Desce) > 0 ? emPorcento(resumo.mediaDaQueda) : u"—"_s);
    linhas.push_back(std::move(linha));
  });
  terminal.linha();
  terminal.linha(titulo(u"Por acabamento (alta e queda: as médias), a maior primeiro"_s,
                        static_cast<int64_t>(linhas.size()), total));
  escreverColunas(terminal, linhas, &titulos);
}

// The largest rises (or falls) in percent, then, when that list leaves some out, in reais: a
// cheap item's few cents may be the largest percentage and the smallest loss.
void escreverMaiores(Terminal& terminal, const Comparacao& comparacao, Tipo tipo,
                     const QString& nome, int64_t total) {
  const std::vector<Mudanca> emPercentual =
      comparacao.primeiras(tipo, kMaioresMudancas, Ordem::Percentual);
  escreverSecao(terminal, nome + u" em %"_s, emPercentual, total);
  if (static_cast<int64_t>(emPercentual.size()) < total) {
    escreverSecao(terminal, nome + u" em R$"_s,
                  comparacao.primeiras(tipo, kMaioresMudancas, Ordem::Reais), total);
  }
}

}  // namespace

void escreverResumoNoTerminal(const Comparacao& comparacao, std::FILE* saida, int largura) {
  Terminal terminal(saida, largura);
  const Cabecalho& cabecalho = comparacao.cabecalho();
  const QString quando = cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s);
  SobreOPonto sobre;
  if (cabecalho.entreListas()) {
    terminal.linha(u"Comparação entre listas, %1"_s.arg(quando));
    terminal.linha(u"Antes: "_s + cabecalho.listasAntes.join(u", "_s));
    terminal.linha(u"Depois: "_s + cabecalho.listas.join(u", "_s));
  } else if (cabecalho.ponto.isEmpty()) {
    terminal.linha(u"Comparação de preços, %1"_s.arg(quando));
    terminal.linha(u"Listas: "_s + cabecalho.listas.join(u", "_s));
    if (cabecalho.zerar) terminal.linha(u"Com --zerar: o que nenhuma lista traz é removido"_s);
  } else {
    terminal.linha((cabecalho.pontoDepois.isEmpty()
                        ? u"Diferenças desde o ponto de restauração, %1"_s
                        : u"Diferenças entre pontos de restauração, %1"_s)
                       .arg(quando));
    sobre = sobreOPonto(cabecalho);
    for (const auto& [nome, valor] : sobre.dados) terminal.linha(nome + u": "_s + valor);
  }
  if (!cabecalho.banco.isEmpty()) terminal.linha(u"Banco: "_s + cabecalho.banco);
  if (!cabecalho.filtro.vazio())
    terminal.linha(u"Filtro: "_s + descricaoDoFiltro(cabecalho.filtro));
  if (!sobre.nota.isEmpty()) {
    terminal.linha();
    terminal.paragrafo(sobre.nota);
  }

  if (const std::optional<Interrupcao>& parada = comparacao.interrupcao()) {
    terminal.linha();
    terminal.linha(u"Atenção: a importação pararia em"_s);
    terminal.linha(u"  %1:%2"_s.arg(parada->arquivo).arg(parada->linha));
    terminal.linha(u"  "_s + parada->mensagem);
    terminal.linha(u"O relatório vai até essa linha."_s);
  }

  const Resumo resumo = comparacao.resumo();
  const std::vector<Contagem> contagens = contagensMostradas(comparacao, resumo);
  int rotulo = 10;
  int digitos = 1;
  for (const Contagem& contagem : contagens) {
    rotulo = std::max<int>(rotulo, colunas(contagem.nome) + 1);
    digitos = std::max<int>(digitos, colunas(emInteiro(resumo.de(contagem.tipo))));
  }
  terminal.linha();
  terminal.linha(u"Resumo"_s);
  for (const Contagem& contagem : contagens) {
    const int64_t quantos = resumo.de(contagem.tipo);
    QString texto =
        u"  "_s + contagem.nome.leftJustified(rotulo) + aDireita(emInteiro(quantos), digitos);
    if (contagem.tipo == Tipo::Sobe && quantos > 0)
      texto += u"  média "_s + emPorcento(resumo.mediaDaAlta);
    if (contagem.tipo == Tipo::Desce && quantos > 0)
      texto += u"  média "_s + emPorcento(resumo.mediaDaQueda);
    terminal.linha(texto);
  }

  escreverAcabamentos(terminal, comparacao, contagens);
  escreverMaiores(terminal, comparacao, Tipo::Sobe, u"Maiores altas"_s, resumo.de(Tipo::Sobe));
  escreverMaiores(terminal, comparacao, Tipo::Desce, u"Maiores quedas"_s, resumo.de(Tipo::Desce));
  escreverSecao(terminal, u"Novos"_s,
                comparacao.primeiras(Tipo::Novo, kPrimeirosDaLista, Ordem::Percentual),
                resumo.de(Tipo::Novo));
  escreverSecao(terminal, nomeDosAusentes(comparacao) + u" (ficam)"_s,
                comparacao.primeiras(Tipo::Ausente, kPrimeirosDaLista, Ordem::Percentual),
                resumo.de(Tipo::Ausente));
  escreverSecao(terminal, u"Removidos"_s,
                comparacao.primeiras(Tipo::Removido, kPrimeirosDaLista, Ordem::Percentual),
                resumo.de(Tipo::Removido));
  terminal.fim();
}

}  // namespace comparacao
