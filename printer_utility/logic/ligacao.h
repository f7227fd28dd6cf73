// The printer link of the main window: the connect operation, model detection and re-select, the
// command-set and Kanji queries, the status refresh and the busy check. Runs on the window thread;
// the window answers through LigacaoView.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "clock.h"
#include "dialogs.h"
#include "modelos.h"
#include "vortek_driver.h"

namespace printer_utility {

enum class Interface { Serial, Paralela, Usb, Ethernet, Wireless, Zigbee };

// The configuration frame's choices that the link reads.
struct Conexao {
  Interface interface = Interface::Usb;
  std::string taxaSerial = "115200";
  std::string flowControl;  // flow-control box text
  std::string portaSerial;
  bool spp = false;
  std::string portaParalela = "LPT1";
  std::string usb = "USB";
  std::array<std::string, 4> ip;
  std::string portaTcp = "9100";
  std::string taxaZigbee = "57600";
  std::string portaZigbee;
  std::string mac2, mac1, mac0;
};

// The flow-control value of the box text: "DTR/DSR" 2, "XON/XOFF" 3, "None" 0, anything else 1.
int valorFlowControl(const std::string& text);

class LigacaoView {
 public:
  virtual ~LigacaoView() = default;
  virtual Conexao conexao() const = 0;
  // First step of the connect operation: the status page's cutter indicator shown again, the
  // function tabs disabled, the printer-dependent groups of the configuration frame hidden.
  virtual void desabilitarAbas() = 0;
  virtual void ocultarIndicadorGuilhotina() = 0;
  virtual void cursorEspera(bool on) = 0;
  virtual void redesenhar() = 0;
  virtual void mostrarGrupoFirmware() = 0;
  virtual void focarPrimeiroIp() = 0;
  virtual void limparModelo() = 0;
  // Steps 4 and 5 of model detection.
  virtual void aplicarModelo(const PerfilModelo& perfil) = 0;
  // The footer: `texto` translated and shown with its icon, or both hidden.
  virtual void mostrarRodape(const std::string& texto) = 0;
  virtual void ocultarRodape() = 0;
  // The tabs and groups the busy check governs: `pronto` (result 1) enables them, and "Kanji"
  // follows `kanji`; `statusHabilitado` is the "Status" tab.
  virtual void aplicarOcupado(bool pronto, bool kanji, bool statusHabilitado) = 0;
};

class Ligacao {
 public:
  using Tradutor = std::function<std::string(const std::string&)>;
  Ligacao(VortekDriver& driver, Clock& clock, Dialogs& dialogs, Tradutor tr, LigacaoView& view);

  void conectar(bool mostrarErros, bool pularDeteccao);
  void detectarModelo();
  void reselecionarModelo();
  bool consultarCommandSet();
  bool consultarKanji();
  void atualizarStatus();
  int verificarOcupado();
  // The status check of the configuration frame: the busy check, and the Kanji tab on 1.
  int verificarSituacao();

  // State of the main window
  int commandSet = 0;
  int codigoModelo = 0;
  int serialVirtual = 0;
  int suporteKanji = 0;

 private:
  std::string tk(const std::string& key) const { return tr_(key); }
  int abrirUsb(const Conexao& c);
  std::optional<int> tentarSerialVirtual(const Conexao& c);

  VortekDriver& driver_;
  Clock& clock_;
  Dialogs& dialogs_;
  Tradutor tr_;
  LigacaoView& view_;
};

}  // namespace printer_utility
