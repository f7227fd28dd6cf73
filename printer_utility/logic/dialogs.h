// The three kinds of boxes the utility shows. Texts arrive translated (UTF-8).
#pragma once

#include <string>

namespace printer_utility {

enum class MessageType { Warning, Error, Information, Confirmation };

// Buttons as a set of flags; results are the pressed button.
enum MessageButton : int {
  kButtonOk = 1,
  kButtonYes = 2,
  kButtonNo = 4,
  kButtonCancel = 8,
  kButtonAbort = 16,
  kButtonRetry = 32,
  kButtonIgnore = 64,
  kButtonAll = 128,
  kButtonHelp = 256,
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // mostrarMensagem: caption and button captions translated by type.
  virtual int mostrarMensagem(const std::string& text, MessageType type, int buttons) = 0;
  // The platform's standard error box, caption and button not translated.
  virtual void errorBox(const std::string& text) = 0;
  // The platform's standard box with the application title as caption.
  virtual void plainMessage(const std::string& text) = 0;

  // The message dialog: the error type and one OK button.
  void messageDialog(const std::string& text) {
    mostrarMensagem(text, MessageType::Error, kButtonOk);
  }
};

}  // namespace printer_utility
