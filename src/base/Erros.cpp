/*
 * Holds the catalogue's Portuguese texts and the errno-to-number map. descricao picks a number's
 * template through modelo and fills its %1 with the name of the file, table, field or index
 * concerned. numeroDoErroDoSistema lets the file routines throw numbers from the same catalogue
 * when the system refuses an open, read or rename.
 */
#include "base/Erros.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace erros {

namespace {

// Texts with %1 take the object's name, and the others are complete. Every number declared in
// Erros.h has a case here.
QString modelo(int numero) {
  switch (numero) {
    case kChamadaInvalida:
      return u"Chamada de procedimento ou argumento inválido"_s;
    case kEstouro:
      return u"Estouro"_s;
    case kMemoriaInsuficiente:
      return u"Memória insuficiente"_s;
    case kTiposIncompativeis:
      return u"Tipos incompatíveis"_s;
    case kErroInterno:
      return u"Erro interno"_s;
    case kArquivoNaoEncontrado:
      return u"Arquivo não encontrado"_s;
    case kErroEntradaSaida:
      return u"Erro de E/S do dispositivo"_s;
    case kArquivoJaExiste:
      return u"O arquivo já existe"_s;
    case kPermissaoNegada:
      return u"Permissão negada"_s;
    case kErroAcessoCaminho:
      return u"Erro de acesso ao caminho/arquivo"_s;
    case kCaminhoNaoEncontrado:
      return u"Caminho não encontrado"_s;
    case kMotorGenerico:
      return u"Erro do mecanismo de banco de dados em '%1'"_s;
    case kArgumentoInvalido:
      return u"Argumento inválido."_s;
    case kNenhumRegistroAtual:
      return u"Nenhum registro atual."_s;
    case kValorDuplicado:
      return u"As alterações solicitadas na tabela não foram bem-sucedidas, pois criariam "
             u"valores duplicados no índice, chave primária ou relacionamento."_s;
    case kArquivoBancoNaoEncontrado:
      return u"Não foi possível encontrar o arquivo '%1'."_s;
    case kDiscoCheio:
      return u"Espaço em disco insuficiente ao gravar '%1'."_s;
    case kErroDisco:
      return u"Erro de disco ou de rede em '%1'."_s;
    case kBancoCorrompido:
      return u"O banco de dados '%1' está corrompido."_s;
    case kSemPermissao:
      return u"O mecanismo de banco de dados não pôde abrir o arquivo '%1'. Ele já está aberto "
             u"exclusivamente por outro usuário ou você precisa de permissão para ver seus "
             u"dados."_s;
    case kTabelaNaoEncontrada:
      return u"O mecanismo de banco de dados não pôde encontrar a tabela '%1'."_s;
    case kCampoPequenoDemais:
      return u"O campo '%1' é pequeno demais para aceitar a quantidade de dados que você tentou "
             u"adicionar."_s;
    case kRegistroExcluido:
      return u"O registro foi excluído por outro processo em '%1'."_s;
    case kEmUso:
      return u"Não foi possível usar '%1'; o arquivo já está em uso."_s;
    case kCancelado:
      return u"Operação cancelada pelo usuário."_s;
    case kBancoJaExiste:
      return u"O banco de dados '%1' já existe."_s;
    case kBloqueado:
      return u"Não foi possível atualizar '%1'; bloqueado no momento por outro processo."_s;
    case kOperacaoInvalida:
      return u"Operação inválida."_s;
    case kItemNaoEncontrado:
      return u"Item '%1' não encontrado nesta coleção."_s;
    case kCampoObrigatorio:
      return u"O campo '%1' não pode conter um valor nulo porque a propriedade Required deste "
             u"campo está definida como True. Insira um valor neste campo."_s;
    case kFormatoNaoReconhecido:
      return u"Formato de banco de dados '%1' não reconhecido."_s;
    case kObjetoFechado:
      return u"O objeto é inválido ou não está mais definido."_s;
    case kNaoEhIndice:
      return u"'%1' não é um índice nesta tabela."_s;
    // A number outside the catalogue still gets a description, never an empty text.
    default:
      return u"Erro definido pelo aplicativo ou pelo objeto"_s;
  }
}

}  // namespace

int numeroDoErroDoSistema(int codigo) {
  // Several errno values share a number. A path through something that is no folder names no file
  // either, so ENOTDIR is 53 like ENOENT, and EEXIST and ENOTEMPTY both mean the name is taken.
  switch (codigo) {
    case ENOENT:
    case ENOTDIR:
      return kArquivoNaoEncontrado;
    case EEXIST:
    case ENOTEMPTY:
      return kArquivoJaExiste;
    case EACCES:
    // A read-only file system refuses just as a permission would, so EROFS is 70 too.
    case EPERM:
    case EROFS:
      return kPermissaoNegada;
    case EIO:
      return kErroEntradaSaida;
    // Anything unlisted, ENOSPC or ELOOP for instance, becomes 75; the exact errno can still
    // travel as the Erro's system code through comMotivo.
    default:
      return kErroAcessoCaminho;
  }
}

QString descricao(int numero, const QString& objeto) {
  QString texto = modelo(numero);
  // QString::arg warns when the text has no %1, so complete texts skip it and objeto is then
  // ignored.
  return texto.contains(u"%1"_s) ? texto.arg(objeto) : texto;
}

}  // namespace erros
