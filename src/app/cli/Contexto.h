#pragma once

#include "base/Erro.h"
#include "configuracoes/Configuracoes.h"
#include "database/DBEngine.h"

#include <QString>

#include <memory>

// What every command works with, and the ways each of them ends.
namespace cli {

constexpr int kSucesso = 0;
constexpr int kFalha = 1;
constexpr int kUso = 2;

// The settings and the database they point to.
struct Contexto {
  Configuracoes configuracoes{Configuracoes::caminhoPadrao()};
  std::unique_ptr<DBEngine> motor;
  QString destino;    // the database, as the settings resolve it
  QString bancoDado;  // --banco as it was given; empty without it
};

// `erro` told on standard error, after `onde` (a list's name) when given; kFalha. An error met
// once the reader of standard output closed it (a write that failed) is told nothing and gives
// kSucesso.
int falhar(const Erro& erro, const QString& onde = {});

// A usage problem, and where the help of `comando` (the program's, without one) is; kUso.
int uso(const QString& problema, const QString& comando = {});

// The database is not there: said with the command that creates it, the --banco given kept.
int semBanco(const Contexto& contexto);

// Where the copies of streamed lists go: beside the database file, on its disk; in the
// temporary folder for a server.
QString pastaDasCopias(const Contexto& contexto);

}  // namespace cli
