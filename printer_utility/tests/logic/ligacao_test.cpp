#include "ligacao.h"

#include <gtest/gtest.h>

#include "fake_vortek.h"
#include "test_doubles.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

class RecordingView : public LigacaoView {
 public:
  Conexao conexao() const override { return c; }
  void desabilitarAbas() override { log += "desabilitarAbas\n"; }
  void ocultarIndicadorGuilhotina() override { log += "ocultarIndicadorGuilhotina\n"; }
  void cursorEspera(bool on) override { log += on ? "espera\n" : "normal\n"; }
  void redesenhar() override {}
  void mostrarGrupoFirmware() override { log += "mostrarGrupoFirmware\n"; }
  void focarPrimeiroIp() override { log += "focarPrimeiroIp\n"; }
  void limparModelo() override {}
  void aplicarModelo(const PerfilModelo& p) override { perfil = p; }
  void mostrarRodape(const std::string& texto) override { rodape = texto; }
  void ocultarRodape() override { rodape = "(hidden)"; }
  void aplicarOcupado(bool pronto, bool kanji, bool status) override {
    ocupado = {pronto, kanji, status};
  }

  Conexao c;
  std::string log;
  std::optional<PerfilModelo> perfil;
  std::string rodape;
  std::tuple<bool, bool, bool> ocupado{};
};

class LigacaoTest : public ::testing::Test {
 protected:
  LigacaoTest()
      : ligacao(
            fake.driver, clock, dialogs, [](const std::string& k) { return k; }, view) {}

  // The printer answers detection as a VT-7300 LX in ESC/Vort.
  void scriptDetection(const std::string& product = "VT-7300 LX") {
    fake.script("ComandoRX", 1, std::string(1, '\0'));
    fake.script("GetProductCode", 1, product);
  }

  static constexpr const char* kDetection =
      "ConfigFlowControl(0)\nComandoTX(1D F9 43 00)\nComandoRX(1)\nConfigFlowControl(1)\n"
      "GetProductCode(10)\nSetPaperWidth(76)\n";

  FakeVortek fake;
  FakeClock clock;
  RecordingDialogs dialogs;
  RecordingView view;
  Ligacao ligacao;
};

TEST_F(LigacaoTest, SerialOpensWithRateAndFlowControlThenDetects) {
  view.c.interface = Interface::Serial;
  view.c.taxaSerial = "9600";
  view.c.flowControl = "DTR/DSR";
  view.c.portaSerial = "COM3";
  fake.script("ComandoRX", 1, std::string(1, '\0'));
  fake.script("GetProductCode", 1, "VT-7300 LX");
  ligacao.conectar(true, false);
  EXPECT_EQ(fake.log(),
            "ConfiguraTaxaSerial(9600)\nConfigFlowControl(2)\nIniciaPorta(COM3)\n"
            "ConfigFlowControl(0)\nComandoTX(1D F9 43 00)\nComandoRX(1)\nConfigFlowControl(2)\n"
            "GetProductCode(10)\nSetPaperWidth(76)\n");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ligacao.commandSet, 1);
  EXPECT_EQ(ligacao.codigoModelo, 6);
  ASSERT_TRUE(view.perfil);
  EXPECT_EQ(view.perfil->rotulo, "VT7300");
  EXPECT_EQ(clock.sleeps, std::vector<int>{10});
}

TEST_F(LigacaoTest, SerialNameThatIsNoComPortNeverReachesTheLibrary) {
  view.c.interface = Interface::Serial;
  view.c.portaSerial = "../../dev/sda";
  ligacao.conectar(true, true);
  EXPECT_EQ(fake.log(), "ConfiguraTaxaSerial(115200)\nConfigFlowControl(1)\n");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"dialog: Initialization port error"});
}

TEST_F(LigacaoTest, UsbTriesFourWaysInOrderBeforeTheMessage) {
  view.c.interface = Interface::Usb;
  fake.script("FoundSerialVirtual", 0);
  fake.script("IniciaPorta", 0);
  fake.script("IniciaPorta", -2);
  fake.script("FoundSerialVirtual", 0);
  ligacao.conectar(true, true);
  EXPECT_EQ(fake.log(),
            "FoundSerialVirtual(0)\nIniciaPorta(USB)\nUpdateUsbDevice(Vort)\nIniciaPorta(USB)\n"
            "FoundSerialVirtual(0)\n");
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"dialog: USB Initialization Port Error.\nTurn printer ON or "
                                     "reset it. Then try it again\n"});
  EXPECT_NE(view.log.find("mostrarGrupoFirmware"), std::string::npos);
  EXPECT_EQ(ligacao.serialVirtual, 0);
}

TEST_F(LigacaoTest, UsbSecondVirtualSerialAttemptTakesTheModelCode) {
  view.c.interface = Interface::Usb;
  fake.script("FoundSerialVirtual", 0);
  fake.script("IniciaPorta", 0);
  fake.script("IniciaPorta", 0);
  fake.script("FoundSerialVirtual", 1, "COM7\r\n");
  fake.script("CheckPrinterVirtualSerial", 8);
  ligacao.conectar(true, true);
  EXPECT_EQ(fake.log(),
            "FoundSerialVirtual(0)\nIniciaPorta(USB)\nUpdateUsbDevice(Vort)\nIniciaPorta(USB)\n"
            "FoundSerialVirtual(0)\nCheckPrinterVirtualSerial()\nConfiguraModeloImpressora(8)\n"
            "IniciaPorta(USB)\n");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ligacao.serialVirtual, 1);
  EXPECT_EQ(ligacao.codigoModelo, 8);
}

TEST_F(LigacaoTest, EthernetChecksTheAddressBeforeOpening) {
  view.c.interface = Interface::Ethernet;
  view.c.ip = {"192", "168", "0", "10"};
  view.c.portaTcp = "9101";
  ligacao.conectar(true, true);
  EXPECT_EQ(fake.log(), "FechaPorta()\nSetTcpPort(9101)\nIniciaPorta(192.168.0.10)\n");

  fake.reset();
  view.c.ip = {"192", "168", "0", "256"};
  ligacao.conectar(true, false);
  // No port is opened; detection then finds no printer.
  EXPECT_EQ(fake.log().find("IniciaPorta"), std::string::npos);
  EXPECT_NE(view.log.find("focarPrimeiroIp"), std::string::npos);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0], "dialog: Enter a valid IP Address.");
  EXPECT_EQ(dialogs.shown[1],
            "dialog: Communication error\nTurn printer ON or reset it. Then try it again\n");
}

TEST_F(LigacaoTest, ZigbeeNamesCoordinatorAndMac) {
  view.c.interface = Interface::Zigbee;
  view.c.portaZigbee = "COM4";
  view.c.taxaZigbee = "57600";
  view.c.mac2 = "0A";
  view.c.mac1 = "1b";
  view.c.mac0 = "2C";
  ligacao.conectar(true, true);
  EXPECT_EQ(fake.log(), "ConfiguraTaxaSerial(57600)\nIniciaPorta(ZIGBEE://COM4/0A:1b:2C)\n");
}

TEST_F(LigacaoTest, ParallelHidesTheCutterAndForcesUnidirectionalWithSpp) {
  view.c.interface = Interface::Paralela;
  view.c.spp = true;
  view.c.portaParalela = "LPT2";
  fake.script("IniciaPorta", 0);
  ligacao.conectar(false, true);
  EXPECT_EQ(fake.log(), "ForceUnidirectional(1)\nIniciaPorta(LPT2)\n");
  EXPECT_NE(view.log.find("ocultarIndicadorGuilhotina"), std::string::npos);
  EXPECT_TRUE(dialogs.shown.empty());  // errors not asked for
}

struct ProductCase {
  std::string product;
  std::optional<Modelo> modelo;
};

TEST_F(LigacaoTest, ModelDetectionPerProductText) {
  const ProductCase cases[] = {
      {"VT-7300 LX", Modelo::VT7300}, {"vt-7300 lx", Modelo::VT7300},
      {"VT-5600LX ", Modelo::VT5600}, {"vt-5600lx ", Modelo::VT5600},
      {"VT-5600LX", std::nullopt},    {" VT-7300 LX", std::nullopt},
      {"407735220 ", Modelo::VT7100}, {" 407735220", Modelo::VT7100},
      {"4077352200", std::nullopt},   {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    fake.reset();
    dialogs.shown.clear();
    view.perfil.reset();
    scriptDetection(c.product);
    ligacao.detectarModelo();
    if (!c.modelo) {
      EXPECT_FALSE(view.perfil);
      EXPECT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(fake.log().find("SetPaperWidth"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(view.perfil);
    EXPECT_EQ(view.perfil->modelo, *c.modelo);
    EXPECT_EQ(fake.log(), kDetection);
  }
}

TEST(ModelTables, ListsRadiosGroupsAndBarcodeCounts) {
  const auto vt7300 = perfilModelo(Modelo::VT7300);
  const auto vt5600 = perfilModelo(Modelo::VT5600);
  const auto vt7100 = perfilModelo(Modelo::VT7100);
  EXPECT_EQ(vt7300.codigo, 6);
  EXPECT_EQ(vt5600.codigo, 8);
  EXPECT_EQ(vt7100.codigo, 5);
  EXPECT_EQ(vt7300.nomesCodigoBarras.size(), 15u);
  EXPECT_EQ(vt5600.nomesCodigoBarras.back(), "CODABAR");
  EXPECT_EQ(vt7100.nomesCodigoBarras.back(), "PLESSEY");
  EXPECT_EQ(vt7300.largurasPapel.size(), 7u);
  EXPECT_EQ(vt5600.largurasPapel, (std::vector<std::string>{"80 / 72", "80 / 76"}));
  EXPECT_EQ(vt7100.largurasPapel.size(), 10u);
  EXPECT_EQ(vt7100.largurasPapel[7], "76 / 64");
  EXPECT_EQ(vt7300.zigbeeHabilitado, false);
  EXPECT_EQ(vt7300.wirelessHabilitado, std::nullopt);
  EXPECT_EQ(vt5600.wirelessHabilitado, false);
  EXPECT_EQ(vt7100.paralelaHabilitada, true);
  EXPECT_EQ(vt7100.zigbeeHabilitado, std::nullopt);
  EXPECT_FALSE(vt7300.intensidadeVisivel);
  EXPECT_TRUE(vt7300.prioridadeVisivel);
  EXPECT_FALSE(vt5600.prioridadeVisivel);
  EXPECT_TRUE(vt7100.intensidadeVisivel);
  EXPECT_EQ(vt5600.paginaCodigoPadrao, "850");
  EXPECT_FALSE(vt5600.paginaCodigoHabilitada);
  EXPECT_FALSE(vt5600.grupoLogVisivel);
  EXPECT_TRUE(vt7100.radiosFirmwareHabilitados);
  EXPECT_FALSE(vt7300.radiosFirmwareHabilitados);
  EXPECT_TRUE(vt7100.obterLogVisivel);
  EXPECT_EQ(vt7300.obterConfigX, 105);
  EXPECT_EQ(vt7100.obterConfigX, 25);
  EXPECT_FALSE(vt7100.duasGavetas);
  EXPECT_TRUE(vt5600.duasGavetas);
  EXPECT_FALSE(vt5600.ideogramaHabilitado);
  EXPECT_EQ(vt7100.rotulo, "VT-7100 LX");
}

TEST_F(LigacaoTest, ModelReselect) {
  ligacao.codigoModelo = 5;
  ligacao.reselecionarModelo();
  EXPECT_EQ(fake.log(), "ConfiguraModeloImpressora(5)\n");

  // A serial port that is one of the printer's USB virtual ports takes the code it reports.
  fake.reset();
  view.c.portaSerial = "COM3";
  ligacao.codigoModelo = 8;
  fake.script("FoundSerialVirtual", 1, "COM1\r\nCOM3\r\n");
  fake.script("CheckPrinterVirtualSerial", 6);
  ligacao.reselecionarModelo();
  EXPECT_EQ(fake.log(),
            "ConfiguraModeloImpressora(8)\nFoundSerialVirtual(0)\nCheckPrinterVirtualSerial()\n"
            "ConfiguraModeloImpressora(6)\n");
  EXPECT_EQ(ligacao.serialVirtual, 1);
  EXPECT_EQ(ligacao.codigoModelo, 6);

  // "COM1" is not "COM13".
  fake.reset();
  view.c.portaSerial = "COM13";
  ligacao.codigoModelo = 0;
  fake.script("FoundSerialVirtual", 1, "COM1\r\n");
  ligacao.reselecionarModelo();
  EXPECT_EQ(fake.log(), "ConfiguraModeloImpressora(6)\nFoundSerialVirtual(0)\n");
  EXPECT_EQ(ligacao.serialVirtual, 0);
}

struct StatusCase {
  int set;
  int read;
  StatusBytes bytes;
  std::string footer;
};

TEST_F(LigacaoTest, StatusRefreshFirstTrueWins) {
  const StatusCase cases[] = {
      {0, 1, {}, "Off"},
      {1, 0, {}, "Off"},
      // b3 without temperature marks comes before an open cover.
      {1, 1, {0x12, 0x00, 0x00, 0x00}, "High temperature"},
      {1, 1, {0x12, 0x00, 0x08, 0x01}, "Cutter error"},
      {1, 1, {0x12, 0x20, 0x00, 0x03}, "Opened cover"},
      {1, 1, {0x12, 0xA0, 0x00, 0x02}, "Without paper"},
      {1, 1, {0x12, 0x80, 0x00, 0x01}, "(hidden)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footer);
    fake.reset();
    clock.sleeps.clear();
    fake.script("TempCommandSet", c.set);
    fake.script("LeituraStatusEstendido", c.read,
                std::string(reinterpret_cast<const char*>(c.bytes.data()), 4));
    ligacao.atualizarStatus();
    EXPECT_EQ(view.rodape, c.footer);
    EXPECT_EQ(fake.log(),
              c.set == 1 ? "TempCommandSet(0)\nLeituraStatusEstendido()\nTempCommandRestore()\n"
                         : "TempCommandSet(0)\nTempCommandRestore()\n");
    EXPECT_EQ(clock.sleeps, std::vector<int>{300});
  }
}

TEST_F(LigacaoTest, BusyCheck) {
  struct Case {
    int read;
    StatusBytes bytes;
    int result;
    std::string footer;
  } const cases[] = {
      {0, {}, -1, "Communication error"},
      // the cover comes before the cutter here
      {1, {0x12, 0x00, 0x08, 0x03}, 0, "Opened cover"},
      {1, {0x12, 0xA0, 0x08, 0x03}, 0, "Without paper"},
      {1, {0x12, 0x80, 0x08, 0x03}, 0, "Cutter error"},
      {1, {0x12, 0x80, 0x00, 0x00}, 1, "(hidden)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footer);
    fake.reset();
    fake.script("LeituraStatusEstendido", c.read,
                std::string(reinterpret_cast<const char*>(c.bytes.data()), 4));
    fake.script("ComandoRX", 1, "E");
    EXPECT_EQ(ligacao.verificarOcupado(), c.result);
    EXPECT_EQ(view.rodape, c.footer);
    const auto [pronto, kanji, status] = view.ocupado;
    EXPECT_EQ(pronto, c.result == 1);
    EXPECT_EQ(kanji, c.result == 1);
    EXPECT_EQ(status, c.result != -1);
    EXPECT_EQ(fake.log(), c.result == 1
                              ? "LeituraStatusEstendido()\nComandoTX(1D F9 41 00)\nComandoRX(1)\n"
                              : "LeituraStatusEstendido()\n");
  }
}

TEST_F(LigacaoTest, KanjiQueryFailedSendLeavesTheFlag) {
  ligacao.suporteKanji = 1;
  fake.script("ComandoTX", 0);
  EXPECT_FALSE(ligacao.consultarKanji());
  EXPECT_EQ(ligacao.suporteKanji, 1);
  fake.script("ComandoRX", 1, "N");
  EXPECT_FALSE(ligacao.consultarKanji());
  EXPECT_EQ(ligacao.suporteKanji, 0);
}

}  // namespace
