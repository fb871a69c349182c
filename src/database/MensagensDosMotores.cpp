/*
 * Builds the errors every engine shares. Each one either appends a sentence to the catalogue
 * description for the database, or gives Erro::comDetalhe a detail phrase along with the table, so
 * that an error reads the same from either engine.
 */
#include "database/MensagensDosMotores.h"

#include "base/Erros.h"

using namespace Qt::StringLiterals;

namespace mensagens {

namespace {

// Why a write can leave no row although the engine reported no error.
constexpr char16_t kGatilho[] = u"um gatilho da tabela pode tê-%1 descartado";

}  // namespace

Erro outraImportacaoEmAndamento(const QString& banco) {
  return Erro(erros::kEmUso, erros::descricao(erros::kEmUso, banco) +
                                 u" Outra importação está em andamento; tente de novo quando "
                                 u"ela terminar."_s);
}

Erro restauracaoEmAndamento(const QString& banco) {
  return Erro(erros::kEmUso, erros::descricao(erros::kEmUso, banco) +
                                 u" Uma restauração de ponto está em andamento; tente de novo "
                                 u"quando ela terminar."_s);
}

Erro registroDescartado(const QString& tabela, Escrita escrita,
                        const std::optional<QString>& chaves) {
  // Keys "A, 1" on an insert read: o registro (A, 1) não foi incluído; o banco de dados não gravou
  // nenhuma linha (um gatilho da tabela pode tê-lo descartado). Without keys, the parenthesis is
  // left out.
  return Erro::comDetalhe(erros::kMotorGenerico,
                          u"o registro "_s + (chaves ? u'(' + *chaves + u") "_s : QString()) +
                              u"não foi "_s +
                              (escrita == Escrita::Inclusao ? u"incluído"_s : u"gravado"_s) +
                              u"; o banco de dados não gravou nenhuma linha ("_s +
                              QString::fromUtf16(kGatilho).arg(u"lo"_s) + u')',
                          tabela);
}

Erro restauracaoIncompleta(const QString& tabela, int64_t postas, int64_t doPonto) {
  // The trigger phrase has its own %1 filled before it goes in as the third argument. For 7 of 10
  // rows this reads: a restauração pôs 7 das 10 linhas do ponto (um gatilho da tabela pode tê-las
  // descartado); nada foi mudado.
  return Erro::comDetalhe(
      erros::kMotorGenerico,
      u"a restauração pôs %1 das %2 linhas do ponto (%3); nada foi mudado"_s.arg(postas)
          .arg(doPonto)
          .arg(QString::fromUtf16(kGatilho).arg(u"las"_s)),
      tabela);
}

Erro naoMonetario(const QString& campo, const QStringList& chaves, const QString& valor) {
  // Field Preco, keys A and 1, valor TEXT 'abc' read: o campo Preco do registro (A, 1) é TEXT
  // 'abc', não um valor monetário.
  return Erro::comDetalhe(erros::kTiposIncompativeis, u"o campo "_s + campo + u" do registro ("_s +
                                                          chaves.join(u", "_s) + u") é "_s + valor +
                                                          u", não um valor monetário"_s);
}

Erro naoMonetarioNoPonto(const QString& campo, const QStringList& chaves) {
  return Erro::comDetalhe(erros::kTiposIncompativeis, u"o campo "_s + campo + u" do registro ("_s +
                                                          chaves.join(u", "_s) +
                                                          u") do ponto não é um valor monetário"_s);
}

Erro semPonto(const QString& nome, const QString& lugar, const QString& caminho) {
  // With no name, the message names the place where points are kept; with one, the catalogue text
  // names the path looked for.
  return nome.isEmpty() ? Erro(erros::kArquivoBancoNaoEncontrado,
                               u"Não há pontos de restauração em "_s + lugar + u'.')
                        : Erro::doCatalogo(erros::kArquivoBancoNaoEncontrado, caminho);
}

}  // namespace mensagens
