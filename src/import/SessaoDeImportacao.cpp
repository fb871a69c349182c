#include "import/SessaoDeImportacao.h"

#include "import/BancoDoPrograma.h"
#include "produtos/GravarProduto.h"
#include "produtos/Produtos.h"

SessaoDeImportacao::SessaoDeImportacao(DBEngine& motor, DBEngine::ModoDeReserva modo,
                                       std::function<bool()> parar)
    : reserva_(motor.reservar(modo)) {
  try {
    gBancoDoPrograma = motor.OpenDatabase(DBEngine::Acesso::Escrita);
    gBancoDoPrograma->definirInterrupcao(std::move(parar));
    tabela_ = gBancoDoPrograma->OpenRecordset(produtos::tabela());
    tabela_->setIndex(produtos::indice());
    // A table the rows cannot go into fails now, before a clearing could take its rows.
    pVerificarTabelaDeProdutos(*tabela_);
  } catch (...) {
    fecharBanco();
    throw;
  }
}

SessaoDeImportacao::~SessaoDeImportacao() { fecharBanco(); }

Database& SessaoDeImportacao::banco() { return *gBancoDoPrograma; }

Recordset& SessaoDeImportacao::tabela() { return *tabela_; }

void SessaoDeImportacao::fecharBanco() {
  // Closed in the engine's order, recordset first; a close that fails has nothing left to lose.
  try {
    if (tabela_) tabela_->Close();
  } catch (const std::exception&) {
  }
  tabela_.reset();
  if (gBancoDoPrograma) {
    try {
      gBancoDoPrograma->Close();
    } catch (const std::exception&) {
    }
  }
  gBancoDoPrograma.reset();
}
