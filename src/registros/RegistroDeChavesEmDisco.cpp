#include "registros/RegistroDeChaves.h"

#include "sqlite/Conexao.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace sqlite {

namespace {

// The key as memory and the file hold it: each UTF-16 code unit as UTF-8 would write it (a
// surrogate too, on its own), so that keys of ASCII take one byte a letter. Any code unit
// gives bytes no other gives, and no code unit's bytes begin another's: two keys are equal
// exactly when their bytes are.
void codificar(QStringView chave, std::string& bytes) {
  bytes.resize(static_cast<size_t>(chave.size()) * 3);
  char* fim = bytes.data();
  for (const QChar letra : chave) {
    const char16_t c = letra.unicode();
    if (c < 0x80) {
      *fim++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *fim++ = static_cast<char>(0xc0 | (c >> 6));
      *fim++ = static_cast<char>(0x80 | (c & 0x3f));
    } else {
      *fim++ = static_cast<char>(0xe0 | (c >> 12));
      *fim++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      *fim++ = static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  bytes.resize(static_cast<size_t>(fim - bytes.data()));
}

// A 64-bit hash of the key's bytes, the same on every platform: each 8 bytes mixed in by steps
// that lose nothing (two keys of one size that differ in one word never collide), then
// murmur3's finaliser, so that every bit of the result depends on every bit of the key.
uint64_t espalhar(std::string_view bytes) {
  constexpr uint64_t kMultiplicador = 0x9e3779b97f4a7c15;
  uint64_t h = bytes.size() * kMultiplicador;
  const auto misturar = [&h](uint64_t palavra) {
    h = (h ^ palavra) * kMultiplicador;
    h ^= h >> 29;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t palavra;
    std::memcpy(&palavra, bytes.data() + i, 8);
    misturar(palavra);
  }
  if (i < bytes.size()) {
    uint64_t palavra = 0;
    std::memcpy(&palavra, bytes.data() + i, bytes.size() - i);
    misturar(palavra);
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccd;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53;
  h ^= h >> 33;
  return h;
}

// Which keys may have been met: a key with any of its bits clear never was. Bloom's filter,
// the bits of a key all in one block of 512 (one cache line), so that a look costs one miss.
class FiltroDePresenca {
 public:
  explicit FiltroDePresenca(int log2Bits)
      : palavras_(size_t{1} << (std::clamp(log2Bits, 9, 32) - 6)),
        mascaraDoBloco_((palavras_.size() / kPalavrasPorBloco) - 1) {}

  // Sets the bits of `hash`; true when all were set already (the key may have been met).
  bool marcar(uint64_t hash) {
    // The block from the bits above the three positions, which take bits 0 to 26.
    uint64_t* bloco = &palavras_[((hash >> 27) & mascaraDoBloco_) * kPalavrasPorBloco];
    bool todos = true;
    for (int i = 0; i < 3; ++i) {
      const unsigned posicao = (hash >> (9 * i)) & 511;
      const uint64_t bit = uint64_t{1} << (posicao & 63);
      uint64_t& palavra = bloco[posicao >> 6];
      todos = todos && (palavra & bit) != 0;
      palavra |= bit;
    }
    return todos;
  }

 private:
  static constexpr size_t kPalavrasPorBloco = 8;
  std::vector<uint64_t> palavras_;
  uint64_t mascaraDoBloco_;
};

// A key and its sighting, as a leaf of the file holds them.
struct Vista {
  std::string_view chave;
  RegistroDeChaves::Visto visto;
};

// A leaf is its keys in order, each entry the key's size (4 bytes), its bytes, then the list
// (4), the line (4), the price (8), what the key held before (1) and that price (8), in this
// machine's byte order: the file is this run's alone.
constexpr size_t kBytesFixosPorEntrada = 29;

void acrescentarEntrada(std::string& folha, const Vista& vista) {
  const auto tamanho = static_cast<uint32_t>(vista.chave.size());
  const int64_t preco = vista.visto.preco.dezMilesimos();
  folha.append(reinterpret_cast<const char*>(&tamanho), 4);
  folha.append(vista.chave);
  folha.append(reinterpret_cast<const char*>(&vista.visto.arquivo), 4);
  folha.append(reinterpret_cast<const char*>(&vista.visto.linha), 4);
  folha.append(reinterpret_cast<const char*>(&preco), 8);
  const auto antes = static_cast<char>(vista.visto.antes);
  const int64_t precoAntes = vista.visto.precoAntes.dezMilesimos();
  folha.push_back(antes);
  folha.append(reinterpret_cast<const char*>(&precoAntes), 8);
}

// The entries of a leaf, one at a time.
class LeitorDeFolha {
 public:
  explicit LeitorDeFolha(std::string_view folha) : folha_(folha) {}

  // The next entry into `vista`; false at the end (or where the leaf ends mid-entry).
  bool proxima(Vista& vista) {
    const size_t restam = folha_.size() - posicao_;
    if (restam < kBytesFixosPorEntrada) return false;
    uint32_t tamanho = 0;
    std::memcpy(&tamanho, folha_.data() + posicao_, 4);
    if (restam - kBytesFixosPorEntrada < tamanho) return false;
    vista.chave = folha_.substr(posicao_ + 4, tamanho);
    const char* resto = folha_.data() + posicao_ + 4 + vista.chave.size();
    int64_t preco = 0;
    std::memcpy(&vista.visto.arquivo, resto, 4);
    std::memcpy(&vista.visto.linha, resto + 4, 4);
    std::memcpy(&preco, resto + 8, 8);
    vista.visto.preco = Moeda::deDezMilesimos(preco);
    vista.visto.antes = static_cast<RegistroDeChaves::Visto::Antes>(resto[16]);
    int64_t precoAntes = 0;
    std::memcpy(&precoAntes, resto + 17, 8);
    vista.visto.precoAntes = Moeda::deDezMilesimos(precoAntes);
    posicao_ += kBytesFixosPorEntrada + vista.chave.size();
    return true;
  }

 private:
  std::string_view folha_;
  size_t posicao_ = 0;
};

// Over a private scratch database, in one transaction that is never committed: nothing in it
// outlives the run. A key comes again mostly soon after it was met (within its finish), so the
// newest keys stay in memory, where a repeat is answered. When they fill it they go to the
// file together, in order, into leaves of a few kilobytes that never overlap (each holds the
// keys from its first up to the next leaf's first): one row per leaf instead of one per key,
// and each leaf written once per flush.
class RegistroDeChavesEmDisco final : public RegistroDeChaves {
 public:
  explicit RegistroDeChavesEmDisco(const Limites& limites)
      : filtro_(limites.log2BitsDoFiltro),
        maximo_(static_cast<size_t>(std::max(limites.chavesNaMemoria, 1))),
        // Room for keys of 64 bytes on average; longer ones fill it before the count does.
        maximoDeBytes_(maximo_ * 64),
        // Pages that hold a whole leaf, which would otherwise spill into overflow pages.
        conexao_(abrirRascunho(u"PRAGMA page_size = 16384; PRAGMA cache_size = -2048; "
                               u"CREATE TABLE folhas (primeira BLOB PRIMARY KEY, entradas BLOB) "
                               u"WITHOUT ROWID; BEGIN;"_s,
                               kNome)) {
    bytes_.reserve(maximoDeBytes_);
    entradas_.reserve(maximo_);
    size_t posicoes = 2;
    while (posicoes < 2 * maximo_) posicoes *= 2;
    posicoes_.assign(posicoes, 0);
    sqlite3* c = conexao_.get();
    folhaDe_ = preparar(c,
                        u"SELECT primeira, entradas FROM folhas WHERE primeira <= ?1 "
                        u"ORDER BY primeira DESC LIMIT 1"_s,
                        kNome);
    seguinte_ = preparar(c,
                         u"SELECT primeira FROM folhas WHERE primeira > ?1 "
                         u"ORDER BY primeira LIMIT 1"_s,
                         kNome);
    trocar_ = preparar(c, u"UPDATE folhas SET entradas = ?2 WHERE primeira = ?1"_s, kNome);
    incluir_ = preparar(c, u"INSERT INTO folhas VALUES (?1, ?2)"_s, kNome);
  }

  std::optional<Visto> registrar(QStringView chave, const Visto& visto) override {
    codificar(chave, chave_);
    const uint64_t hash = espalhar(chave_);
    // A repeat, mostly of a key met shortly before, is answered by memory, without the filter
    // (a miss of the processor's cache per look).
    if (Entrada* entrada = achar(hash)) {
      const Visto anterior = entrada->visto;
      entrada->visto = comOAntesDe(visto, anterior);
      return anterior;
    }
    // A key the filter has not seen, the common case, is new: the file does not hold it either.
    if (!filtro_.marcar(hash)) {
      guardar(hash, visto);
      return std::nullopt;
    }
    // Memory holds it no more, or the filter was wrong: the file tells. The new sighting goes
    // to memory, and replaces the file's when memory is written.
    std::optional<Visto> anterior = lerDoArquivo();
    guardar(hash, anterior ? comOAntesDe(visto, *anterior) : visto);
    return anterior;
  }

 private:
  static Visto comOAntesDe(Visto visto, const Visto& primeiro) {
    visto.antes = primeiro.antes;
    visto.precoAntes = primeiro.precoAntes;
    return visto;
  }

  // A key in memory: its bytes are bytes_[inicio, inicio + tamanho).
  struct Entrada {
    uint64_t hash;
    size_t inicio;
    size_t tamanho;
    Visto visto;
  };

  // About the size of a leaf: tens of keys, and within a page of the file.
  static constexpr size_t kBytesPorFolha = 4000;

  std::string_view bytes(const Entrada& entrada) const {
    return std::string_view(bytes_.data() + entrada.inicio, entrada.tamanho);
  }

  // The entry of chave_ in memory, if there; its slot is found by linear probing from `hash`'s.
  Entrada* achar(uint64_t hash) {
    const size_t mascara = posicoes_.size() - 1;
    for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
      const uint32_t posicao = posicoes_[i];
      if (posicao == 0) return nullptr;
      Entrada& entrada = entradas_[posicao - 1];
      if (entrada.hash == hash && bytes(entrada) == chave_) return &entrada;
    }
  }

  // Puts chave_, which memory does not hold, in memory; writes memory to the file first when
  // it is full.
  void guardar(uint64_t hash, const Visto& visto) {
    if (entradas_.size() == maximo_ || bytes_.size() + chave_.size() > maximoDeBytes_) {
      descarregar();
    }
    entradas_.push_back({hash, bytes_.size(), chave_.size(), visto});
    bytes_.append(chave_);
    const size_t mascara = posicoes_.size() - 1;
    size_t i = hash & mascara;
    while (posicoes_[i] != 0) i = (i + 1) & mascara;
    posicoes_[i] = static_cast<uint32_t>(entradas_.size());
  }

  // Writes every key in memory into the leaves it falls in, and empties memory. The keys go in
  // the file's order of blobs, which std::string_view's comparison is: bytes unsigned, a
  // prefix first.
  void descarregar() {
    std::sort(entradas_.begin(), entradas_.end(),
              [this](const Entrada& a, const Entrada& b) { return bytes(a) < bytes(b); });
    for (size_t i = 0; i < entradas_.size();) {
      const std::string_view chave = bytes(entradas_[i]);
      const bool temFolha = lerFolha(folhaDe_.get(), chave, &primeira_, &folha_);
      // The next leaf's first key bounds what goes into this one.
      const bool temSeguinte = lerFolha(seguinte_.get(), chave, &primeiraSeguinte_, nullptr);
      size_t fim = i + 1;
      while (fim < entradas_.size() &&
             (!temSeguinte || bytes(entradas_[fim]) < primeiraSeguinte_)) {
        ++fim;
      }
      juntar(temFolha, i, fim);
      i = fim;
    }
    entradas_.clear();
    bytes_.clear();
    std::fill(posicoes_.begin(), posicoes_.end(), 0);
  }

  // Merges entradas_[inicio, fim) into the leaf read last (when `temFolha`), the newer
  // sighting of a key both hold kept, and writes the result back as leaves of about equal
  // size.
  void juntar(bool temFolha, size_t inicio, size_t fim) {
    juntas_.clear();
    LeitorDeFolha leitor(temFolha ? std::string_view(folha_) : std::string_view());
    Vista antiga;
    bool haAntiga = leitor.proxima(antiga);
    size_t total = 0;
    while (haAntiga || inicio < fim) {
      const bool nova = inicio < fim && (!haAntiga || bytes(entradas_[inicio]) <= antiga.chave);
      if (nova) {
        const Entrada& entrada = entradas_[inicio++];
        if (haAntiga && bytes(entrada) == antiga.chave) haAntiga = leitor.proxima(antiga);
        juntas_.push_back({bytes(entrada), entrada.visto});
      } else {
        juntas_.push_back(antiga);
        haAntiga = leitor.proxima(antiga);
      }
      total += kBytesFixosPorEntrada + juntas_.back().chave.size();
    }
    const size_t folhas = (total + kBytesPorFolha - 1) / kBytesPorFolha;
    const size_t porFolha = (total + folhas - 1) / folhas;
    // The first leaf written replaces the one read, whose first key it keeps: the new keys
    // come after that one. The others are new rows.
    bool substituir = temFolha;
    for (size_t i = 0; i < juntas_.size(); substituir = false) {
      const std::string_view primeira = substituir ? std::string_view(primeira_) : juntas_[i].chave;
      saida_.clear();
      do {
        acrescentarEntrada(saida_, juntas_[i++]);
      } while (i < juntas_.size() && saida_.size() < porFolha);
      sqlite3_stmt* instrucao = substituir ? trocar_.get() : incluir_.get();
      vincularBytes(instrucao, 1, primeira);
      vincularBytes(instrucao, 2, saida_);
      passo(instrucao);
      sqlite3_reset(instrucao);
    }
  }

  // Steps `consulta` with `chave` bound as ?1: on a row, copies its first column into
  // `primeira` and its second, when `entradas` is given, into `entradas`. False on none.
  bool lerFolha(sqlite3_stmt* consulta, std::string_view chave, std::string* primeira,
                std::string* entradas) {
    vincularBytes(consulta, 1, chave);
    const bool achou = passo(consulta);
    if (achou) {
      primeira->assign(coluna(consulta, 0));
      if (entradas) entradas->assign(coluna(consulta, 1));
    }
    sqlite3_reset(consulta);
    return achou;
  }

  // What the file holds of chave_.
  std::optional<Visto> lerDoArquivo() {
    sqlite3_stmt* consulta = folhaDe_.get();
    vincularBytes(consulta, 1, chave_);
    std::optional<Visto> visto;
    if (passo(consulta)) {
      LeitorDeFolha leitor(coluna(consulta, 1));
      Vista vista;
      while (leitor.proxima(vista) && vista.chave <= chave_) {
        if (vista.chave == chave_) {
          visto = vista.visto;
          break;
        }
      }
    }
    sqlite3_reset(consulta);
    return visto;
  }

  // Steps `instrucao`: true on a row, false when done; throws on an error (and resets it).
  bool passo(sqlite3_stmt* instrucao) {
    const int rc = sqlite3_step(instrucao);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_reset(instrucao);
      check(conexao_.get(), rc, kNome);
    }
    return rc == SQLITE_ROW;
  }

  static std::string_view coluna(sqlite3_stmt* consulta, int indice) {
    const void* dados = sqlite3_column_blob(consulta, indice);
    return dados ? std::string_view(static_cast<const char*>(dados),
                                    static_cast<size_t>(sqlite3_column_bytes(consulta, indice)))
                 : std::string_view();
  }

  // Binds bytes without copying them. Empty bytes bind as an empty blob, never as NULL, which
  // would match nothing.
  void vincularBytes(sqlite3_stmt* instrucao, int posicao, std::string_view bytes) {
    static constexpr char kVazio[] = "";
    check(conexao_.get(),
          sqlite3_bind_blob(instrucao, posicao, bytes.empty() ? kVazio : bytes.data(),
                            static_cast<int>(bytes.size()), SQLITE_STATIC),
          kNome);
  }

  const QString kNome = u"registro de chaves"_s;
  FiltroDePresenca filtro_;
  size_t maximo_;
  size_t maximoDeBytes_;
  std::string chave_;               // the key being registered, coded
  std::string bytes_;               // the keys in memory, one after another
  std::vector<Entrada> entradas_;   // in the order met, until written
  std::vector<uint32_t> posicoes_;  // 1 + the entry's index, 0 for none; at most half full
  // What a flush works on, kept from one to the next: a leaf read, its first key, the next
  // leaf's, the merged entries and a leaf being written.
  std::string folha_;
  std::string primeira_;
  std::string primeiraSeguinte_;
  std::vector<Vista> juntas_;
  std::string saida_;
  Conexao conexao_;
  Instrucao folhaDe_;
  Instrucao seguinte_;
  Instrucao trocar_;
  Instrucao incluir_;
};

}  // namespace

}  // namespace sqlite

std::unique_ptr<RegistroDeChaves> novoRegistroDeChaves(const RegistroDeChaves::Limites& limites) {
  return std::make_unique<sqlite::RegistroDeChavesEmDisco>(limites);
}
