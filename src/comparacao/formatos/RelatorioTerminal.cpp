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

// One titled section of changes, their figures in right-aligned columns and the key after them.
void escreverSecao(Terminal& terminal, const QString& titulo, const std::vector<Mudanca>& lista,
                   int64_t total) {
  if (lista.empty()) return;
  terminal.linha();
  const auto mostradas = static_cast<int64_t>(lista.size());
  terminal.linha(mostradas < total ? u"%1 (%2 de %3)"_s.arg(titulo).arg(mostradas).arg(total)
                                   : titulo);
  std::vector<std::vector<QString>> linhas;
  std::vector<int> larguras;
  for (const Mudanca& mudanca : lista) {
    linhas.push_back(figuras(mudanca));
    larguras.resize(std::max(larguras.size(), linhas.back().size()), 0);
    for (size_t i = 0; i < linhas.back().size(); ++i)
      larguras[i] = std::max(larguras[i], colunas(linhas.back()[i]));
  }
  for (size_t i = 0; i < lista.size(); ++i) {
    QStringList colunasDaLinha;
    for (size_t j = 0; j < linhas[i].size(); ++j)
      colunasDaLinha << aDireita(linhas[i][j], larguras[j]);
    const QString numeros = u"  "_s + colunasDaLinha.join(u' ');
    const QString chave = chaveDoProduto(lista[i]);
    const int paraChave = terminal.largura() - colunas(numeros) - 2;
    if (paraChave >= std::min(kChaveMinima, colunas(chave))) {
      terminal.linha(numeros + u"  "_s + cortar(chave, paraChave));
    } else {
      terminal.linha(u"  "_s + chave);
      terminal.linha(u"  "_s + numeros);
    }
  }
}

}  // namespace

void escreverResumoNoTerminal(const Comparacao& comparacao, std::FILE* saida, int largura) {
  Terminal terminal(saida, largura);
  const Cabecalho& cabecalho = comparacao.cabecalho();
  const QString quando = cabecalho.quando.toString(u"dd/MM/yyyy HH:mm"_s);
  SobreOPonto sobre;
  if (cabecalho.ponto.isEmpty()) {
    terminal.linha(u"Comparação de preços, %1"_s.arg(quando));
    terminal.linha(u"Listas: "_s + cabecalho.listas.join(u", "_s));
    if (cabecalho.zerar) terminal.linha(u"Com --zerar: o que nenhuma lista traz é removido"_s);
  } else {
    terminal.linha(u"Diferenças desde o ponto de restauração, %1"_s.arg(quando));
    sobre = sobreOPonto(cabecalho);
    for (const auto& [nome, valor] : sobre.dados) terminal.linha(nome + u": "_s + valor);
  }
  terminal.linha(u"Banco: "_s + cabecalho.banco);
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
  struct Contagem {
    Tipo tipo;
    QString nome;
    bool sempre;
  };
  const Contagem contagens[] = {
      {Tipo::Novo, u"Novos"_s, true},        {Tipo::Sobe, u"Sobem"_s, true},
      {Tipo::Desce, u"Descem"_s, true},      {Tipo::Igual, u"Iguais"_s, true},
      {Tipo::Ausente, u"Ausentes"_s, false}, {Tipo::Removido, u"Removidos"_s, false},
  };
  int digitos = 1;
  for (const Contagem& contagem : contagens)
    digitos = std::max<int>(digitos, colunas(QString::number(resumo.de(contagem.tipo))));
  terminal.linha();
  terminal.linha(u"Resumo"_s);
  for (const Contagem& contagem : contagens) {
    const int64_t quantos = resumo.de(contagem.tipo);
    if (!contagem.sempre && quantos == 0) continue;
    QString texto =
        u"  "_s + contagem.nome.leftJustified(10) + aDireita(QString::number(quantos), digitos);
    if (contagem.tipo == Tipo::Sobe && quantos > 0)
      texto += u"  média "_s + emPorcento(resumo.mediaDaAlta);
    if (contagem.tipo == Tipo::Desce && quantos > 0)
      texto += u"  média "_s + emPorcento(resumo.mediaDaQueda);
    terminal.linha(texto);
  }

  escreverSecao(terminal, u"Maiores altas"_s, comparacao.primeiras(Tipo::Sobe, kMaioresMudancas),
                resumo.de(Tipo::Sobe));
  escreverSecao(terminal, u"Maiores quedas"_s, comparacao.primeiras(Tipo::Desce, kMaioresMudancas),
                resumo.de(Tipo::Desce));
  escreverSecao(terminal, u"Novos"_s, comparacao.primeiras(Tipo::Novo, kPrimeirosDaLista),
                resumo.de(Tipo::Novo));
  escreverSecao(terminal, u"Ausentes (ficam)"_s,
                comparacao.primeiras(Tipo::Ausente, kPrimeirosDaLista), resumo.de(Tipo::Ausente));
  escreverSecao(terminal, u"Removidos"_s, comparacao.primeiras(Tipo::Removido, kPrimeirosDaLista),
                resumo.de(Tipo::Removido));
  terminal.fim();
}

}  // namespace comparacao
