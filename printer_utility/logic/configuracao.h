// The configuration page's decisions apart from its controls: print settings, partial cut, the
// printer language, the serial port list, and the page's values in the settings store.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clock.h"
#include "dialogs.h"
#include "settings_store.h"
#include "vortek_driver.h"

namespace printer_utility {

using Tradutor = std::function<std::string(const std::string&)>;

// "Aplicar" of the print group: intensity, priority, width, each only when its list is shown.
// An index outside a command's table sends nothing. Failures are reported in error boxes.
struct ConfiguracaoImpressao {
  bool intensidadeVisivel = true;
  int intensidade = -1;
  bool prioridadeVisivel = true;
  int prioridade = -1;
  bool larguraVisivel = true;
  int largura = -1;
};
void aplicarImpressao(VortekDriver& driver, Clock& clock, Dialogs& dialogs, const Tradutor& tk,
                      const ConfiguracaoImpressao& c);

// The two-step partial-cut button: tag 0 applies the timing, tag 1 runs the test.
class AjusteCorte {
 public:
  enum class Resultado { Aplicado, Testado, ForaDaFaixa, Invalido };
  // `campo` is the timing field's text.
  Resultado clicar(VortekDriver& driver, Clock& clock, Dialogs& dialogs, const Tradutor& tk,
                   const std::string& campo);
  // Any change of the field goes back to the apply step.
  void campoAlterado() { tag = 0; }
  int tag = 0;
};

// The printer-language byte for a language file: "1" ptbr.lc, "2" es.lc, "0" any other.
char codigoIdiomaImpressora(const std::string& file);
// TempCommandSet(0) and, when it answers 1, 1D FA n. True when the command was sent.
bool enviarIdiomaImpressora(VortekDriver& driver, const std::string& file);

// The serial port list: the items and which to select for `wanted`.
struct EscolhaPorta {
  std::vector<std::string> itens;
  int indice = -1;     // selected item, -1 none
  bool achada = true;  // false: `wanted` becomes the box's text
};
EscolhaPorta escolherPorta(VortekDriver& driver, const std::string& wanted);

// The page's controls as values.
struct ValoresConfiguracao {
  int comunicacao = 2;  // 0 serial, 1 parallel, 2 USB, 3 Ethernet, 4 Wireless, 5 Zigbee
  std::string portaSerial;
  std::string portaZigbee;
  int taxaSerial = 6, flowControl = -1, portaParalela = 0, interfaceUsb = 0, zigbeeRate = 1;
  std::string mac2, mac1, mac0;
  std::array<std::string, 4> ipComunicacao{"10", "1", "1", "250"};
  std::array<std::string, 4> ip{"10", "1", "1", "250"};
  std::array<std::string, 4> mascara{"255", "255", "225", "222"};
  bool spp = false;
  std::string ajusteCorte = "5";
  int qualidade = 2, largura = -1, prioridade = 0;
};

// The page's values for the close's save ("Comunicacao" 4 for Wireless and Zigbee).
std::map<std::string, SettingValue> valoresParaGravar(const ValoresConfiguracao& v);
// Puts back what the store holds; a value the store lacks leaves the page's own.
void restaurarValores(SettingsStore& store, ValoresConfiguracao& v);

// Every value of the close's save in its order, with the three language values after them. Values
// that no page supplies keep what the store held (or the empty text, 0).
SettingValues montarGravacao(const std::map<std::string, SettingValue>& dasPaginas,
                             SettingsStore& store, bool flagIdiomaImpressora);

}  // namespace printer_utility
