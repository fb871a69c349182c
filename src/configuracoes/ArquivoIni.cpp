#include "configuracoes/ArquivoIni.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kMarcaUtf8("\xEF\xBB\xBF");

bool espaco(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

QByteArrayView aparar(QByteArrayView texto) {
  while (!texto.isEmpty() && espaco(texto.front())) texto = texto.sliced(1);
  while (!texto.isEmpty() && espaco(texto.back())) texto.chop(1);
  return texto;
}

// One line of the file as offsets into its bytes: [inicio, fimTexto) the text,
// [fimTexto, fim) the line end, empty only on a last line that has none.
struct Linha {
  qsizetype inicio = 0;
  qsizetype fimTexto = 0;
  qsizetype fim = 0;
};

QList<Linha> dividir(QByteArrayView bytes) {
  QList<Linha> linhas;
  // The byte order mark belongs to no line: the first section header comes after it.
  qsizetype i = bytes.startsWith(kMarcaUtf8) ? kMarcaUtf8.size() : 0;
  while (i < bytes.size()) {
    Linha linha{i, i, i};
    while (linha.fimTexto < bytes.size() && bytes[linha.fimTexto] != '\n' &&
           bytes[linha.fimTexto] != '\r') {
      ++linha.fimTexto;
    }
    linha.fim = linha.fimTexto;
    if (linha.fim < bytes.size()) {
      const bool crlf =
          bytes[linha.fim] == '\r' && linha.fim + 1 < bytes.size() && bytes[linha.fim + 1] == '\n';
      linha.fim += crlf ? 2 : 1;
    }
    linhas.append(linha);
    i = linha.fim;
  }
  return linhas;
}

enum class Tipo { Outra, Branca, Secao, Chave };

struct Analise {
  Tipo tipo = Tipo::Outra;
  QByteArrayView nome;
  // The value's bytes without the spaces around them, as offsets into the file.
  qsizetype inicioValor = 0;
  qsizetype fimValor = 0;
};

Analise analisar(QByteArrayView bytes, const Linha& linha) {
  const QByteArrayView texto = bytes.sliced(linha.inicio, linha.fimTexto - linha.inicio);
  const QByteArrayView aparado = aparar(texto);
  if (aparado.isEmpty()) return {Tipo::Branca, {}, 0, 0};
  if (aparado.front() == ';' || aparado.front() == '#') return {};
  if (aparado.front() == '[') {
    const qsizetype fecho = aparado.indexOf(']');
    if (fecho < 0) return {};
    return {Tipo::Secao, aparar(aparado.sliced(1, fecho - 1)), 0, 0};
  }
  const qsizetype igual = texto.indexOf('=');
  if (igual < 0) return {};
  const QByteArrayView nome = aparar(texto.first(igual));
  if (nome.isEmpty()) return {};
  qsizetype inicio = linha.inicio + igual + 1;
  qsizetype fim = linha.fimTexto;
  while (inicio < fim && espaco(bytes[inicio])) ++inicio;
  while (fim > inicio && espaco(bytes[fim - 1])) --fim;
  return {Tipo::Chave, nome, inicio, fim};
}

bool ehUtf8(QByteArrayView bytes) {
  // Stateless: a sequence cut by the end of the file is an error here, not a wait for bytes
  // that never come; a file ending so is no UTF-8 and stays so once a line is added to it.
  QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString texto = decodificador(bytes);
  return !decodificador.hasError();
}

QStringDecoder decodificadorDe(Codificacao codificacao) {
  return codificacao == Codificacao::Utf8 ? QStringDecoder(QStringConverter::Utf8)
                                          : QStringDecoder("windows-1252");
}

QString decodificar(QByteArrayView bytes, Codificacao codificacao) {
  QStringDecoder decodificador = decodificadorDe(codificacao);
  return decodificador(bytes);
}

QByteArray codificar(const QString& texto, Codificacao codificacao) {
  if (codificacao == Codificacao::Utf8) return texto.toUtf8();
  QStringEncoder codificador("windows-1252");
  return codificador(texto);
}

// A name asked for: its bytes as they go into the file, and its text to compare with.
struct Nome {
  Nome(const QString& nome, Codificacao deArquivo)
      : bytes(aparar(codificar(nome, deArquivo)).toByteArray()),
        texto(decodificar(bytes, deArquivo)),
        codificacao(deArquivo) {}
  QByteArray bytes;
  QString texto;
  Codificacao codificacao;
};

// A name of the file that does not decode matches only the same bytes: read as replacement
// characters, two different names would pass for one.
bool mesmoNome(QByteArrayView doArquivo, const Nome& pedido) {
  if (doArquivo == pedido.bytes) return true;
  QStringDecoder decodificador = decodificadorDe(pedido.codificacao);
  const QString texto = decodificador(doArquivo);
  return !decodificador.hasError() &&
         QString::compare(texto, pedido.texto, Qt::CaseInsensitive) == 0;
}

// Where a key is: the line of the first section of the name, the last non-blank line of that
// section, and the key's line and value. -1 for what is not there.
struct Local {
  qsizetype secao = -1;
  qsizetype ultimaCheia = -1;
  qsizetype chave = -1;
  Analise valor;
};

Local localizar(QByteArrayView bytes, const QList<Linha>& linhas, const Nome& secao,
                const Nome& chave) {
  Local local;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const Analise analise = analisar(bytes, linhas[i]);
    if (analise.tipo == Tipo::Secao) {
      if (local.secao >= 0) break;
      if (mesmoNome(analise.nome, secao)) local.secao = local.ultimaCheia = i;
    } else if (local.secao >= 0) {
      if (analise.tipo != Tipo::Branca) local.ultimaCheia = i;
      if (analise.tipo == Tipo::Chave && mesmoNome(analise.nome, chave)) {
        local.chave = i;
        local.valor = analise;
        break;
      }
    }
  }
  return local;
}

// The line end most lines of the file have; LF for a file without any, or on a tie with LF.
QByteArray fimDominante(QByteArrayView bytes, const QList<Linha>& linhas) {
  int lf = 0;
  int crlf = 0;
  int cr = 0;
  for (const Linha& linha : linhas) {
    const QByteArrayView fim = bytes.sliced(linha.fimTexto, linha.fim - linha.fimTexto);
    if (fim == "\r\n") {
      ++crlf;
    } else if (fim == "\n") {
      ++lf;
    } else if (fim == "\r") {
      ++cr;
    }
  }
  if (crlf > lf && crlf >= cr) return "\r\n"_ba;
  if (cr > lf && cr > crlf) return "\r"_ba;
  return "\n"_ba;
}

bool contemAlgum(QByteArrayView texto, QByteArrayView proibidos) {
  return std::any_of(texto.begin(), texto.end(), [&](char c) { return proibidos.contains(c); });
}

// Names that, written into their line, would read back as another name or as another line.
bool secaoGravavel(const QByteArray& nome) {
  return !contemAlgum(nome, QByteArrayView("\r\n\0]", 4));
}

bool chaveGravavel(const QByteArray& nome) {
  return !nome.isEmpty() && !contemAlgum(nome, QByteArrayView("\r\n\0=", 4)) &&
         !QByteArrayView("[;#").contains(nome.front());
}

QByteArray umaLinha(const QString& valor, Codificacao codificacao) {
  const auto quebra = std::find_if(valor.cbegin(), valor.cend(),
                                   [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\0'; });
  return codificar(valor.left(quebra - valor.cbegin()), codificacao);
}

}  // namespace

ArquivoIni::ArquivoIni(QByteArray bytes)
    : bytes_(std::move(bytes)),
      codificacao_(ehUtf8(bytes_) ? Codificacao::Utf8 : Codificacao::Windows1252) {}

bool ArquivoIni::legivel() const {
  return !bytes_.contains('\0') && !bytes_.startsWith("\xFF\xFE") && !bytes_.startsWith("\xFE\xFF");
}

std::optional<QString> ArquivoIni::valor(const QString& secao, const QString& chave) const {
  if (!legivel()) return std::nullopt;
  const Local local =
      localizar(bytes_, dividir(bytes_), Nome(secao, codificacao_), Nome(chave, codificacao_));
  if (local.chave < 0) return std::nullopt;
  return decodificar(QByteArrayView(bytes_).sliced(local.valor.inicioValor,
                                                   local.valor.fimValor - local.valor.inicioValor),
                     codificacao_);
}

bool ArquivoIni::cabe(const QString& texto, Codificacao codificacao) {
  if (codificacao == Codificacao::Utf8) return true;
  // Back and forth: a character the code page lacks comes back as another one.
  return decodificar(codificar(texto, codificacao), codificacao) == texto;
}

bool ArquivoIni::definir(const QString& secao, const QString& chave, const QString& valor) {
  if (!cabe(secao) || !cabe(chave) || !cabe(valor)) return false;
  const Nome nomeSecao(secao, codificacao_);
  const Nome nomeChave(chave, codificacao_);
  if (!legivel() || !secaoGravavel(nomeSecao.bytes) || !chaveGravavel(nomeChave.bytes)) {
    return false;
  }
  const QByteArray bytesValor = umaLinha(valor, codificacao_);
  const QList<Linha> linhas = dividir(bytes_);
  const Local local = localizar(bytes_, linhas, nomeSecao, nomeChave);
  if (local.chave >= 0) {
    bytes_.replace(local.valor.inicioValor, local.valor.fimValor - local.valor.inicioValor,
                   bytesValor);
    return true;
  }

  const QByteArray fim = fimDominante(bytes_, linhas);
  QByteArray novas;
  qsizetype posicao = bytes_.size();
  const Linha* anterior = linhas.isEmpty() ? nullptr : &linhas.back();
  if (local.secao >= 0) {
    anterior = &linhas[local.ultimaCheia];
    posicao = anterior->fim;
  }
  // A last line without a line end gets one, or the new line would join it.
  if (anterior && anterior->fim == anterior->fimTexto) novas += fim;
  if (local.secao < 0) novas += '[' + nomeSecao.bytes + ']' + fim;
  // A lone CR just before a blank LF line would read as one CR LF and swallow that line.
  const bool antesDeLf = posicao < bytes_.size() && bytes_[posicao] == '\n';
  novas += nomeChave.bytes + '=' + bytesValor + (fim == "\r" && antesDeLf ? "\r\n"_ba : fim);
  bytes_.insert(posicao, novas);
  return true;
}

QList<std::pair<QString, QString>> ArquivoIni::chaves() const {
  QList<std::pair<QString, QString>> chaves;
  std::optional<QString> secao;
  for (const Linha& linha : dividir(bytes_)) {
    const Analise analise = analisar(bytes_, linha);
    if (analise.tipo == Tipo::Secao) {
      secao = decodificar(analise.nome, codificacao_);
    } else if (analise.tipo == Tipo::Chave && secao) {
      chaves.append({*secao, decodificar(analise.nome, codificacao_)});
    }
  }
  return chaves;
}
