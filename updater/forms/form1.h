// Form1: the updater's one window, a picture, while the update sequence runs on a background task
// whose messages are shown here, modally, on the window thread.
#pragma once

#include <QWidget>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "update_sequence.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TForm1;
}
QT_END_NAMESPACE

namespace tavrino::updater {

inline constexpr const char* kApplicationTitle = "Update | Tavrino | Loja Conectada";

// Hands work from the background task to the window thread until the window goes away.
class WindowGate {
 public:
  // Queues fn on the window thread; false once closed.
  bool post(std::function<void()> fn);
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  bool closed_ = false;
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // FormCreate starts the sequence at once; the window quits the application when it is done.
  TForm1(UpdaterPaths paths, UpdateServices& services, QWidget* parent = nullptr);
  ~TForm1() override;

  bool task_running() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();

  std::unique_ptr<Ui::TForm1> ui;
  UpdaterPaths paths_;
  UpdateServices& services_;
  std::shared_ptr<WindowGate> gate_;
  std::shared_ptr<std::atomic<bool>> running_;
  std::thread task_;
};

}  // namespace tavrino::updater
