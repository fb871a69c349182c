/*
 * Turns an errno into a Portuguese reason. It first tries the C library's text under a pt_BR
 * locale when that differs from the C locale's, then the tool's own table, then a generic text
 * with the number. The two locales are made once, on first use, and never freed, so the texts
 * strerror_l returns stay valid.
 */
#include "base/MotivoDoSistema.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <locale.h>

using namespace Qt::StringLiterals;

namespace {

// The locales are made once and live as long as the process: strerror_l's texts point into
// them. A null locale is one this machine lacks.
locale_t localeChamado(const char* nome) { return ::newlocale(LC_ALL_MASK, nome, locale_t{}); }

locale_t portugues() {
  // Two spellings of the same UTF-8 locale name, as systems differ; a null result when neither
  // exists makes daBiblioteca give up.
  static const locale_t local = [] {
    for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8"}) {
      if (const locale_t achado = localeChamado(nome)) return achado;
    }
    return locale_t{};
  }();
  return local;
}

locale_t localeC() {
  // The English reference text daBiblioteca compares against.
  static const locale_t local = localeChamado("C");
  return local;
}

// The C library's text in Portuguese; empty when it only has the English one (no pt_BR locale,
// no catalogue, or LANGUAGE naming another language).
QString daBiblioteca(int codigo) {
  // Without either locale there is nothing to compare, so the table decides.
  if (!portugues() || !localeC()) return {};
  const char* traduzido = ::strerror_l(codigo, portugues());
  // Equal texts mean the library had no translation, and English must not pass for Portuguese, so
  // the tool's table takes over.
  if (std::strcmp(traduzido, ::strerror_l(codigo, localeC())) == 0) return {};
  return QString::fromUtf8(traduzido);
}

// Portuguese texts for common errno values, used when the library gives none; empty for the rest.
QString daFerramenta(int codigo) {
  switch (codigo) {
    case ENOENT:
      return u"arquivo ou pasta inexistente"_s;
    case ENOTDIR:
      return u"um componente do caminho não é uma pasta"_s;
    case EISDIR:
      return u"é uma pasta"_s;
    case EEXIST:
      return u"o arquivo já existe"_s;
    case ENOTEMPTY:
      return u"a pasta não está vazia"_s;
    case EACCES:
      return u"permissão negada"_s;
    case EPERM:
      return u"operação não permitida"_s;
    case EROFS:
      return u"sistema de arquivos somente para leitura"_s;
    case ENOSPC:
      return u"não há espaço livre no dispositivo"_s;
    case EDQUOT:
      return u"cota de disco excedida"_s;
    case EFBIG:
      return u"arquivo grande demais"_s;
    case EIO:
      return u"erro de entrada e saída"_s;
    case EPIPE:
      return u"o leitor do canal já o fechou"_s;
    case EINTR:
      return u"chamada interrompida por um sinal"_s;
    case EBADF:
      return u"descritor de arquivo inválido"_s;
    case EMFILE:
      return u"arquivos abertos demais"_s;
    case ENFILE:
      return u"arquivos abertos demais no sistema"_s;
    case ENOMEM:
      return u"memória insuficiente"_s;
    case ENAMETOOLONG:
      return u"nome de arquivo longo demais"_s;
    case ELOOP:
      return u"links simbólicos demais no caminho"_s;
    case EXDEV:
      return u"o destino está em outro dispositivo"_s;
    case EBUSY:
      return u"dispositivo ou recurso ocupado"_s;
    case EAGAIN:
      return u"recurso temporariamente indisponível"_s;
    case ENXIO:
      return u"dispositivo ou endereço inexistente"_s;
    case ENODEV:
      return u"dispositivo inexistente"_s;
    case EINVAL:
      return u"argumento inválido"_s;
    case ESPIPE:
      return u"o arquivo não permite posicionar a leitura"_s;
    case ETIMEDOUT:
      return u"tempo de conexão esgotado"_s;
    case ECONNREFUSED:
      return u"conexão recusada"_s;
    default:
      return {};
  }
}

}  // namespace

QString motivoDoSistema(int codigo) {
  // A translation the machine has comes before the tool's own wording.
  if (QString texto = daBiblioteca(codigo); !texto.isEmpty()) return texto;
  if (QString texto = daFerramenta(codigo); !texto.isEmpty()) return texto;
  // A code neither source knows, 1234 say, becomes 'erro 1234 do sistema'.
  return u"erro %1 do sistema"_s.arg(codigo);
}
