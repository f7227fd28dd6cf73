#include "ligacao.h"

#include "text.h"

namespace printer_utility {

namespace {

int paraInteiro(const std::string& text, int padrao) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(text, &used);
    return used == text.size() ? v : padrao;
  } catch (...) {
    return padrao;
  }
}

}  // namespace

int valorFlowControl(const std::string& text) {
  if (text == "DTR/DSR") return 2;
  if (text == "XON/XOFF") return 3;
  if (text == "None") return 0;
  return 1;
}

Ligacao::Ligacao(VortekDriver& driver, Clock& clock, Dialogs& dialogs, Tradutor tr,
                 LigacaoView& view)
    : driver_(driver), clock_(clock), dialogs_(dialogs), tr_(std::move(tr)), view_(view) {}

std::optional<int> Ligacao::tentarSerialVirtual(const Conexao& c) {
  std::string portas;
  if (driver_.FoundSerialVirtual(portas, 0) != 1) return std::nullopt;
  serialVirtual = 1;
  const int modelo = driver_.CheckPrinterVirtualSerial();
  if (modelo > 0) {
    driver_.ConfiguraModeloImpressora(modelo);
    codigoModelo = modelo;
  }
  return driver_.IniciaPorta(c.usb);
}

// Virtual serial, plain "USB", "USB" after looking for the device again, virtual serial again.
int Ligacao::abrirUsb(const Conexao& c) {
  if (const auto aberta = tentarSerialVirtual(c)) return *aberta;
  int aberta = driver_.IniciaPorta("USB");
  if (aberta < 1) {
    view_.cursorEspera(true);
    driver_.UpdateUsbDevice("Vort");
    view_.cursorEspera(false);
    aberta = driver_.IniciaPorta("USB");
  }
  if (aberta < 1) {
    serialVirtual = 0;
    if (const auto denovo = tentarSerialVirtual(c)) aberta = *denovo;
  }
  return aberta;
}

void Ligacao::conectar(bool mostrarErros, bool pularDeteccao) {
  view_.desabilitarAbas();
  const Conexao c = view_.conexao();
  int aberta = 1;
  switch (c.interface) {
    case Interface::Serial:
      driver_.ConfiguraTaxaSerial(paraInteiro(c.taxaSerial, 0));
      driver_.ConfigFlowControl(valorFlowControl(c.flowControl));
      // A typed name that is no COM port never reaches the library.
      aberta = portaComValida(c.portaSerial) ? driver_.IniciaPorta(c.portaSerial) : 0;
      break;
    case Interface::Paralela:
      view_.ocultarIndicadorGuilhotina();
      driver_.ForceUnidirectional(c.spp ? 1 : 0);
      aberta = driver_.IniciaPorta(c.portaParalela);
      break;
    case Interface::Usb:
      aberta = abrirUsb(c);
      break;
    case Interface::Ethernet:
    case Interface::Wireless: {
      const std::string endereco = juntarPontos(c.ip);
      if (ipInvalido(endereco)) {
        dialogs_.messageDialog(tk("Enter a valid IP Address."));
        view_.focarPrimeiroIp();
      } else {
        driver_.FechaPorta();
        const int porta = paraInteiro(c.portaTcp, 9100);
        driver_.SetTcpPort(porta >= 1 && porta <= 65535 ? porta : 9100);
        aberta = driver_.IniciaPorta(endereco);
      }
      break;
    }
    case Interface::Zigbee:
      driver_.ConfiguraTaxaSerial(paraInteiro(c.taxaZigbee, 0));
      aberta = portaComValida(c.portaZigbee)
                   ? driver_.IniciaPorta("ZIGBEE://" + c.portaZigbee + "/" + c.mac2 + ":" + c.mac1 +
                                         ":" + c.mac0)
                   : 0;
      break;
  }
  if (aberta < 1) {
    view_.mostrarGrupoFirmware();
    if (mostrarErros) {
      view_.cursorEspera(false);
      if (c.interface == Interface::Usb)
        dialogs_.messageDialog(tk("USB Initialization Port Error.") + "\n" +
                               tk("Turn printer ON or reset it. Then try it again") + "\n");
      else
        dialogs_.messageDialog(tk("Initialization port error"));
    }
  }
  view_.redesenhar();
  if (!pularDeteccao) detectarModelo();
}

void Ligacao::detectarModelo() {
  view_.limparModelo();
  commandSet = consultarCommandSet() ? 1 : 0;
  std::string produto;
  driver_.GetProductCode(produto);
  const auto perfil = perfilPorProduto(produto);
  if (!perfil) {
    dialogs_.messageDialog(tk("Communication error") + "\n" +
                           tk("Turn printer ON or reset it. Then try it again") + "\n");
    return;
  }
  driver_.SetPaperWidth(76);
  codigoModelo = perfil->codigo;
  view_.aplicarModelo(*perfil);
}

void Ligacao::reselecionarModelo() {
  if (codigoModelo == 5) {
    driver_.ConfiguraModeloImpressora(5);
    return;
  }
  driver_.ConfiguraModeloImpressora(codigoModelo == 8 ? 8 : 6);
  serialVirtual = 0;
  std::string portas;
  if (driver_.FoundSerialVirtual(portas, 0) == 1 &&
      portas.find(view_.conexao().portaSerial + "\r\n") != std::string::npos) {
    serialVirtual = 1;
    const int modelo = driver_.CheckPrinterVirtualSerial();
    if (modelo > 0) {
      driver_.ConfiguraModeloImpressora(modelo);
      codigoModelo = modelo;
    }
  }
}

bool Ligacao::consultarCommandSet() {
  driver_.ConfigFlowControl(0);
  const int enviado = driver_.ComandoTX(std::string("\x1D\xF9\x43\x00", 4));
  clock_.sleep_ms(10);
  std::string resposta(1, ' ');
  if (enviado == 1) driver_.ComandoRX(resposta, 1);
  driver_.ConfigFlowControl(serialVirtual == 1 ? 2 : valorFlowControl(view_.conexao().flowControl));
  return !resposta.empty() && resposta[0] == '\0';
}

bool Ligacao::consultarKanji() {
  const int enviado = driver_.ComandoTX(std::string("\x1D\xF9\x41\x00", 4));
  clock_.sleep_ms(100);
  if (enviado != 1) return false;
  std::string resposta(1, ' ');
  driver_.ComandoRX(resposta, 1);
  suporteKanji = !resposta.empty() && resposta[0] == 'E' ? 1 : 0;
  return suporteKanji == 1;
}

void Ligacao::atualizarStatus() {
  const int set = driver_.TempCommandSet(0);
  clock_.sleep_ms(300);
  StatusBytes b{};
  if (set != 1 || driver_.LeituraStatusEstendido(b) != 1) {
    view_.mostrarRodape(tk("Off"));
  } else if ((b[3] & 0x03) == 0) {
    view_.mostrarRodape(tk("High temperature"));
  } else if (b[2] & 0x08) {
    view_.mostrarRodape(tk("Cutter error"));
  } else if (!(b[1] & 0x80)) {
    view_.mostrarRodape(tk("Opened cover"));
  } else if (b[1] & 0x20) {
    view_.mostrarRodape(tk("Without paper"));
  } else {
    view_.ocultarRodape();
  }
  driver_.TempCommandRestore();
}

int Ligacao::verificarOcupado() {
  StatusBytes b{};
  int resultado = 1;
  std::string rodape;
  if (driver_.LeituraStatusEstendido(b) != 1) {
    rodape = tk("Communication error");
    resultado = -1;
  } else if (!(b[1] & 0x80)) {
    rodape = tk("Opened cover");
    resultado = 0;
  } else if (b[1] & 0x20) {
    rodape = tk("Without paper");
    resultado = 0;
  } else if (b[2] & 0x08) {
    rodape = tk("Cutter error");
    resultado = 0;
  }
  if (resultado == 1) {
    view_.ocultarRodape();
    view_.aplicarOcupado(true, consultarKanji(), true);
  } else {
    view_.mostrarRodape(rodape);
    view_.aplicarOcupado(false, false, resultado != -1);
  }
  return resultado;
}

int Ligacao::verificarSituacao() {
  view_.cursorEspera(true);
  const int resultado = verificarOcupado();
  if (resultado == 1) view_.aplicarOcupado(true, consultarKanji(), true);
  view_.cursorEspera(false);
  return resultado;
}

}  // namespace printer_utility
