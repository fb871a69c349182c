#include "database/sqlite/IdentidadeDoArquivo.h"

#include "base/Erros.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

const QString kLog = u"-wal"_s;
const QString kIndice = u"-shm"_s;

}  // namespace

std::optional<IdentidadeDoArquivo::Id> IdentidadeDoArquivo::de(const QString& caminho) {
  struct stat info {};
  if (::stat(QFile::encodeName(caminho).constData(), &info) != 0) return std::nullopt;
  return Id{info.st_dev, info.st_ino};
}

IdentidadeDoArquivo::IdentidadeDoArquivo(sqlite3* conexao, QString arquivo)
    : arquivo_(std::move(arquivo)),
      banco_(de(arquivo_)),
      log_(de(arquivo_ + kLog)),
      indice_(de(arquivo_ + kIndice)) {
  // SQLite compares the inode it opened with the path's: a file replaced between its open and
  // the look above would be taken for the one opened.
  int movido = 0;
  sqlite3_file_control(conexao, "main", SQLITE_FCNTL_HAS_MOVED, &movido);
  if (movido != 0) banco_.reset();
  exigirMesmoArquivo();
}

bool IdentidadeDoArquivo::mesmoArquivo() const { return banco_ && de(arquivo_) == banco_; }

Erro IdentidadeDoArquivo::erroDeSubstituicao() const {
  return Erro::comDetalhe(erros::kErroDisco,
                          u"o arquivo neste caminho não é mais o que foi aberto (foi substituído, "
                          u"movido ou apagado durante o uso); nada mais foi gravado, e o arquivo "
                          u"que está lá agora não foi tocado"_s,
                          arquivo_);
}

void IdentidadeDoArquivo::fecharLongeDoNovo(Conexao& conexao) const {
  if (!conexao) return;
  sqlite3* db = conexao.get();
  // The file the connection has open is the old one: the checkpoint writes there, through the
  // connection's own descriptor. Whatever it cannot copy now stays out of the new file.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  conexao.reset();
  for (const auto& [sufixo, id] : {std::pair{kLog, log_}, std::pair{kIndice, indice_}}) {
    if (id && de(arquivo_ + sufixo) == id)
      ::unlink(QFile::encodeName(arquivo_ + sufixo).constData());
  }
}

}  // namespace sqlite
