// The uploader's one window, fmMain: finds the printer on its USB port or over Ethernet, shows the
// version it reports, and on the user's confirmation carries the built-in image to it.
#pragma once

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ThreadTestaImpr.h"
#include "firmsend_settings.h"
#include "firmware_image.h"
#include "link.h"
#include "update_flow.h"

namespace Ui {
class TfmMain;
}

// What the window works with; main() supplies the real ones, tests their own.
struct FirmSendServices {
  std::function<std::vector<std::string>()> find_ports;
  std::function<std::unique_ptr<firmsend::Link>(const std::string& port, int& error)> open_serial;
  std::function<std::unique_ptr<firmsend::Link>(const std::string& host, uint16_t port,
                                                std::string& error)>
      connect_tcp;
  std::shared_ptr<firmsend::Sleeper> sleeper;
  std::shared_ptr<firmsend::Dialogs> dialogs;  // null: message boxes
  const firmsend::FirmwareImage* image = nullptr;
  firmsend::UpdateSettings update;
  std::function<void()> quit;   // ends the program
  std::string default_address;  // shown in edAddress
};

// The real services: the machine's ports, serial and TCP links, the system clock, with the
// settings of FirmSend.ini.
FirmSendServices default_services();
FirmSendServices default_services(const FirmSendSettings& settings);

class TfmMain final : public QWidget, private firmsend::UpdateView {
  Q_OBJECT

 public:
  explicit TfmMain(FirmSendServices services, QWidget* parent = nullptr);
  ~TfmMain() override;  // FormDestroy

  bool printerFound() const { return found_; }
  bool busy() const { return busy_; }

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow
  void closeEvent(QCloseEvent* e) override;

 private slots:
  void cbPortaChange(int index);
  void btConectarClick();
  void btEnviarClick();
  void TimerNoImprTimer();

 private:
  void ClientSocket1Connect();
  void startProbe();
  void onPrinterFound(const QString& version, const QByteArray& identification);
  void onPrinterMissing();
  void closeLink();
  void error_box(const QString& text);

  // The window's part of the update.
  void stop_probe() override;
  void enter_busy() override;
  void show_progress(size_t maximum) override;
  void set_progress(size_t index) override;
  void hide_progress() override;
  void quit() override;

  std::unique_ptr<Ui::TfmMain> ui;
  FirmSendServices services_;
  QTimer TimerNoImpr;
  std::unique_ptr<firmsend::Link> link_;  // the serial port, or ClientSocket1 once connected
  bool tcp_ = false;
  std::unique_ptr<ThreadTestaImpr> probe_;
  unsigned probe_generation_ = 0;
  std::atomic<bool> found_{false};
  firmsend::PrinterInfo printer_;
  bool busy_ = false;
};
