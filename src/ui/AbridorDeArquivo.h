#pragma once

#include <QString>

// Opens a local file in the desktop's program for it (the user guide in a browser or text
// viewer). The desktop tool asks the desktop; tests record the path, so no test opens a program.
class AbridorDeArquivo {
 public:
  virtual ~AbridorDeArquivo() = default;
  // False when the desktop has no program for it.
  virtual bool abrir(const QString& caminho) = 0;
};

class AbridorDeArquivoQt final : public AbridorDeArquivo {
 public:
  bool abrir(const QString& caminho) override;
};
