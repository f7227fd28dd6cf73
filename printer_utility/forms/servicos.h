// What the windows share: the driver, the clock, the boxes, the language table and the settings
// store. The program builds the real ones; tests hand in their own.
#pragma once

#include <QString>
#include <string>

#include "clock.h"
#include "dialogs.h"
#include "settings_store.h"
#include "traducao.h"
#include "vortek_driver.h"

namespace printer_utility {

inline constexpr const char* kTituloAplicacao = "Vortek Printers";

struct Servicos {
  VortekDriver& driver;
  Clock& clock;
  Dialogs& dialogs;
  Traducao& traducao;
  SettingsStore& store;
  // Set when the driver library could not be loaded: the printer tabs stay off.
  bool driverCarregado = true;

  QString traduzir(const std::string& key) const {
    return QString::fromStdString(traducao.traduzirChave(key));
  }
};

}  // namespace printer_utility
