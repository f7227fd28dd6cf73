// What happens when the user asks for the update: the questions, update-mode entry, the transfer
// with its progress, and the closing message. The window supplies the dialogs and its own changes
// through small interfaces, so the whole flow runs in tests without a screen.
#pragma once

#include <chrono>
#include <string>

#include "firmware_image.h"
#include "kl500_protocol.h"
#include "link.h"

namespace firmsend {

class Dialogs {
 public:
  enum class Icon { Information, Question, Error };
  virtual ~Dialogs() = default;
  // A Yes/No question; true for Yes.
  virtual bool ask(const std::string& title, const std::string& text, Icon icon,
                   bool default_no) = 0;
  virtual void show(const std::string& title, const std::string& text, Icon icon) = 0;
};

class UpdateView {
 public:
  virtual ~UpdateView() = default;
  virtual void stop_probe() = 0;  // ends the probe thread and waits for it
  virtual void enter_busy() = 0;  // close button gone, "Atualizar" off, "Aguarde..." shown
  virtual void show_progress(size_t maximum) = 0;  // "Aguarde..." hidden, the bar at 0
  virtual void set_progress(size_t index) = 0;     // and lets the window repaint
  virtual void hide_progress() = 0;
  virtual void quit() = 0;  // ends the program
};

inline constexpr char kNotReady[] = "A impressora não entrou no modo de atualização!";

enum class UpdateEnd {
  Cancelled,  // the user said No: nothing changed
  TryAgain,   // update-mode entry failed; the program goes on
  Finished,   // the transfer ran (or the printer never got ready); the program ends
};

struct UpdateSettings {
  std::chrono::milliseconds ready_limit{60000};
};

UpdateEnd run_update(Link& link, Sleeper& sleeper, Dialogs& dialogs, UpdateView& view,
                     const PrinterInfo& printer, const FirmwareImage& image,
                     const UpdateSettings& settings = {});

}  // namespace firmsend
