// What every frame's handlers share: the driver, the clock, the boxes, the translation, and the
// main window's status refresh and cursor.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "clock.h"
#include "dialogs.h"
#include "vortek_driver.h"

namespace printer_utility {

struct Contexto {
  VortekDriver& driver;
  Clock& clock;
  Dialogs& dialogs;
  std::function<std::string(const std::string&)> tk;
  std::function<void()> atualizarStatus;
  std::function<void(bool)> cursorEspera;

  // Raw bytes through ComandoTX.
  int enviar(std::initializer_list<int> bytes) const;
  int enviar(const std::string& bytes) const { return driver.ComandoTX(bytes); }
  // An error box with the translations of `primeira` and `segunda` on two lines.
  void erro(const std::string& primeira, const std::string& segunda = {}) const;
  void cursor(bool espera) const {
    if (cursorEspera) cursorEspera(espera);
  }
};

std::string bytes(std::initializer_list<int> values);

// The second line of most printing failures.
inline constexpr const char* kCausasProvaveis =
    "Possible causes: Printer is off, off-line or without paper";

}  // namespace printer_utility
