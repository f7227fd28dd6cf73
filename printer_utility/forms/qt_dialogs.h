// The utility's boxes on Qt: the message dialog with translated caption and buttons, the standard
// error box and the plain message box.
#pragma once

#include "dialogs.h"
#include "traducao.h"

namespace printer_utility {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(Traducao& traducao) : traducao_(traducao) {}
  int mostrarMensagem(const std::string& text, MessageType type, int buttons) override;
  void errorBox(const std::string& text) override;
  void plainMessage(const std::string& text) override;

 private:
  std::string tk(const std::string& key) { return traducao_.traduzirChave(key); }
  Traducao& traducao_;
};

}  // namespace printer_utility
