#include "configuracao.h"

#include <gtest/gtest.h>

#include "fake_vortek.h"
#include "test_doubles.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

struct ConfiguracaoTest : ::testing::Test {
  FakeVortek fake;
  FakeClock clock;
  RecordingDialogs dialogs;
  Tradutor tk = [](const std::string& k) { return k; };
};

TEST_F(ConfiguracaoTest, PrintGroupSendsOnlyVisibleListsInOrder) {
  // A VT-7300 LX: intensity hidden.
  aplicarImpressao(fake.driver, clock, dialogs, tk, {false, 4, true, 1, true, 3});
  EXPECT_EQ(fake.log(), "ComandoTX(1D F9 2D 31)\nComandoTX(1D F9 21 03)\n");
  EXPECT_TRUE(dialogs.shown.empty());

  // Nothing selected in the width list: no width command and no error.
  fake.reset();
  fake.script("ComandoTX", 0);
  aplicarImpressao(fake.driver, clock, dialogs, tk, {true, 2, true, 0, true, -1});
  EXPECT_EQ(fake.log(), "ComandoTX(1D F9 2B 32)\nComandoTX(1D F9 2D 30)\n");
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"error: Impossible to set the intensity\nPossible causes: "
                                     "Printer is off, off-line or without paper"});
  EXPECT_EQ(clock.sleeps, std::vector<int>{100});
}

TEST_F(ConfiguracaoTest, PartialCutAppliesThenTests) {
  AjusteCorte corte;
  EXPECT_EQ(corte.clicar(fake.driver, clock, dialogs, tk, "101"),
            AjusteCorte::Resultado::ForaDaFaixa);
  EXPECT_EQ(corte.tag, 0);
  EXPECT_EQ(corte.clicar(fake.driver, clock, dialogs, tk, ""), AjusteCorte::Resultado::Invalido);
  EXPECT_EQ(fake.log(), "");
  EXPECT_EQ(corte.clicar(fake.driver, clock, dialogs, tk, "100"), AjusteCorte::Resultado::Aplicado);
  EXPECT_EQ(corte.tag, 1);
  EXPECT_EQ(corte.clicar(fake.driver, clock, dialogs, tk, "100"), AjusteCorte::Resultado::Testado);
  EXPECT_EQ(corte.tag, 1);
  EXPECT_EQ(fake.log(),
            "ComandoTX(1D F9 23 64)\nComandoTX(1D F9 20 00)\n"
            "ComandoTX(1B 6D 1B 56 1B 40 1B 6D 1B 0F 1B 56 1B 40 1B 77)\nComandoTX(1D F9 1F 31)\n");
  EXPECT_EQ(dialogs.shown.front(), "dialog: The value must be between 0 and 100");

  // A failed apply still moves on to the test step.
  corte.campoAlterado();
  fake.script("ComandoTX", 0);
  corte.clicar(fake.driver, clock, dialogs, tk, "5");
  EXPECT_EQ(corte.tag, 1);
  EXPECT_EQ(dialogs.shown.back(), "dialog: Communication Error");
}

TEST_F(ConfiguracaoTest, PrinterLanguageCommand) {
  EXPECT_TRUE(enviarIdiomaImpressora(fake.driver, "es.lc"));
  EXPECT_TRUE(enviarIdiomaImpressora(fake.driver, "ptbr.lc"));
  EXPECT_TRUE(enviarIdiomaImpressora(fake.driver, "fr.lc"));
  fake.script("TempCommandSet", 0);
  EXPECT_FALSE(enviarIdiomaImpressora(fake.driver, "en.lc"));
  EXPECT_EQ(fake.log(),
            "TempCommandSet(0)\nComandoTX(1D FA 32)\nTempCommandSet(0)\nComandoTX(1D FA 31)\n"
            "TempCommandSet(0)\nComandoTX(1D FA 30)\nTempCommandSet(0)\n");
}

TEST_F(ConfiguracaoTest, SerialPortList) {
  fake.script("FoundSerialVirtual", 1, "COM1\r\nCOM3\r\n");
  auto e = escolherPorta(fake.driver, "COM3");
  EXPECT_EQ(e.itens, (std::vector<std::string>{"COM1", "COM3"}));
  EXPECT_EQ(e.indice, 1);
  EXPECT_TRUE(e.achada);
  fake.script("FoundSerialVirtual", 1, "COM1\r\n");
  EXPECT_FALSE(escolherPorta(fake.driver, "COM9").achada);
  fake.script("FoundSerialVirtual", 0);
  e = escolherPorta(fake.driver, "COM");
  EXPECT_TRUE(e.itens.empty());
  EXPECT_EQ(e.indice, -1);
  EXPECT_EQ(fake.log(), "FoundSerialVirtual(1)\nFoundSerialVirtual(1)\nFoundSerialVirtual(1)\n");
}

}  // namespace
