#include "Perfil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace {

// CSimpleIniA matches sections and keys ignoring case. `ini` is made with multi-line values off,
// so a stored "<<<" is read back as text and never swallows the lines after it.
void carregar(CSimpleIniA& ini, const QString& arquivo) {
  ini.SetSpaces(false);
  QFile arquivoIni(arquivo);
  if (arquivoIni.open(QIODevice::ReadOnly)) {
    const QByteArray dados = arquivoIni.readAll();
    // A file that does not parse reads as an empty one, as a missing file does.
    if (ini.LoadData(dados.constData(), static_cast<size_t>(dados.size())) < 0) ini.Reset();
  }
}

QString primeiraLinha(const QString& valor) {
  const auto quebra =
      std::find_if(valor.cbegin(), valor.cend(), [](QChar c) { return c == u'\n' || c == u'\r'; });
  return valor.left(quebra - valor.cbegin());
}

}  // namespace

int lerPerfil(const QString& secao, const QString& chave, const QString& padrao, QString& valor,
              int tamanho, const QString& arquivo) {
  if (tamanho < 1) {
    valor.clear();
    return 0;
  }
  CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false);
  carregar(ini, arquivo);
  const char* lido =
      ini.GetValue(secao.toLocal8Bit().constData(), chave.toLocal8Bit().constData(), nullptr);
  valor = lido ? QString::fromLocal8Bit(lido) : padrao;
  valor.truncate(tamanho - 1);
  return static_cast<int>(valor.size());
}

bool gravarPerfil(const QString& secao, const QString& chave, const QString& valor,
                  const QString& arquivo) {
  CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false);
  carregar(ini, arquivo);
  if (ini.SetValue(secao.toLocal8Bit().constData(), chave.toLocal8Bit().constData(),
                   primeiraLinha(valor).toLocal8Bit().constData()) < 0) {
    return false;
  }
  std::string texto;
  if (ini.Save(texto) < 0) return false;

  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  // Written aside and renamed over, so a failed write never leaves half a file behind.
  QSaveFile saida(arquivo);
  if (!saida.open(QIODevice::WriteOnly)) return false;
  saida.write(texto.data(), static_cast<qint64>(texto.size()));
  return saida.commit();
}
