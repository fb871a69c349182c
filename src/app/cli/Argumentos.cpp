/*
 * Reads a command line's arguments against the options a command accepts, and returns the options
 * found by name and the positional arguments, or the first usage problem met. `ler` walks the
 * arguments once. Words with two dashes are looked up with `longa`, and two-character single-dash
 * words with `curta`. An option's value comes from after "=" or from the next argument. An option
 * that belongs before the command gets a message that shows the whole corrected line.
 */
#include "app/cli/Argumentos.h"

using namespace Qt::StringLiterals;

namespace argumentos {

namespace {

// A linear search by exact name; the first match wins.
const Opcao* longa(const std::vector<Opcao>& opcoes, QStringView nome) {
  for (const Opcao& opcao : opcoes) {
    if (opcao.nome == nome) return &opcao;
  }
  return nullptr;
}

// Options with a null letter are skipped, so they never match a letter.
const Opcao* curta(const std::vector<Opcao>& opcoes, QChar letra) {
  for (const Opcao& opcao : opcoes) {
    if (!opcao.curta.isNull() && opcao.curta == letra) return &opcao;
  }
  return nullptr;
}

}  // namespace

Resultado ler(const QStringList& argumentos, const std::vector<Opcao>& aceitas,
              const QString& comando, const std::vector<Opcao>& doPrograma) {
  Resultado resultado;
  // Every error leaves through here, so the returned result also carries what was read before the
  // problem.
  const auto problema = [&](const QString& texto) {
    resultado.problema = texto;
    return resultado;
  };
  const QString desconhecida = comando.isEmpty()
                                   ? u"opção desconhecida: "_s
                                   : u"opção desconhecida para "_s + comando + u": "_s;
  // Where an option of the program's goes, as a whole line to copy.
  const auto antesDoComando = [&](const Opcao& opcao, const QString& escrita) {
    const QString exemplo =
        opcao.valor.isEmpty() ? u"--"_s + opcao.nome : u"--"_s + opcao.nome + u' ' + opcao.valor;
    return problema(escrita + u" vai antes do comando: tarvo-paletra-cli "_s + exemplo + u' ' +
                    comando + u" ..."_s);
  };

  bool opcoesAcabaram = false;
  for (qsizetype i = 0; i < argumentos.size(); ++i) {
    const QString& argumento = argumentos[i];
    // Before the command, the first positional is the command's name and ends the options. In
    // "--banco x importar --zerar", "--zerar" is kept as a positional for the command's own
    // reading.
    if (opcoesAcabaram || argumento == u"-" || !argumento.startsWith(u'-')) {
      resultado.lidos.posicionais << argumento;
      if (comando.isEmpty()) opcoesAcabaram = true;
      continue;
    }
    if (argumento == u"--") {
      opcoesAcabaram = true;
      continue;
    }
    const Opcao* opcao = nullptr;
    QString escrita = argumento;
    std::optional<QString> valorJunto;
    if (argumento.startsWith(u"--")) {
      const qsizetype igual = argumento.indexOf(u'=');
      // "--saida=a.csv" has "=" at 7, so the name is mid(2, 5), "saida", and the value is "a.csv".
      const QString nome = argumento.mid(2, igual < 0 ? -1 : igual - 2);
      if (igual >= 0) {
        escrita = argumento.left(igual);
        valorJunto = argumento.mid(igual + 1);
      }
      opcao = longa(aceitas, nome);
      if (!opcao) {
        if (const Opcao* doOutro = longa(doPrograma, nome))
          return antesDoComando(*doOutro, escrita);
        return problema(desconhecida + escrita);
      }
    } else {
      // One dash: one short option and nothing more. "-zerar" is no "--zerar", nor "-z -e ...".
      if (argumento.size() == 2) opcao = curta(aceitas, argumento[1]);
      if (!opcao) {
        if (argumento.size() == 2) {
          if (const Opcao* doOutro = curta(doPrograma, argumento[1])) {
            return antesDoComando(*doOutro, escrita);
          }
        }
        QString texto = desconhecida + argumento;
        // "-zerar" and "-saida=x" both yield a name which, when known, earns the hint "--zerar" or
        // "--saida=x".
        const QString comoLonga = argumento.mid(1).section(u'=', 0, 0);
        if (longa(aceitas, comoLonga) || longa(doPrograma, comoLonga)) {
          texto += u" (as opções longas têm dois traços: -"_s + argumento + u')';
        }
        return problema(texto);
      }
    }
    if (opcao->valor.isEmpty()) {
      if (valorJunto) return problema(u"a opção "_s + escrita + u" não leva valor"_s);
      resultado.lidos.opcoes[opcao->nome] = QString();
      continue;
    }
    // The next argument is taken as the value even when it starts with a dash, so "-o -" gets "-"
    // as its value.
    if (!valorJunto) {
      if (i + 1 >= argumentos.size()) {
        return problema(u"falta o valor de "_s + escrita + u" ("_s + opcao->valor + u')');
      }
      valorJunto = argumentos[++i];
    }
    // An option given twice keeps its last value.
    resultado.lidos.opcoes[opcao->nome] = *valorJunto;
  }
  return resultado;
}

}  // namespace argumentos
