// What model detection changes in the window, per printer model.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace printer_utility {

enum class Modelo { VT7100, VT7300, VT5600 };

struct PerfilModelo {
  Modelo modelo;
  std::string produto;  // the product text the printer reports
  std::string rotulo;   // LB_PrinterID
  int codigo;           // model code for ConfiguraModeloImpressora
  bool ideogramaHabilitado;
  bool duasGavetas;                // PN_Drawer, else gpbGaveta
  bool obterLogVisivel;            // "Obter log"
  int obterConfigX;                // x of "Obter Config"
  bool radiosFirmwareHabilitados;  // RD_OP_VT7300 / RD_OP_VT7100 / RD_OP_VT5600; `modelo` ticked
  std::vector<std::string> largurasPapel;
  // Interface radios the model changes; nothing = left as it is.
  std::optional<bool> zigbeeHabilitado, wirelessHabilitado, paralelaHabilitada;
  bool grupoLogVisivel;
  std::string paginaCodigoPadrao;  // default code page box text
  bool paginaCodigoHabilitada;
  bool intensidadeVisivel;
  bool prioridadeVisivel;
  std::vector<std::string> nomesCodigoBarras;
};

// The model whose product text this is (case ignored for the two VT texts, blanks around ignored
// for the VT-7100 LX code); nothing for any other text.
std::optional<PerfilModelo> perfilPorProduto(const std::string& produto);
PerfilModelo perfilModelo(Modelo modelo);

// The barcode names in the order of the type box.
const std::vector<std::string>& todosCodigosBarras();

}  // namespace printer_utility
