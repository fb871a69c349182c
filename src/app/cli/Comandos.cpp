#include "app/cli/Comandos.h"

#include "app/cli/Executores.h"

using namespace Qt::StringLiterals;

namespace cli {

namespace {

using argumentos::Opcao;

const Opcao kDeCriarBanco[] = {{u"atualizar"_s}};
const Opcao kDeImportar[] = {{u"zerar"_s}};
const Opcao kDeComparar[] = {{u"zerar"_s},
                             {u"csv"_s},
                             {u"json"_s},
                             {u"html"_s, {}, u"ARQUIVO"_s},
                             {u"csv-acabamentos"_s, {}, u"ARQUIVO"_s},
                             {u"so-altas"_s},
                             {u"so-quedas"_s},
                             {u"acima"_s, {}, u"PCT"_s},
                             {u"acabamento"_s, {}, u"NOME"_s},
                             {u"codigo"_s, {}, u"PREFIXO"_s}};
const Opcao kDeDiferencas[] = {{u"csv"_s},
                               {u"json"_s},
                               {u"html"_s, {}, u"ARQUIVO"_s},
                               {u"csv-acabamentos"_s, {}, u"ARQUIVO"_s},
                               {u"so-altas"_s},
                               {u"so-quedas"_s},
                               {u"acima"_s, {}, u"PCT"_s},
                               {u"acabamento"_s, {}, u"NOME"_s},
                               {u"codigo"_s, {}, u"PREFIXO"_s}};
const Opcao kDeExportar[] = {{u"planilha"_s}, {u"json"_s}};
const Opcao kDePontos[] = {{u"json"_s}};

const Comando kComandos[] = {
    {
        .nome = u"criar-banco",
        .argumentos = u"[--atualizar]",
        .resumo = u"cria um Paletra.mdb vazio (recusa se já existir)",
        .ajuda = u"Cria na pasta atual um Paletra.mdb vazio, com a tabela PRODUTOS e o índice\n"
                 u"ID_PRODUTO. Recusa se o arquivo já existir.\n"
                 u"\n"
                 u"  --atualizar  num servidor, faz a tabela PRODUTOS criada por uma versão\n"
                 u"               anterior comparar as chaves como esta (só maiúsculas e\n"
                 u"               minúsculas ignoradas), sem perder linha; num arquivo, não\n"
                 u"               há o que mudar\n",
        .opcoes = kDeCriarBanco,
        .executar = criarBanco,
    },
    {
        .nome = u"importar",
        .argumentos = u"[--zerar] ARQUIVO...",
        .resumo = u"importa os arquivos na ordem dada; --zerar apaga\n"
                  u"os produtos antes e compacta o banco depois",
        .ajuda =
            u"Importa as tabelas de preços na ordem dada. Todos os arquivos são conferidos antes\n"
            u"de qualquer mudança: um que falte ou não possa ser lido é um erro e a tabela fica\n"
            u"como estava. Um ARQUIVO '-' é a entrada padrão; ela, /dev/stdin ou <(...) são\n"
            u"antes copiados para um arquivo temporário ao lado do banco.\n"
            u"\n"
            u"  --zerar   apaga os produtos antes de importar e compacta o banco depois,\n"
            u"            guardando o arquivo anterior como Paletra.BAK\n",
        .opcoes = kDeImportar,
        .executar = importar,
    },
    {
        .nome = u"comparar",
        .argumentos = u"[--zerar] [--csv | --json | --html ARQUIVO] [FILTROS] ARQUIVO...",
        .argumentosNaLista = u"[--zerar] ARQUIVO...",
        .resumo = u"mostra o que importar os arquivos mudaria, sem\n"
                  u"mudar nada",
        .ajuda =
            u"Mostra o que importar os arquivos (na ordem dada; com --zerar, depois de apagar os\n"
            u"produtos) mudaria na tabela PRODUTOS, sem mudar nada: nenhuma linha, nenhum ponto\n"
            u"de restauração, nenhuma compactação. Os arquivos são conferidos como em importar.\n"
            u"Cada produto é novo, sobe, desce ou igual (só contado); sem --zerar, ausente é um\n"
            u"produto da tabela que nenhum arquivo traz (fica); com --zerar, removido é um que a\n"
            u"limpeza apaga e nenhum arquivo traz de volta. Uma linha que pararia a importação\n"
            u"para a comparação ali (o relatório é do que a importação deixaria) e a saída é 1.\n"
            u"\n"
            u"Sem formato, um resumo: quantos de cada tipo, por acabamento, e as maiores altas\n"
            u"e quedas em porcentagem e em reais.\n"
            u"\n"
            u"  --zerar        compara com o que importar --zerar deixaria\n"
            u"  --csv          uma linha por produto em CSV (RFC 4180, UTF-8)\n"
            u"  --json         um objeto JSON com o resumo, os acabamentos, o erro e as mudanças\n"
            u"  --html ARQUIVO uma página HTML completa em ARQUIVO, para abrir ou imprimir\n"
            u"  --csv-acabamentos ARQUIVO\n"
            u"                 também o resumo de cada acabamento em ARQUIVO, em CSV\n"
            u"\n"
            u"Filtros (juntos, valem todos; o relatório é só dos produtos que passam):\n"
            u"  --so-altas     só os que sobem\n"
            u"  --so-quedas    só os que descem\n"
            u"  --acima PCT    só os que sobem ou descem PCT % ou mais (5 ou 2,5), pela\n"
            u"                 variação como o relatório a mostra, com uma casa\n"
            u"  --acabamento NOME\n"
            u"                 só os desse acabamento (maiúsculas e minúsculas iguais)\n"
            u"  --codigo PREFIXO\n"
            u"                 só os de código começando com PREFIXO\n",
        .opcoes = kDeComparar,
        .executar = comparar,
    },
    {
        .nome = u"diferencas",
        .argumentos = u"[--csv | --json | --html ARQUIVO] [FILTROS] [PONTO]",
        .argumentosNaLista = u"[PONTO]",
        .resumo = u"mostra o que mudou desde um ponto de restauração\n"
                  u"(o mais recente: o que a última importação fez)",
        .ajuda =
            u"Mostra o que mudou na tabela PRODUTOS desde o PONTO de restauração (o mais recente\n"
            u"quando nenhum é dado: o que a última importação fez): novo, sobe, desce e\n"
            u"removido. Nada é mudado. Os formatos, --csv-acabamentos e os filtros (--so-altas,\n"
            u"--so-quedas, --acima PCT, --acabamento NOME, --codigo PREFIXO) são os de comparar.\n",
        .opcoes = kDeDiferencas,
        .executar = diferencas,
    },
    {
        .nome = u"exportar",
        .argumentos = u"[--planilha | --json]",
        .resumo = u"escreve a tabela PRODUTOS na saída padrão (CSV)",
        .ajuda =
            u"Escreve a tabela PRODUTOS na saída padrão em CSV (RFC 4180, UTF-8), na ordem do\n"
            u"índice ID_PRODUTO, com os preços com ponto e quatro casas.\n"
            u"\n"
            u"  --planilha  para abrir numa planilha em português do Brasil: ';' entre os campos,\n"
            u"              vírgula nos preços, marca de UTF-8 no início, e um texto que começa\n"
            u"              com =, +, -, @ (uma fórmula) precedido de '\n"
            u"  --json      uma lista JSON de objetos acabamento, codigo, cor, embalagem, preco\n",
        .opcoes = kDeExportar,
        .executar = exportar,
    },
    {
        .nome = u"pontos",
        .argumentos = u"[--json]",
        .resumo = u"lista os pontos de restauração (data, linhas, tamanho)",
        .ajuda =
            u"Lista os pontos de restauração do banco, do mais recente ao mais antigo: nome,\n"
            u"data, linhas da tabela PRODUTOS e tamanho.\n"
            u"\n"
            u"  --json   uma lista JSON de objetos nome, data (ISO 8601, UTC), linhas, bytes\n",
        .opcoes = kDePontos,
        .executar = pontos,
    },
    {
        .nome = u"restaurar",
        .argumentos = u"[PONTO]",
        .resumo = u"repõe um ponto de restauração (o mais recente se\n"
                  u"nenhum for dado), guardando antes o estado atual",
        .ajuda =
            u"Repõe a tabela PRODUTOS como estava no PONTO (um nome listado por 'pontos', ou\n"
            u"só o número do início do nome; o mais recente quando nenhum é dado). Só a tabela\n"
            u"PRODUTOS muda, numa transação; as outras tabelas do banco ficam como estão. Antes\n"
            u"guarda o estado atual como um novo ponto, de modo que a restauração pode ser\n"
            u"desfeita. Recusa enquanto outro programa estiver com o banco aberto.\n",
        .executar = restaurar,
    },
};

}  // namespace

std::span<const Comando> comandos() { return kComandos; }

const Comando* comandoChamado(QStringView nome) {
  for (const Comando& comando : kComandos) {
    if (comando.nome == nome) return &comando;
  }
  return nullptr;
}

}  // namespace cli
