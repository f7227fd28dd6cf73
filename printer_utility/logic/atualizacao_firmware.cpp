#include "atualizacao_firmware.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "firmware_archive.h"
#include "temporary_folder.h"
#include "text.h"

namespace printer_utility {

void AtualizacaoFirmware::atualizar(ModeloFirmware modelo, const std::string& arquivo) {
  if (arquivo.empty()) {
    dialogs_.plainMessage(tk("A firmware must be loaded before updating!"));
    return;
  }
  if (modelo == ModeloFirmware::VT7300)
    conjuntoArquivos(arquivo);
  else
    imagemUnica(modelo == ModeloFirmware::VT5600, arquivo);
}

void AtualizacaoFirmware::executar(const firmware::FirmwareJob& job) {
  DriverFirmware driver(driver_, [this] { view_.conectarDoWorker(); });
  std::atomic_ref<int>(progresso_).store(0);
  // Running is raised before the worker starts: a worker that ends at once must not leave the
  // window polling a flag raised after it dropped.
  executando_ = true;
  std::thread worker([this, &driver, &job] {
    firmware::runFirmwareWorker(driver, job, &progresso_, resultado_, executando_);
  });
  clock_.sleep_ms(1000);
  view_.processarMensagens();
  while (executando_) {
    const int valor = std::atomic_ref<int>(progresso_).load(std::memory_order_relaxed);
    view_.progressoEspera(valor);
    clock_.sleep_ms(500);
    view_.processarMensagens();
  }
  view_.cursorEspera(true);
  view_.processarMensagens();
  worker.join();
}

void AtualizacaoFirmware::mensagemReinicio() {
  if (view_.ethernet())
    dialogs_.plainMessage(tk("The printer needs to be restarted.") + "\r\n" +
                          tk("Please, power it off and power on again in order to proceed"));
}

bool AtualizacaoFirmware::relatar(bool vt5600) {
  const int r = resultado_;
  const auto linhas = firmware::firmwareResultMessage(r, vt5600);
  if (!linhas.empty()) {
    std::string texto;
    for (const auto& l : linhas) texto += (texto.empty() ? "" : "\r\n") + tk(l);
    dialogs_.messageDialog(texto);
  }
  return r == firmware::kFirmwareDone;
}

void AtualizacaoFirmware::imagemUnica(bool vt5600, const std::string& arquivo) {
  driver_.FechaPorta();
  view_.mostrarEspera();
  firmware::FirmwareJob job;
  job.singleImage = true;
  job.path = utf8ParaLatin1(arquivo);
  executar(job);
  if (vt5600) clock_.sleep_ms(3000);
  view_.fecharEspera();
  if (relatar(vt5600)) {
    mensagemReinicio();
    driver_.FechaPorta();
    clock_.sleep_ms(1000);
    driver_.ForceUSBPortOpen(0);
    view_.conectar(true, false);
  }
  view_.cursorEspera(false);
}

void AtualizacaoFirmware::conjuntoArquivos(const std::string& arquivo) {
  driver_.FechaPorta();
  view_.conectar(false, true);
  driver_.FechaPorta();
  view_.mostrarEspera();

  // A fresh private folder for every update, removed with its files once the set is sent.
  std::optional<firmware::TemporaryFolder> pasta;
  std::optional<firmware::FileSet> conjunto;
  try {
    pasta.emplace();
    conjunto = firmware::unpackFirmwareArchive(std::filesystem::u8path(arquivo), pasta->path());
  } catch (const std::exception&) {
    conjunto.reset();
  }
  if (!conjunto) {
    dialogs_.plainMessage(tk("Execution error"));
    view_.fecharEspera();
    return;
  }
  firmware::FirmwareJob job = firmware::fileSetJob(*conjunto);
  for (auto& p : job.localPaths) p = utf8ParaLatin1(p);
  for (auto& n : job.remoteNames) n = utf8ParaLatin1(n);
  executar(job);
  view_.fecharEspera();
  if (relatar(false)) {
    mensagemReinicio();
    driver_.FechaPorta();
    // The printer restarts with its new files before it answers again.
    for (int i = 0; i < 11; ++i) {
      clock_.sleep_ms(3000);
      view_.processarMensagens();
    }
    driver_.ForceUSBPortOpen(0);
    view_.conectar(true, false);
  }
  view_.cursorEspera(false);
}

}  // namespace printer_utility
