// The probe thread: identifies the printer once on its own thread and reports on the window
// thread. It never frees itself; its owner stops it (ask, wait) before using the link.
#pragma once

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "kl500_protocol.h"

class ThreadTestaImpr final : public QObject {
  Q_OBJECT

 public:
  // `found` is the window's found flag, set or cleared by the probe.
  ThreadTestaImpr(firmsend::Link& link, std::shared_ptr<firmsend::Sleeper> sleeper,
                  std::atomic<bool>& found, QObject* parent = nullptr);
  ~ThreadTestaImpr() override;

  // Starts the probe; connect to the signals first, or a quick answer is lost. Once only.
  void start();

  // Asks the probe to end and waits for it.
  void stop();

 signals:
  // Queued to the window thread; not emitted for a probe that was stopped.
  void printerFound(QString version, QByteArray identification);
  void printerMissing();

 private:
  firmsend::Link& link_;
  std::shared_ptr<firmsend::Sleeper> sleeper_;
  std::atomic<bool>& found_;
  std::jthread thread_;
};
