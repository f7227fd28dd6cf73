// The firmware group's "Atualizar": a single image (VT-7100 LX, VT-5600 LX) or a file set from a
// zip archive (VT-7300 LX), sent on a worker thread while the window polls its progress, then the
// result box and the reconnect. The window answers through FirmwareView.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "clock.h"
#include "dialogs.h"
#include "firmware_update.h"
#include "vortek_driver.h"

namespace printer_utility {

enum class ModeloFirmware { VT7100, VT7300, VT5600 };

class FirmwareView {
 public:
  virtual ~FirmwareView() = default;
  // The wait window: shown (disabling the main window), its bar, closed.
  virtual void mostrarEspera() = 0;
  virtual void progressoEspera(int valor) = 0;
  virtual void fecharEspera() = 0;
  virtual void processarMensagens() = 0;
  virtual void cursorEspera(bool on) = 0;
  virtual bool ethernet() const = 0;
  // The main window's connect operation, on the window thread.
  virtual void conectar(bool mostrarErros, bool pularDeteccao) = 0;
  // The same from the worker: carried out on the window thread while the worker waits.
  virtual void conectarDoWorker() = 0;
};

// The driver's firmware calls as the transfer sees them.
class DriverFirmware : public firmware::FirmwareDriver {
 public:
  DriverFirmware(VortekDriver& driver, std::function<void()> conectar)
      : driver_(driver), conectar_(std::move(conectar)) {}
  void connect() override { conectar_(); }
  int FechaPorta() override { return driver_.FechaPorta(); }
  int AtualizaFirmware2(const std::string& file, int* progress) override {
    return driver_.AtualizaFirmware2(file, progress);
  }
  int VortekInitFilesTransmit(int totalBytes) override {
    return driver_.VortekInitFilesTransmit(totalBytes);
  }
  int VortekSendFile(const std::string& file, const std::string& target, int flag,
                     int* progress) override {
    return driver_.VortekSendFile(file, target, flag, progress);
  }
  int VortekMountBootFile(const std::string& target) override {
    return driver_.VortekMountBootFile(target);
  }
  int VortekEOT() override { return driver_.VortekEOT(); }
  int ComandoTX(const std::string& bytes) override { return driver_.ComandoTX(bytes); }

 private:
  VortekDriver& driver_;
  std::function<void()> conectar_;
};

class AtualizacaoFirmware {
 public:
  using Tradutor = std::function<std::string(const std::string&)>;
  AtualizacaoFirmware(VortekDriver& driver, Clock& clock, Dialogs& dialogs, Tradutor tr,
                      FirmwareView& view)
      : driver_(driver), clock_(clock), dialogs_(dialogs), tr_(std::move(tr)), view_(view) {}

  // `arquivo` is the dialog's path (UTF-8), empty when none was chosen.
  void atualizar(ModeloFirmware modelo, const std::string& arquivo);

  // The last result the worker stored.
  int resultado() const { return resultado_; }

 private:
  void imagemUnica(bool vt5600, const std::string& arquivo);
  void conjuntoArquivos(const std::string& arquivo);
  // Runs the worker and polls its progress (0 to 100) until it ends.
  void executar(const firmware::FirmwareJob& job);
  bool relatar(bool vt5600);
  void mensagemReinicio();
  std::string tk(const std::string& key) const { return tr_(key); }

  VortekDriver& driver_;
  Clock& clock_;
  Dialogs& dialogs_;
  Tradutor tr_;
  FirmwareView& view_;
  int progresso_ = 0;  // written by the library on the worker
  std::atomic<int> resultado_{firmware::kExecutionError};
  std::atomic<bool> executando_{false};
};

}  // namespace printer_utility
