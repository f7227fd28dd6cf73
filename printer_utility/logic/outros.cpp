#include "outros.h"

#include <array>

#include "impressao.h"

namespace printer_utility {

namespace {

int numero(const std::string& text) { return decimal(text).value_or(0); }

}  // namespace

void abrirGaveta(const Contexto& c, int commandSet, int gaveta) {
  if (c.driver.OpenDrawer(commandSet, gaveta) == 1)
    c.atualizarStatus();
  else
    c.erro("Problem when setting in motion drawer", kCausasProvaveis);
}

std::string LeituraGaveta::texto(bool fechadoMarcado) const {
  if (resultado == 0) return "Communication error";
  const bool aberta = (resultado == 1) != fechadoMarcado;
  return aberta ? "Drawer opened" : "Drawer closed";
}

LeituraGaveta lerGaveta(const Contexto& c) {
  LeituraGaveta l;
  l.resultado = c.driver.TempCommandSet(0);
  if (l.resultado == 1) l.resultado = c.driver.Le_Status_Gaveta();
  c.driver.TempCommandRestore();
  return l;
}

void aplicarBuzzer(const Contexto& c, const std::string& ligado, const std::string& desligado,
                   const std::string& vezes) {
  const int on = numero(ligado), off = numero(desligado), n = numero(vezes);
  if (n > 63) {
    c.dialogs.messageDialog(c.tk("The number can not be higher then") + " " + "63");
    return;
  }
  c.cursor(true);
  int r = c.driver.TempCommandSet(1);
  if (r == 1) r = c.enviar({0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, n, on / 100, off / 100});
  c.clock.sleep_ms(((on / 100) * 100 + (off / 100) * 100) * n + 100);
  if (r == 1) {
    c.driver.TempCommandRestore();
    c.atualizarStatus();
  } else {
    c.erro("Problem when executing buzzer", kCausasProvaveis);
  }
  c.cursor(false);
}

void aplicarBuzzerAposCorte(const Contexto& c, int modo, const std::string& tempo) {
  int t = numero(tempo) / 100;
  if (t < 0) t = 0;
  if (c.enviar({0x1D, 0xF9, 0x44, modo, t}) != 1)
    c.erro("Problem when executing buzzer", kCausasProvaveis);
}

void aplicarPainel(const Contexto& c, bool escPos, bool habilitar) {
  const int r = escPos ? c.enviar({0x1B, 0x63, 0x35, habilitar ? '0' : '1'})
                       : c.enviar({0x1B, 0x79, habilitar ? '1' : '0'});
  if (r != 1) c.erro("Communication error");
}

void aplicarSensor(const Contexto& c, bool habilitar) {
  int r = c.driver.TempCommandSet(0);
  if (r == 1) r = c.enviar({0x1D, 0xF9, 0x2C, habilitar ? '1' : '0'});
  if (r != 1) c.erro("Communication error");
  c.driver.TempCommandRestore();
  c.atualizarStatus();
}

void aplicarTipoComando(const Contexto& c, bool escVort, int& flagEscPos, int& commandSet) {
  c.enviar({0x1D, 0xF9, 0x35, escVort ? 0 : 1});
  c.clock.sleep_ms(100);
  flagEscPos = escVort ? 0 : 1;
  commandSet = escVort ? 1 : 0;
}

void imprimirConfiguracao(const Contexto& c) {
  c.clock.sleep_ms(100);
  c.driver.ConfigFlowControl(0);
  const int r = c.enviar({0x1D, 0xF9, 0x29, '0'});
  c.clock.sleep_ms(100);
  c.driver.ConfigFlowControl(1);
  if (r != 1) c.erro("Problem in the printing", kCausasProvaveis);
}

int valorPaginaCodigo(int indice) {
  constexpr std::array<int, 13> kValores{3, 2, 5, 4, 21, 7, 6, 8, 9, 10, 11, 12, 14};
  if (indice < 0 || indice >= static_cast<int>(kValores.size())) return 0;
  return kValores[static_cast<std::size_t>(indice)];
}

void aplicarPaginaOuIdeograma(const Contexto& c, bool paginaCodigo, int valor,
                              const std::function<void()>& reconectar) {
  c.enviar({0x1D, 0xF9, paginaCodigo ? 0x37 : 0x38, valor});
  c.clock.sleep_ms(100);
  c.enviar({0x1D, 0xF8, 0x46});
  if (paginaCodigo) c.clock.sleep_ms(100);
  c.driver.FechaPorta();
  c.cursor(true);
  c.clock.sleep_ms(7000);
  reconectar();
  c.cursor(false);
}

void aplicarStatus(Indicadores& ind, int s, const StatusBytes& b,
                   const std::function<std::string(const std::string&)>& tk) {
  ind.infoVisivel = true;
  if (s == 0) {
    ind.energia = Cor::Vermelho;
    ind.online = Cor::Vermelho;
    return;
  }
  ind.energia = b[0] == 0 ? Cor::Vermelho : Cor::Verde;
  if (b[0] == 0) {
    ind.online = ind.papel = ind.tampa = ind.temperatura = ind.guilhotina = Cor::Cinza;
    ind.textosAtivos = false;
    return;
  }
  ind.textosAtivos = true;
  const bool tampaAberta = !(b[1] & 0x80);
  ind.tampa = tampaAberta ? Cor::Vermelho : Cor::Verde;
  if (tampaAberta) ind.info = tk("Please, close the printer cover");
  const bool semPapel = b[1] & 0x20;
  if (semPapel) {
    ind.papel = Cor::Vermelho;
    ind.info = tk("Please, put paper");
  } else if (b[1] & 0x02) {
    ind.papel = Cor::Amarelo;
    ind.info = tk("Please, put more paper");
  } else {
    ind.papel = Cor::Verde;
  }
  if ((b[0] & 0x08) || tampaAberta || semPapel) {
    ind.online = Cor::Vermelho;
  } else {
    ind.online = Cor::Verde;
    ind.info.clear();
  }
  ind.temperatura = (b[3] & 0x04) ? Cor::Vermelho : Cor::Verde;
  ind.guilhotina = (b[2] & 0x08) ? Cor::Vermelho : Cor::Verde;
}

bool lerStatusPagina(const Contexto& c, Interface interface, Indicadores& ind) {
  if (interface == Interface::Paralela) c.driver.Le_Status();
  if (interface == Interface::Ethernet) c.clock.sleep_ms(1000);
  StatusBytes b{};
  const int s = c.driver.LeituraStatusEstendido(b);
  aplicarStatus(ind, s, b, c.tk);
  return s == 0;
}

namespace {

enum class Valor { Decimal, SimNao, Lista };
struct Linha {
  int byte;
  const char* rotulo;
  Valor valor;
  std::initializer_list<const char*> nomes;
};

const Linha kLinhas[] = {
    {0, "Line spacing", Valor::Decimal, {}},
    {1, "Font", Valor::Decimal, {}},
    {2, "Underlined", Valor::SimNao, {}},
    {3, "Bold", Valor::SimNao, {}},
    {4, "Italic", Valor::SimNao, {}},
    {5, "Double width", Valor::SimNao, {}},
    {6, "Double height", Valor::SimNao, {}},
    {7, "one Line Double Width", Valor::SimNao, {}},
    {8, "one Line Double Height", Valor::SimNao, {}},
    {9,
     "Code page",
     Valor::Lista,
     {"CODEPAGE_437", "CODEPAGE_850", "CODEPAGE_860", "CODEPAGE_858", "CODEPAGE_866",
      "CODEPAGE_864", "INTERNATIONAL", "UNICODE", "BIG5", "EUC_CN", "SHIFT_JIS", "JIS",
      "UNICODE_24x24", "GB2312", "CODEPAGE_862"}},
    {10, "Type script", Valor::Lista, {"Sobre", "Sub", "Normal"}},
    {11, "Intensity", Valor::Lista, {"Low", "Medium", "Normal", "High", "Highest"}},
    {12, "Align", Valor::Lista, {"Left", "Center", "Rigth"}},
    {13,
     "Direction page mode",
     Valor::Lista,
     {"Left to right", "Bottom to top", "Right to left", "Top to bottom"}},
    {14,
     "Print downloaded bit image",
     Valor::Lista,
     {"Normal", "Double width", "Double heigth", "Quadruple"}},
    {15, "90 Rotation On", Valor::SimNao, {}},
    {16, "180 Rotation On", Valor::SimNao, {}},
    {19, "Reverse user defined char On", Valor::SimNao, {}},
    {20, "Smoothing On", Valor::SimNao, {}},
    {27, "Kanji char", Valor::SimNao, {}},
    {29, "Kanji double width", Valor::SimNao, {}},
    {30, "Kanji double height", Valor::SimNao, {}},
    {31, "Kanji underline", Valor::SimNao, {}},
    {32, "Kanji right side char spacing", Valor::Decimal, {}},
    {33, "Kanji left side char spacing", Valor::Decimal, {}},
};

std::string semEComercial(std::string text) {
  std::string out;
  for (char ch : text)
    if (ch != '&') out += ch;
  return out;
}

}  // namespace

std::string formatarConfiguracoes(const std::string& reply,
                                  const std::function<std::string(const std::string&)>& tk) {
  // Only a buffer the printer left as it was is blank: a reply of small values is all control
  // characters, which a trim would take for nothing.
  bool vazia = true;
  for (char ch : reply)
    if (ch != ' ') vazia = false;
  if (vazia || reply.size() < 34) return {};
  std::string out;
  bool primeira = true;
  for (const Linha& l : kLinhas) {
    const int v = static_cast<unsigned char>(reply[static_cast<std::size_t>(l.byte)]);
    std::string valor;
    switch (l.valor) {
      case Valor::Decimal:
        valor = std::to_string(v);
        break;
      case Valor::SimNao:
        valor = semEComercial(tk(v == 1 ? "&Yes" : "&No"));
        break;
      case Valor::Lista:
        if (v < static_cast<int>(l.nomes.size())) valor = tk(l.nomes.begin()[v]);
        break;
    }
    if (!out.empty()) out += "\n";
    out += tk(l.rotulo) + (primeira ? " : " : ": ") + valor;
    primeira = false;
  }
  return out;
}

std::string obterConfiguracoes(const Contexto& c) {
  const int r = c.enviar({0x1D, 0xF9, 0x43, 0x01});
  c.clock.sleep_ms(10);
  std::string reply(34, ' ');
  if (r == 1) c.driver.ComandoRX(reply, 34);
  return formatarConfiguracoes(reply, c.tk);
}

std::string obterLog(const Contexto& c) {
  std::string log;
  const int r = c.driver.LerLogInformacao(log);
  std::string out;
  for (char ch : log) {
    if (ch == '\n') continue;
    out += ch == '\r' ? '\n' : ch;
  }
  c.clock.sleep_ms(100);
  if (r == 1) c.atualizarStatus();
  return out;
}

}  // namespace printer_utility
