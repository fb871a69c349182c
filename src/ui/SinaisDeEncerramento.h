#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal, so that a session's end, a kill or Ctrl+C
// closes the window as its close box does (folders stored, an import stopped) instead of
// ending the process where it stands. The handler only writes a byte to a socket; the event
// loop does the rest. While an instance lives it owns those signals; the previous handlers come
// back when it is destroyed. One instance at a time.
class SinaisDeEncerramento final : public QObject {
  Q_OBJECT

 public:
  explicit SinaisDeEncerramento(QObject* parent = nullptr);
  ~SinaisDeEncerramento() override;
  SinaisDeEncerramento(const SinaisDeEncerramento&) = delete;
  SinaisDeEncerramento& operator=(const SinaisDeEncerramento&) = delete;

 signals:
  void recebido(int sinal);

 private:
  void ler();

  int par_[2] = {-1, -1};
  QSocketNotifier* notificador_ = nullptr;
  struct sigaction anteriores_[3] = {};
};
