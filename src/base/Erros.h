#pragma once

#include <QString>

// Every error number the tool raises, with its description. The run time's numbers and the
// engine's are those users of the original platform know, so a number in a message can be
// looked up the way it always could.
namespace erros {

// Run-time errors.
inline constexpr int kChamadaInvalida = 5;
inline constexpr int kEstouro = 6;
inline constexpr int kMemoriaInsuficiente = 7;
inline constexpr int kTiposIncompativeis = 13;
inline constexpr int kArquivoNaoEncontrado = 53;
inline constexpr int kErroEntradaSaida = 57;
inline constexpr int kArquivoJaExiste = 58;
inline constexpr int kPermissaoNegada = 70;
inline constexpr int kErroInterno = 51;
inline constexpr int kErroAcessoCaminho = 75;
inline constexpr int kCaminhoNaoEncontrado = 76;

// Engine errors.
inline constexpr int kMotorGenerico = 3000;
inline constexpr int kArgumentoInvalido = 3001;
inline constexpr int kNenhumRegistroAtual = 3021;
inline constexpr int kValorDuplicado = 3022;
inline constexpr int kArquivoBancoNaoEncontrado = 3024;
inline constexpr int kDiscoCheio = 3026;
inline constexpr int kErroDisco = 3043;
inline constexpr int kBancoCorrompido = 3049;
inline constexpr int kSemPermissao = 3051;
inline constexpr int kTabelaNaoEncontrada = 3078;
inline constexpr int kCampoPequenoDemais = 3163;
inline constexpr int kRegistroExcluido = 3167;
inline constexpr int kEmUso = 3045;
inline constexpr int kCancelado = 3059;
inline constexpr int kBancoJaExiste = 3204;
inline constexpr int kBloqueado = 3218;
inline constexpr int kItemNaoEncontrado = 3265;
inline constexpr int kCampoObrigatorio = 3314;
inline constexpr int kOperacaoInvalida = 3219;
inline constexpr int kFormatoNaoReconhecido = 3343;
inline constexpr int kObjetoFechado = 3420;
inline constexpr int kNaoEhIndice = 3800;

// The run-time error that a failed open, read or rename stands for, from its errno: 53 (no such
// file), 58 (exists), 70 (no permission), 57 (input/output), 75 (any other).
int numeroDoErroDoSistema(int codigo);

// The standard description of a number of this catalogue, naming `objeto` (a file, table,
// field or index) where the engine's texts name one; a generic text for an unknown number.
QString descricao(int numero, const QString& objeto = {});

}  // namespace erros
