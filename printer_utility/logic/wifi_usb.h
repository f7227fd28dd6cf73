// The Wi-Fi settings written into a printer through its USB connection (the Wi-Fi board's first
// set-up): the port found as the main window's connect finds a virtual serial port, one Wi-Fi
// command, the link closed again.
#pragma once

#include <functional>
#include <string>

#include "dialogs.h"
#include "vortek_driver.h"

namespace printer_utility {

class Ligacao;

struct WiFiUsb {
  int accessMode = 0;    // list index: 0 Access Point, 1 Ad-hoc
  std::string ssid;      // the printer's code page
  int channelIndex = 0;  // list index (channel - 1)
  int security = 0;      // list index
  std::string passPhrase;
};

// Returns true when the printer took the command; every failure is reported with its box.
bool gravarWiFiUsb(VortekDriver& driver, Dialogs& dialogs,
                   const std::function<std::string(const std::string&)>& tr,
                   const std::function<void(bool)>& cursorEspera, Ligacao& ligacao,
                   const WiFiUsb& wifi);

}  // namespace printer_utility
