#include "import/MudancasDaExecucao.h"

#include "base/Erro.h"
#include "base/Percentual.h"
#include "produtos/Produtos.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Changes held before the log gets them: a few megabytes at most, one write per batch.
constexpr size_t kMudancasPorLote = 16384;

}  // namespace

void MudancasDaExecucao::iniciar(const QString& ponto, std::optional<int64_t> linhasAntes,
                                 const QStringList& listas, bool zerou) {
  temPonto_ = !ponto.isEmpty() && linhasAntes.has_value();
  zerou_ = zerou;
  linhasAntes_ = linhasAntes.value_or(0);
  gravar([&] {
    historico_ = motor_.abrirHistorico(produtos::tabela());
    if (historico_) historico_->iniciar(QDateTime::currentDateTimeUtc(), ponto, listas, zerou);
  });
}

void MudancasDaExecucao::confirmada(const Recordset::EntradaConfirmada& entrada,
                                    const ChavesDaExecucao::Antes& chave) {
  // A key written again replaces what its last entry counted: the count is of the table before
  // the run against the table after it.
  if (chave.ultimoPreco) {
    contar(chave, *chave.ultimoPreco, -1);
  } else if (chave.antes != RegistroDeChaves::Visto::Antes::Nenhum) {
    ++atualizadas_;
  }
  contar(chave, entrada.valor, 1);

  using Antes = Recordset::EntradaConfirmada::Antes;
  const bool conhecido = entrada.antes == Antes::Conhecido;
  if (!historico_ || (conhecido && entrada.anterior == entrada.valor)) return;
  HistoricoDePrecos::Mudanca& mudanca = pendentes_.emplace_back();
  for (size_t i = 0; i < mudanca.chave.size() && i < entrada.chaves.size(); ++i) {
    mudanca.chave[i] = entrada.chaves[i].toString();
  }
  // A price before that the run did not learn stays empty: the log's reader takes it from the
  // product's previous entry.
  mudanca.antes = conhecido ? std::optional<Moeda>(entrada.anterior) : std::nullopt;
  mudanca.depois = entrada.valor;
  mudanca.lista = lista_;
  mudanca.linha = static_cast<int32_t>(entrada.referencia);
  if (pendentes_.size() >= kMudancasPorLote) descarregar();
}

void MudancasDaExecucao::contar(const ChavesDaExecucao::Antes& antes, Moeda depois, int sinal) {
  using Visto = RegistroDeChaves::Visto;
  switch (antes.antes) {
    case Visto::Antes::Nenhum:
      precos_.novos += sinal;
      return;
    case Visto::Antes::Desconhecido:
      desconhecidas_ += sinal;
      return;
    case Visto::Antes::Preco:
      break;
  }
  const int64_t de = antes.precoAntes.dezMilesimos();
  const int64_t para = depois.dezMilesimos();
  const std::optional<double> percentual = percentualDaMudanca(de, para);
  if (para > de) {
    precos_.sobem += sinal;
    if (percentual) {
      somaDaAlta_ += sinal * *percentual;
      altasComPercentual_ += sinal;
    }
  } else if (para < de) {
    precos_.descem += sinal;
    if (percentual) {
      somaDaQueda_ += sinal * *percentual;
      quedasComPercentual_ += sinal;
    }
  } else {
    precos_.iguais += sinal;
  }
}

void MudancasDaExecucao::concluir() {
  if (!historico_) return;
  descarregar();
  gravar([&] {
    if (historico_) historico_->concluir();
  });
}

std::optional<ResultadoDaImportacao::Precos> MudancasDaExecucao::precos() const {
  if (!temPonto_ || zerou_ || desconhecidas_ > 0) return std::nullopt;
  ResultadoDaImportacao::Precos precos = precos_;
  // The rows the run did not write are in the table as they were.
  precos.iguais += linhasAntes_ - atualizadas_;
  precos.mediaDaAlta = altasComPercentual_ ? somaDaAlta_ / double(altasComPercentual_) : 0;
  precos.mediaDaQueda = quedasComPercentual_ ? somaDaQueda_ / double(quedasComPercentual_) : 0;
  return precos;
}

void MudancasDaExecucao::descarregar() {
  if (pendentes_.empty()) return;
  gravar([&] {
    if (historico_) historico_->acrescentar(pendentes_);
  });
  pendentes_.clear();
}

void MudancasDaExecucao::gravar(const std::function<void()>& escrita) {
  try {
    escrita();
  } catch (const Erro& erro) {
    historico_.reset();
    pendentes_.clear();
    aviso_ =
        u"O histórico de preços não foi gravado (erro %1 - %2); a importação seguiu sem "
        u"ele."_s.arg(erro.numero())
            .arg(erro.descricao());
  }
}
