#pragma once

#include "ui/AbridorDeArquivo.h"
#include "ui/Mensageiro.h"
#include "ui/SeletorDePasta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Records the messages and beeps instead of showing a dialog.
class MensageiroFalso final : public Mensageiro {
 public:
  struct Mensagem {
    QString texto;
    IconeDaMensagem icone;
    bool operator==(const Mensagem&) const = default;
  };

  void mostrar(QWidget* dono, const QString& texto, IconeDaMensagem icone) override {
    donos.append(dono);
    mensagens.append({texto, icone});
    if (aoMostrar) aoMostrar();
  }
  // Records the question, answers with `resposta` (Não when unset).
  bool perguntar(QWidget* dono, const QString& texto) override {
    donos.append(dono);
    perguntas.append(texto);
    return resposta && resposta();
  }
  void bipe() override { ++bipes; }

  QList<Mensagem> mensagens;
  QStringList perguntas;
  std::function<bool()> resposta;
  QList<QWidget*> donos;
  int bipes = 0;
  // Runs while the message would be on screen, to look at the window at that moment.
  std::function<void()> aoMostrar;
};

// Answers the folder chooser at once with `resposta`, or throws what `resposta` throws.
class SeletorFalso final : public SeletorDePasta {
 public:
  QString escolher(QWidget* dono, const QString& titulo, const QString& inicio) override {
    ++chamadas;
    donoRecebido = dono;
    tituloRecebido = titulo;
    inicioRecebido = inicio;
    return resposta ? resposta() : QString();
  }

  std::function<QString()> resposta;
  int chamadas = 0;
  QWidget* donoRecebido = nullptr;
  QString tituloRecebido;
  QString inicioRecebido;
};

// Records the files it is asked to open instead of opening them.
class AbridorFalso final : public AbridorDeArquivo {
 public:
  bool abrir(const QString& caminho) override {
    abertos.append(caminho);
    return true;
  }
  QStringList abertos;
};
