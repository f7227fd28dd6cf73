#include "update_flow.h"

namespace firmsend {

UpdateEnd run_update(Link& link, Sleeper& sleeper, Dialogs& dialogs, UpdateView& view,
                     const PrinterInfo& printer, const FirmwareImage& image,
                     const UpdateSettings& settings) {
  using Icon = Dialogs::Icon;
  if (!version_is_older(printer.version, image.version) &&
      !dialogs.ask("Aviso", "Impressora já possui versão atualizada!\n\nDeseja continuar?",
                   Icon::Information, true)) {
    return UpdateEnd::Cancelled;
  }
  if (!dialogs.ask("Confirmação", "Confirma atualização?", Icon::Question, false)) {
    return UpdateEnd::Cancelled;
  }

  // The probe must be off the link before the window thread talks to the printer.
  view.stop_probe();
  if (!query_version(link, sleeper)) {
    dialogs.show("Erro", kTryAgain, Icon::Error);
    return UpdateEnd::TryAgain;
  }
  if (!send_mode_command(link, sleeper, printer)) {
    dialogs.show("Erro", kTryAgain, Icon::Error);
    return UpdateEnd::TryAgain;
  }

  // From here the printer has left normal operation: whatever happens, the program ends.
  view.enter_busy();
  if (!wait_ready_marker(link, sleeper, settings.ready_limit)) {
    dialogs.show("Erro", kNotReady, Icon::Error);
    view.quit();
    return UpdateEnd::Finished;
  }

  const PaddedImage padded(image.bytes);
  view.show_progress(padded.block_count());
  TransferObserver observer;
  observer.before_block = [&](size_t index) { view.set_progress(index); };
  observer.before_end = [&] { view.hide_progress(); };
  const TransferOutcome outcome = transfer_image(link, sleeper, padded, observer);
  if (outcome.success) {
    dialogs.show("Aviso",
                 "Arquivo transferido com sucesso!\n\nA impressora se reiniciará automaticamente!",
                 Icon::Information);
  } else if (!outcome.message.empty()) {
    view.hide_progress();
    dialogs.show("Erro", outcome.message, Icon::Error);
  }
  view.quit();
  return UpdateEnd::Finished;
}

}  // namespace firmsend
