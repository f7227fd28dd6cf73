#include "configuracao.h"

#include <algorithm>

#include "text.h"

namespace printer_utility {

namespace {

bool enviar(VortekDriver& driver, std::initializer_list<unsigned char> bytes) {
  return driver.ComandoTX(std::string(bytes.begin(), bytes.end())) == 1;
}

}  // namespace

void aplicarImpressao(VortekDriver& driver, Clock& clock, Dialogs& dialogs, const Tradutor& tk,
                      const ConfiguracaoImpressao& c) {
  const auto falha = [&](const std::string& texto) {
    dialogs.errorBox(texto + "\n" +
                     tk("Possible causes: Printer is off, off-line or without paper"));
    clock.sleep_ms(100);
  };
  if (c.intensidadeVisivel && c.intensidade >= 0 && c.intensidade <= 4 &&
      !enviar(driver, {0x1D, 0xF9, 0x2B, static_cast<unsigned char>('0' + c.intensidade)}))
    falha(tk("Impossible to set the intensity"));
  if (c.prioridadeVisivel && c.prioridade >= 0 && c.prioridade <= 1 &&
      !enviar(driver, {0x1D, 0xF9, 0x2D, static_cast<unsigned char>('0' + c.prioridade)}))
    falha(tk("Impossible to set the priority"));
  if (c.larguraVisivel && c.largura >= 0 && c.largura <= 9 &&
      !enviar(driver, {0x1D, 0xF9, 0x21, static_cast<unsigned char>(c.largura)}))
    falha(tk("Impossible to set the width"));
}

AjusteCorte::Resultado AjusteCorte::clicar(VortekDriver& driver, Clock& clock, Dialogs& dialogs,
                                           const Tradutor& tk, const std::string& campo) {
  int valor = 0;
  try {
    std::size_t used = 0;
    valor = std::stoi(campo, &used);
    if (used != campo.size()) throw std::invalid_argument(campo);
  } catch (...) {
    dialogs.errorBox("'" + campo + "' is not a valid integer value");
    return Resultado::Invalido;
  }
  if (tag == 0) {
    if (valor < 0 || valor > 100) {
      dialogs.messageDialog(tk("The value must be between 0 and 100"));
      return Resultado::ForaDaFaixa;
    }
    if (!enviar(driver, {0x1D, 0xF9, 0x23, static_cast<unsigned char>(valor)}))
      dialogs.messageDialog(tk("Communication Error"));
    tag = 1;
    return Resultado::Aplicado;
  }
  enviar(driver, {0x1D, 0xF9, 0x20, 0x00});
  clock.sleep_ms(100);
  if (!enviar(driver, {0x1B, 0x6D, 0x1B, 0x56, 0x1B, 0x40, 0x1B, 0x6D, 0x1B, 0x0F, 0x1B, 0x56, 0x1B,
                       0x40, 0x1B, 0x77}))
    dialogs.messageDialog(tk("Communication Error"));
  clock.sleep_ms(100);
  enviar(driver, {0x1D, 0xF9, 0x1F, 0x31});
  return Resultado::Testado;
}

char codigoIdiomaImpressora(const std::string& file) {
  if (file == "ptbr.lc") return '1';
  if (file == "es.lc") return '2';
  return '0';
}

bool enviarIdiomaImpressora(VortekDriver& driver, const std::string& file) {
  if (driver.TempCommandSet(0) != 1) return false;
  return enviar(driver, {0x1D, 0xFA, static_cast<unsigned char>(codigoIdiomaImpressora(file))});
}

EscolhaPorta escolherPorta(VortekDriver& driver, const std::string& wanted) {
  EscolhaPorta e;
  std::string lista;
  if (driver.FoundSerialVirtual(lista, 1) == 1) {
    std::size_t start = 0;
    while (start < lista.size()) {
      auto end = lista.find("\r\n", start);
      if (end == std::string::npos) end = lista.size();
      if (end > start) e.itens.push_back(lista.substr(start, end - start));
      start = end + 2;
    }
  }
  // The list is sorted, as the port box shows it.
  std::sort(e.itens.begin(), e.itens.end());
  if (wanted == "COM") return e;
  for (std::size_t i = 0; i < e.itens.size(); ++i) {
    if (e.itens[i] == wanted) {
      e.indice = static_cast<int>(i);
      return e;
    }
  }
  e.indice = e.itens.empty() ? -1 : static_cast<int>(e.itens.size()) - 1;
  e.achada = false;
  return e;
}

std::map<std::string, SettingValue> valoresParaGravar(const ValoresConfiguracao& v) {
  using S = SettingValue;
  return {
      {"ConfiguracaoQualidade", S::Integer(v.qualidade)},
      {"ConfiguracaoLargura", S::Integer(v.largura)},
      {"ConfiguracaoPrioridade", S::Integer(v.prioridade)},
      {"Comunicacao", S::Integer(v.comunicacao >= 0 && v.comunicacao <= 3 ? v.comunicacao : 4)},
      {"PortaSerial", S::Integer(numeroPorta(v.portaSerial))},
      {"PortaParalela", S::Integer(v.portaParalela)},
      {"TaxaSerial", S::Integer(v.taxaSerial)},
      {"FlowControl", S::Integer(v.flowControl)},
      {"InterfaceUSB", S::Integer(v.interfaceUsb)},
      {"ZigbeePort", S::Integer(numeroPorta(v.portaZigbee))},
      {"ZigbeeRate", S::Integer(v.zigbeeRate)},
      {"ZigbeeMac2", S::Text(v.mac2)},
      {"ZigbeeMac1", S::Text(v.mac1)},
      {"ZigbeeMac0", S::Text(v.mac0)},
      {"IP_Comunicacao", S::Text(juntarPontos(v.ipComunicacao))},
      {"IP", S::Text(juntarPontos(v.ip))},
      {"Mascara", S::Text(juntarPontos(v.mascara))},
      {"SPP", S::Integer(v.spp ? 1 : 0)},
      {"AjusteCorte", S::Text(v.ajusteCorte)},
  };
}

void restaurarValores(SettingsStore& store, ValoresConfiguracao& v) {
  const auto inteiro = [&](const char* name, int& target) {
    if (auto value = store.lerValor(name)) target = value->asInt();
  };
  const auto texto = [&](const char* name, std::string& target) {
    if (auto value = store.lerValor(name)) target = value->asText();
  };
  const auto pontos = [&](const char* name, std::array<std::string, 4>& target) {
    if (auto value = store.lerValor(name)) target = dividirPontos(value->asText());
  };
  const auto porta = [&](const char* name, std::string& target) {
    if (auto value = store.lerValor(name)) target = "COM" + std::to_string(value->asInt());
  };
  // The order of the load.
  if (auto value = store.lerValor("Comunicacao")) {
    const int c = value->asInt();
    if (c >= 0 && c <= 5) v.comunicacao = c;
  }
  inteiro("FlowControl", v.flowControl);
  pontos("IP_Comunicacao", v.ipComunicacao);
  pontos("IP", v.ip);
  pontos("Mascara", v.mascara);
  porta("PortaSerial", v.portaSerial);
  porta("ZigbeePort", v.portaZigbee);
  inteiro("ZigbeeRate", v.zigbeeRate);
  texto("ZigbeeMac2", v.mac2);
  texto("ZigbeeMac1", v.mac1);
  texto("ZigbeeMac0", v.mac0);
  inteiro("PortaParalela", v.portaParalela);
  inteiro("TaxaSerial", v.taxaSerial);
  inteiro("InterfaceUSB", v.interfaceUsb);
  inteiro("ConfiguracaoQualidade", v.qualidade);
  inteiro("ConfiguracaoLargura", v.largura);
  inteiro("ConfiguracaoPrioridade", v.prioridade);
  if (auto value = store.lerValor("SPP")) v.spp = value->asInt() == 1;
  texto("AjusteCorte", v.ajusteCorte);
}

namespace {

struct Entrada {
  const char* name;
  SettingValue::Type type;
};

constexpr auto T = SettingValue::Type::Text;
constexpr auto I = SettingValue::Type::Integer;

// The close's save, in its order.
constexpr Entrada kTabela[] = {
    {"BitmapAltura", T},
    {"BitmapLargura", T},
    {"BitmapRotacao", T},
    {"BitmapAjustarPersonalizar", I},
    {"BitmapEspecial", I},
    {"BitmapFormato", I},
    {"BitmapRender", I},
    {"BarrasTipoCodigo", I},
    {"BarrasCodigo", T},
    {"BarrasLargura", I},
    {"BarrasPosicao", I},
    {"BarrasFonte", I},
    {"ImpressaoFormatado", I},
    {"ImpressaoMemo", T},
    {"ImpressaoTipoFonte", I},
    {"ImpressaoNegrito", I},
    {"ImpressaoItalico", I},
    {"ImpressaoSublinhado", I},
    {"ImpressaoExpandido", I},
    {"PrintFile", I},
    {"PrintFilename", T},
    {"QuadrupleSize", I},
    {"CheckKanji", I},
    {"CheckLarguraDupla", I},
    {"CheckAlturaDupla", I},
    {"ConfiguracaoQualidade", I},
    {"ConfiguracaoLargura", I},
    {"ConfiguracaoPrioridade", I},
    {"Comunicacao", I},
    {"PortaSerial", I},
    {"PortaParalela", I},
    {"TaxaSerial", I},
    {"FlowControl", I},
    {"InterfaceUSB", I},
    {"ZigbeePort", I},
    {"ZigbeeRate", I},
    {"ZigbeeMac2", T},
    {"ZigbeeMac1", T},
    {"ZigbeeMac0", T},
    {"IP_Comunicacao", T},
    {"IP", T},
    {"Mascara", T},
    {"SPP", I},
    {"AjusteCorte", T},
    {"OutrosBuzzerTimes", T},
    {"OutrosBuzzerLigado", T},
    {"OutrosBuzzerDesligado", T},
    {"EscPos", I},
    {"CharSpacingLeft", T},
    {"CharSpacingRight", T},
    {"RangeUnicodeCharSet", T},
    {"KanjiChars", I},
    {"CharCodeSystemKanji", I},
    {"CharCodeSystem", I},
};

}  // namespace

SettingValues montarGravacao(const std::map<std::string, SettingValue>& dasPaginas,
                             SettingsStore& store, bool flagIdiomaImpressora) {
  SettingValues out;
  for (const auto& e : kTabela) {
    SettingValue v;
    if (auto it = dasPaginas.find(e.name); it != dasPaginas.end()) {
      v = it->second;
    } else if (auto stored = store.lerValor(e.name)) {
      v = *stored;
    }
    // Each name keeps the type of its table entry.
    out.emplace_back(
        e.name, e.type == T ? SettingValue::Text(v.asText()) : SettingValue::Integer(v.asInt()));
  }
  const int f = flagIdiomaImpressora ? 1 : 0;
  out.emplace_back("LinguagemImpressora", SettingValue::Integer(f));
  out.emplace_back("PrinterLanguage", SettingValue::Integer(1));
  out.emplace_back("ConfiguracaoLinguagem", SettingValue::Integer(f));
  return out;
}

}  // namespace printer_utility
