#pragma once

#include "app/cli/Argumentos.h"
#include "app/cli/Contexto.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>
#include <span>

// The commands of the command line, in one table: the program's help lists them from it, the
// dispatch finds them in it, and a test holds the manual page and the bash completion to it.
namespace cli {

// One command as it was called: its name, what was read after it, and whether anything was
// given after it at all ("restaurar --" names no point, and is not "restaurar").
struct Chamada {
  QString nome;
  argumentos::Lidos lidos;
  bool comArgumentos = false;
};

// How many operands a command takes after its options, and what one is called in the usage
// error that a call with too few or too many gets; by default, none.
struct Posicionais {
  QStringView nome = {};
  int minimo = 0;
  int maximo = 0;
};
constexpr int kQuantosForem = std::numeric_limits<int>::max();

// Name and handler have no default, so that a row leaving either out warns, and with the
// project's warnings as errors does not build.
struct Comando {
  QStringView nome;
  // What follows the name in the command's own help: "[--zerar] ARQUIVO...".
  QStringView argumentos = {};
  // The same in the program's help, where it must fit its column; empty: `argumentos`.
  QStringView argumentosNaLista = {};
  // Its lines in the program's help, without their indentation.
  QStringView resumo = {};
  // Its own help, below the line of its use.
  QStringView ajuda = {};
  // Its options, -h and --help aside: every command has those.
  std::span<const argumentos::Opcao> opcoes = {};
  Posicionais posicionais = {};
  int (*executar)(Contexto&, const Chamada&);
};

// Every command, in the order the help lists them.
std::span<const Comando> comandos();

// The command called `nome`, or none.
const Comando* comandoChamado(QStringView nome);

// The usage error of a call with more or fewer operands than `comando` takes, told as uso()
// tells it; none when the count is right. Checked before the command runs or any file opens.
std::optional<int> conferirPosicionais(const Comando& comando, const Chamada& chamada);

}  // namespace cli
