#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// The command line's own reading of its arguments, in the GNU manner: "--nome", "--nome=valor"
// or "--nome valor", the few short options ("-h") alone, "--" ending the options and a lone
// "-" an argument. A single-dash word that is no short option ("-zerar") is a mistake, never
// taken for "--zerar": a typo must not run a command that empties a table. Every problem is
// told in Portuguese.
namespace argumentos {

struct Opcao {
  QString nome;        // without the dashes: "zerar"
  QChar curta = {};    // "h" for -h; none when null
  QString valor = {};  // the value's name in messages, "DESTINO"; empty for a switch
};

struct Lidos {
  std::map<QString, QString> opcoes;  // the options given, by name, with their values
  QStringList posicionais;
  bool tem(const QString& nome) const { return opcoes.contains(nome); }
  QString valor(const QString& nome) const {
    const auto achada = opcoes.find(nome);
    return achada == opcoes.end() ? QString() : achada->second;
  }
};

struct Resultado {
  Lidos lidos;
  std::optional<QString> problema;  // a usage error, in Portuguese
};

// Reads the arguments of `comando` (empty: the program's own, before the command) against
// `aceitas`. Before the command the options end at its name, which starts the positional
// arguments; after it they may come anywhere before "--". `doPrograma` are the options that
// go before the command: met after it, the problem says so.
Resultado ler(const QStringList& argumentos, const std::vector<Opcao>& aceitas,
              const QString& comando = {}, const std::vector<Opcao>& doPrograma = {});

}  // namespace argumentos
