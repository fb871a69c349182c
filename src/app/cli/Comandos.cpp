/*
 * Holds the command line's table of commands and the lookups over it. Each row ties a name to its
 * texts for the program's help and for its own help, the options `argumentos::ler` checks it
 * against, the number of operands it takes and the handler that runs it. The table's order is the
 * help's order. `comandoChamado` finds a row by exact name, and `conferirPosicionais` rejects a
 * call with too few or too many operands before the handler runs.
 */
#include "app/cli/Comandos.h"

#include "app/cli/Executores.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

using argumentos::Opcao;

// Each of these rows gives only a name, so these options are switches with no short letter and no
// value.
const Opcao kDeCriarBanco[] = {{u"atualizar"_s}};
const Opcao kDeImportar[] = {{u"zerar"_s}};
// The commands that write to standard output take -o/--saida instead of the shell's ">".
const Opcao kSaida = {u"saida"_s, u'o', u"ARQUIVO"_s};
// comparar's options are diferencas's, --entre and --zerar, kept last so that diferencas takes
// the others as they are.
const Opcao kDeComparar[] = {
    {u"csv"_s},
    {u"json"_s},
    {u"html"_s, {}, u"ARQUIVO"_s},
    {u"xlsx"_s, {}, u"ARQUIVO"_s},
    kSaida,
    {u"csv-acabamentos"_s, {}, u"ARQUIVO"_s},
    {u"so-altas"_s},
    {u"so-quedas"_s},
    {u"acima"_s, {}, u"PCT"_s},
    {u"acabamento"_s, {}, u"NOME"_s},
    {u"codigo"_s, {}, u"PREFIXO"_s},
    {u"entre"_s},
    {u"zerar"_s},
};
// These are the first 11 of comparar's 13 options (13 minus 2), so --entre and --zerar are left
// out. The span views kDeComparar itself, so an option inserted before those last two also becomes
// one of diferencas's.
const std::span<const Opcao> kDeDiferencas(kDeComparar, std::size(kDeComparar) - 2);
// exportar and pontos share the "json" spelling with comparar. They also share kSaida's -o, the
// only short letter in these tables.
const Opcao kDeExportar[] = {{u"planilha"_s}, {u"json"_s}, {u"xlsx"_s, {}, u"ARQUIVO"_s}, kSaida};
// pontos takes only --json and -o. Because its row gives no .posicionais, it rejects every
// operand.
const Opcao kDePontos[] = {{u"json"_s}, kSaida};

// Designated initializers must follow Comando's declaration order (nome, argumentos,
// argumentosNaLista, resumo, ajuda, opcoes, posicionais, executar), so reordering the struct means
// reordering every row. A row without .posicionais takes no operands, and restaurar, without
// .opcoes, accepts only -h and --help. Each "\n" in a resumo starts a line that the program's help
// indents under the summaries. argumentosNaLista exists because that column is 30 wide: "comparar
// [--zerar] ARQUIVO..." takes 29, while comparar's full argumentos would push its summary off.
const Comando kComandos[] = {
    {
        .nome = u"criar-banco",
        .argumentos = u"[--atualizar]",
        .resumo = u"cria um Paletra.mdb vazio (recusa se já\n"
                  u"existir)",
        .ajuda = u"Cria na pasta atual um Paletra.mdb vazio, com a tabela PRODUTOS e o índice\n"
                 u"ID_PRODUTO. Recusa se o arquivo já existir.\n"
                 u"\n"
                 u"  --atualizar  num servidor, faz a tabela PRODUTOS criada por uma versão\n"
                 u"               anterior comparar as chaves como esta (só maiúsculas e\n"
                 u"               minúsculas ignoradas), sem perder linha; num arquivo, não há o\n"
                 u"               que mudar\n",
        .opcoes = kDeCriarBanco,
        .executar = criarBanco,
    },
    {
        .nome = u"importar",
        .argumentos = u"[--zerar] ARQUIVO...",
        .resumo = u"importa os arquivos na ordem dada; --zerar\n"
                  u"apaga os produtos antes e compacta o banco\n"
                  u"depois",
        .ajuda = u"Importa as tabelas de preços na ordem dada. Todos os arquivos são conferidos\n"
                 u"antes de qualquer mudança: um que falte ou não possa ser lido é um erro e a\n"
                 u"tabela fica como estava. Um ARQUIVO '-' é a entrada padrão; ela, /dev/stdin ou\n"
                 u"<(...) são antes copiados para um arquivo temporário ao lado do banco.\n"
                 u"\n"
                 u"  --zerar   apaga os produtos antes de importar e compacta o banco depois,\n"
                 u"            guardando o arquivo anterior como Paletra.BAK\n",
        .opcoes = kDeImportar,
        .posicionais = {u"ARQUIVO", 1, kQuantosForem},
        .executar = importar,
    },
    {
        .nome = u"comparar",
        .argumentos = u"[--zerar | --entre] [--csv | --json | --html ARQUIVO | --xlsx ARQUIVO] "
                      u"[-o ARQUIVO] [FILTROS] ARQUIVO...",
        .argumentosNaLista = u"[--zerar] ARQUIVO...",
        .resumo = u"mostra o que importar os arquivos mudaria,\n"
                  u"sem mudar nada",
        .ajuda =
            u"Mostra o que importar os arquivos (na ordem dada; com --zerar, depois de apagar\n"
            u"os produtos) mudaria na tabela PRODUTOS, sem mudar nada: nenhuma linha, nenhum\n"
            u"ponto de restauração, nenhuma compactação. Os arquivos são conferidos como em\n"
            u"importar. Cada produto é novo, sobe, desce ou igual (só contado); sem --zerar,\n"
            u"ausente é um produto da tabela que nenhum arquivo traz (fica); com --zerar,\n"
            u"removido é um que a limpeza apaga e nenhum arquivo traz de volta. Uma linha que\n"
            u"pararia a importação para a comparação ali (o relatório é do que a importação\n"
            u"deixaria) e a saída é 1.\n"
            u"\n"
            u"Com --entre e dois arquivos, compara a lista antiga (o primeiro) com a nova (o\n"
            u"segundo), sem abrir o banco: o que mudaria passando dos preços de uma aos da\n"
            u"outra, como se a tabela tivesse só a antiga e a nova fosse importada com\n"
            u"--zerar. Chaves iguais a menos de maiúsculas e minúsculas são o mesmo produto.\n"
            u"\n"
            u"Sem formato, um resumo: quantos de cada tipo, por acabamento, e as maiores\n"
            u"altas e quedas em porcentagem e em reais.\n"
            u"\n"
            u"  --zerar              compara com o que importar --zerar deixaria\n"
            u"  --entre              compara os dois ARQUIVO entre si: o antigo e o novo\n"
            u"  --csv                uma linha por produto em CSV (RFC 4180, UTF-8)\n"
            u"  --json               um objeto JSON com o resumo, os acabamentos, o erro e as\n"
            u"                       mudanças\n"
            u"  --html ARQUIVO       uma página HTML completa em ARQUIVO, para abrir ou\n"
            u"                       imprimir\n"
            u"  --xlsx ARQUIVO       uma planilha em ARQUIVO: folhas Resumo e Mudanças,\n"
            u"                       preços como números em reais, percentuais como\n"
            u"                       percentuais\n"
            u"  --csv-acabamentos ARQUIVO\n"
            u"                       também o resumo de cada acabamento em ARQUIVO, em CSV\n"
            u"  -o, --saida ARQUIVO  escreve em ARQUIVO (criado, ou esvaziado antes) em vez\n"
            u"                       da saída padrão\n"
            u"\n"
            u"FILTROS (juntos, valem todos; o relatório é só dos produtos que passam):\n"
            u"  --so-altas           só os que sobem\n"
            u"  --so-quedas          só os que descem\n"
            u"  --acima PCT          só os que sobem ou descem PCT % ou mais (5 ou 2,5),\n"
            u"                       pela variação como o relatório a mostra, com uma casa\n"
            u"  --acabamento NOME    só os desse acabamento (maiúsculas e minúsculas iguais)\n"
            u"  --codigo PREFIXO     só os de código começando com PREFIXO\n",
        .opcoes = kDeComparar,
        .posicionais = {u"ARQUIVO", 1, kQuantosForem},
        .executar = comparar,
    },
    {
        .nome = u"diferencas",
        .argumentos = u"[--csv | --json | --html ARQUIVO | --xlsx ARQUIVO] [-o ARQUIVO] "
                      u"[FILTROS] [PONTO [PONTO]]",
        .argumentosNaLista = u"[PONTO [PONTO]]",
        .resumo = u"mostra o que mudou desde um ponto de\n"
                  u"restauração (o mais recente, se nenhum\n"
                  u"for dado), ou entre dois pontos",
        .ajuda = u"Mostra o que mudou na tabela PRODUTOS desde o PONTO de restauração (o mais\n"
                 u"recente quando nenhum é dado): novo, sobe, desce e removido. Nada é mudado. O\n"
                 u"relatório diz quando o ponto foi feito e antes de quê (a importação de quais\n"
                 u"listas, ou uma restauração); uma importação que não muda nada não faz ponto, e\n"
                 u"quando foi a última o relatório o diz. Com dois pontos, mostra o que mudou do\n"
                 u"primeiro (antes) para o segundo (depois), na ordem dada mesmo que o segundo\n"
                 u"seja o mais antigo; o relatório nomeia os dois, com suas datas. Os formatos,\n"
                 u"--csv-acabamentos e os FILTROS (--so-altas, --so-quedas, --acima PCT,\n"
                 u"--acabamento NOME, --codigo PREFIXO) são os de comparar.\n"
                 u"\n"
                 u"  -o, --saida ARQUIVO  escreve em ARQUIVO (criado, ou esvaziado antes) em vez\n"
                 u"                       da saída padrão\n",
        .opcoes = kDeDiferencas,
        .posicionais = {u"PONTO", 0, 2},
        .executar = diferencas,
    },
    {
        .nome = u"exportar",
        .argumentos = u"[--planilha | --json | --xlsx ARQUIVO] [-o ARQUIVO]",
        .argumentosNaLista = u"[--planilha | --json]",
        .resumo = u"escreve a tabela PRODUTOS em CSV na saída\n"
                  u"padrão ou em ARQUIVO",
        .ajuda =
            u"Escreve a tabela PRODUTOS na saída padrão em CSV (RFC 4180, UTF-8), na ordem do\n"
            u"índice ID_PRODUTO, com os preços com ponto e quatro casas.\n"
            u"\n"
            u"  --planilha           para abrir numa planilha em português do Brasil: ';'\n"
            u"                       entre os campos, vírgula nos preços, marca de UTF-8 no\n"
            u"                       início, e um texto que começa com =, +, -, @, tabulação\n"
            u"                       ou CR (que a planilha tomaria por uma fórmula) precedido\n"
            u"                       de '\n"
            u"  --json               uma lista JSON de objetos acabamento, codigo, cor,\n"
            u"                       embalagem, preco\n"
            u"  --xlsx ARQUIVO       uma planilha de verdade em ARQUIVO: textos como textos\n"
            u"                       (zeros à esquerda e 1/4 ficam), preços como números em\n"
            u"                       reais, o cabeçalho fixo e com filtro; nenhuma célula é\n"
            u"                       fórmula\n"
            u"  -o, --saida ARQUIVO  escreve em ARQUIVO (criado, ou esvaziado antes) em vez\n"
            u"                       da saída padrão\n",
        .opcoes = kDeExportar,
        .executar = exportar,
    },
    {
        .nome = u"pontos",
        .argumentos = u"[--json] [-o ARQUIVO]",
        .resumo = u"lista os pontos de restauração (data,\n"
                  u"linhas, tamanho)",
        .ajuda = u"Lista os pontos de restauração do banco, do mais recente ao mais antigo: nome,\n"
                 u"data, linhas da tabela PRODUTOS e tamanho.\n"
                 u"\n"
                 u"  --json               uma lista JSON de objetos nome, data (ISO 8601, UTC),\n"
                 u"                       linhas, bytes\n"
                 u"  -o, --saida ARQUIVO  escreve em ARQUIVO (criado, ou esvaziado antes) em vez\n"
                 u"                       da saída padrão\n",
        .opcoes = kDePontos,
        .executar = pontos,
    },
    {
        .nome = u"restaurar",
        .argumentos = u"[PONTO]",
        .resumo = u"repõe um ponto de restauração (o mais\n"
                  u"recente se nenhum for dado), guardando antes\n"
                  u"o estado atual",
        .ajuda = u"Repõe a tabela PRODUTOS como estava no PONTO (um nome listado por 'pontos', ou\n"
                 u"só o número do início do nome; o mais recente quando nenhum é dado). Só a\n"
                 u"tabela PRODUTOS muda, numa transação; as outras tabelas do banco ficam como\n"
                 u"estão. Antes guarda o estado atual como um novo ponto, de modo que a\n"
                 u"restauração pode ser desfeita. Recusa enquanto outro programa estiver com o\n"
                 u"banco aberto.\n",
        .posicionais = {u"PONTO", 0, 1},
        .executar = restaurar,
    },
};

}  // namespace

// The span covers the whole array, so every row is listed, in its written order.
std::span<const Comando> comandos() { return kComandos; }

// A linear search by exact, case-sensitive name, so "Importar" or a prefix such as "imp" finds
// nothing and the caller gets nullptr.
const Comando* comandoChamado(QStringView nome) {
  for (const Comando& comando : kComandos) {
    if (comando.nome == nome) return &comando;
  }
  return nullptr;
}

// Checks the count of operands the call gave against the row's minimum and maximum, and names the
// command as it was called. The maximum is tested first. Each row's minimum is at most its
// maximum, so at most one of the two errors can apply.
std::optional<int> conferirPosicionais(const Comando& comando, const Chamada& chamada) {
  const Posicionais& aceitos = comando.posicionais;
  const qsizetype dados = chamada.lidos.posicionais.size();
  // "um ARQUIVO", "2 ARQUIVO": the operand as the line of the command's use names it.
  const auto quantos = [&aceitos](int n) {
    return (n == 1 ? u"um"_s : QString::number(n)) + u' ' + aceitos.nome.toString();
  };
  if (dados > aceitos.maximo) {
    // This is a row that declares no operands, such as exportar or pontos: any operand at all, as
    // in "exportar x", gets "exportar não leva argumentos".
    if (aceitos.maximo == 0) return uso(chamada.nome + u" não leva argumentos"_s, chamada.nome);
    // diferencas given three points has maximum 2, so the message is "diferencas aceita no máximo
    // 2 PONTO".
    if (aceitos.maximo > 1) {
      return uso(chamada.nome + u" aceita no máximo "_s + quantos(aceitos.maximo), chamada.nome);
    }
    // Only a maximum of exactly 1 reaches here: "restaurar a b" gives "restaurar aceita um PONTO
    // só".
    return uso(chamada.nome + u" aceita "_s + quantos(aceitos.maximo) + u" só"_s, chamada.nome);
  }
  // importar or comparar with no file gets "importar precisa de ao menos um ARQUIVO". With
  // kQuantosForem as their maximum, only this bound applies to them.
  if (dados < aceitos.minimo) {
    return uso(chamada.nome + u" precisa de ao menos "_s + quantos(aceitos.minimo), chamada.nome);
  }
  // The count is right, so the handler may run.
  return std::nullopt;
}

}  // namespace cli
