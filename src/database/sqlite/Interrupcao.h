#pragma once

#include <functional>

namespace sqlite {

// A database's way of stopping a long statement (Database::definirInterrupcao), asked from
// inside the engine. A recordset holds it off while it writes again entries the engine undid
// under it: those were written once already, and stopping them again would lose them.
class Interrupcao {
 public:
  void definir(std::function<bool()> parar) { parar_ = std::move(parar); }
  bool pedida() const { return suspensa_ == 0 && parar_ && parar_(); }

  class Suspensao {
   public:
    explicit Suspensao(Interrupcao* interrupcao) : interrupcao_(interrupcao) {
      if (interrupcao_) ++interrupcao_->suspensa_;
    }
    ~Suspensao() {
      if (interrupcao_) --interrupcao_->suspensa_;
    }
    Suspensao(const Suspensao&) = delete;
    Suspensao& operator=(const Suspensao&) = delete;

   private:
    Interrupcao* interrupcao_;
  };

 private:
  std::function<bool()> parar_;
  int suspensa_ = 0;
};

}  // namespace sqlite
