#include "wifi_usb.h"

#include "ligacao.h"
#include "wifi_board.h"

namespace printer_utility {

bool gravarWiFiUsb(VortekDriver& driver, Dialogs& dialogs,
                   const std::function<std::string(const std::string&)>& tr,
                   const std::function<void(bool)>& cursorEspera, Ligacao& ligacao,
                   const WiFiUsb& wifi) {
  driver.FechaPorta();
  ligacao.serialVirtual = 1;
  cursorEspera(true);
  std::string portas(1000, ' ');
  if (driver.FoundSerialVirtual(portas, 0) == 1) {
    const int modelo = driver.CheckPrinterVirtualSerial();
    if (modelo > 0) {
      driver.ConfiguraModeloImpressora(modelo);
      ligacao.codigoModelo = modelo;
    }
    const auto fim = portas.find("\r\n");
    const std::string porta =
        fim == std::string::npos ? portas.substr(0, 4) : portas.substr(0, fim);
    if (driver.IniciaPorta(porta) < 1) {
      dialogs.messageDialog(tr("Initialization port error"));
      cursorEspera(false);
      driver.FechaPorta();
      return false;
    }
  }
  const int canal = network::wifiChannelByte(wifi.accessMode, wifi.channelIndex);
  const bool ok = network::configurarWiFi(
      [&driver](const char* bytes, int length) {
        return driver.ComandoTX(std::string(bytes, static_cast<std::size_t>(length)));
      },
      wifi.accessMode, wifi.ssid, canal, wifi.security, wifi.passPhrase);
  if (!ok) dialogs.messageDialog(tr("Communication error"));
  cursorEspera(false);
  driver.FechaPorta();
  return ok;
}

}  // namespace printer_utility
