// The frames' handlers against the recording library: calls and bytes in order, waits, boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bitmap_logo.h"
#include "codigo_barras.h"
#include "fake_vortek.h"
#include "impressao.h"
#include "outros.h"
#include "test_doubles.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

class FramesTest : public ::testing::Test {
 protected:
  Contexto ctx() {
    return Contexto{fake.driver,
                    clock,
                    dialogs,
                    [](const std::string& k) { return k; },
                    [this] { ++refreshes; },
                    nullptr};
  }
  std::string log() { return fake.log(); }

  FakeVortek fake;
  FakeClock clock;
  RecordingDialogs dialogs;
  int refreshes = 0;
};

const std::string kProblemaTexto =
    "error: Problem in the printing of the text\nPossible causes: Printer is off, off-line or "
    "without paper";

// ---- text ---------------------------------------------------------------------------------------

TEST_F(FramesTest, TextJobsSendTheirSizeStyleAndEndingBytes) {
  struct Case {
    const char* name;
    OpcoesTexto o;
    std::string expected;
  };
  OpcoesTexto dupla;
  dupla.larguraDupla = dupla.alturaDupla = true;
  dupla.linhas = {"A"};
  OpcoesTexto elite;
  elite.normal = false;
  elite.negrito = elite.sublinhado = true;
  elite.linhas = {"B", ""};
  OpcoesTexto utf8;
  utf8.condensado = true;
  utf8.normal = false;
  utf8.linhas = {"N\xC3\x83O"};
  const Case cases[] = {
      {"double width and height", dupla,
       "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 48)\nComandoTX(1B 21 30)\n"
       "VortekTX(A\n)\nComandoTX(1B 21 05 00)\nComandoTX(1B 21 04 00)\nTempCommandRestore()\n"},
      {"elite sends no size", elite,
       "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 45)\nComandoTX(1B 2D 01)\n"
       "VortekTX(B\n)\nVortekTX(\n)\nComandoTX(1B 46)\nComandoTX(1B 2D 00)\n"
       "TempCommandRestore()\n"},
      {"utf-8 line as single bytes", utf8,
       "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 0F)\nVortekTX(N\xC3O\n)\n"
       "TempCommandRestore()\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    imprimirTexto(ctx(), c.o);
    EXPECT_EQ(log(), c.expected);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(refreshes, 0);
  }
  EXPECT_EQ(clock.sleeps, (std::vector<int>{10, 10, 10}));
}

TEST_F(FramesTest, TextFailuresStopWhereThePrinterFailed) {
  OpcoesTexto o;
  o.negrito = true;
  o.linhas = {"one", "two"};
  // The table selection fails: nothing else goes out.
  fake.script("ComandoTX", 0);
  imprimirTexto(ctx(), o);
  EXPECT_EQ(log(), "TempCommandSet(0)\nComandoTX(1B 74 08)\n");
  // A failed line: no ending, no switch back.
  fake.reset();
  fake.script("VortekTX", 0);
  imprimirTexto(ctx(), o);
  EXPECT_EQ(log(),
            "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 48)\nComandoTX(1B 45)\n"
            "VortekTX(one\n)\n");
  // A failed style command skips the lines silently and still ends.
  fake.reset();
  fake.script("ComandoTX", 1);
  fake.script("ComandoTX", 1);
  fake.script("ComandoTX", 0);
  imprimirTexto(ctx(), o);
  EXPECT_EQ(log(),
            "TempCommandSet(0)\nComandoTX(1B 74 08)\nComandoTX(1B 48)\nComandoTX(1B 45)\n"
            "ComandoTX(1B 46)\n");
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{kProblemaTexto, kProblemaTexto}));
}

TEST_F(FramesTest, TextFileGoesThroughPrintFile) {
  OpcoesTexto o;
  o.arquivo = true;
  o.nomeArquivo = "/tmp/a\xC3\xA7.txt";
  fake.script("PrintFile", 0);
  imprimirTexto(ctx(), o);
  EXPECT_EQ(log(), "PrintFile(/tmp/a\xE7.txt)\n");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{kProblemaTexto});
  EXPECT_FALSE(podeImprimirTexto(false, "", ""));
  EXPECT_FALSE(podeImprimirTexto(true, "  ", "text"));
  EXPECT_TRUE(podeImprimirTexto(true, "a.txt", ""));
  EXPECT_EQ(linhasDoTexto("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FramesTest, CutAndFeed) {
  cortar(ctx(), false, true);
  EXPECT_EQ(log(), "TempCommandSet(0)\nAcionaGuilhotina(0)\nTempCommandRestore()\n");
  EXPECT_EQ(clock.sleeps, std::vector<int>{400});
  fake.reset();
  fake.script("AcionaGuilhotina", 0);
  cortar(ctx(), true, true);
  EXPECT_EQ(dialogs.shown.back(),
            "error: Failed to perform a paper cut\nPossible causes:  printer is off, off-line or "
            "without paper");
  fake.reset();
  avancarPapel(ctx());
  EXPECT_EQ(log(), "TempCommandSet(0)\nComandoTX(1B 41 FF)\nTempCommandRestore()\n");
  EXPECT_EQ(refreshes, 2);
  fake.reset();
  fake.script("TempCommandSet", 0);
  avancarPapel(ctx());
  EXPECT_EQ(log(), "TempCommandSet(0)\n");
  EXPECT_EQ(
      dialogs.shown.back(),
      "error: Problem in the feed\nPossible causes: Printer is off, off-line or without paper");
}

// ---- Kanji --------------------------------------------------------------------------------------

TEST_F(FramesTest, KanjiCommands) {
  aplicarModoKanji(ctx(), true);
  aplicarModoKanji(ctx(), false);
  aplicarSistemaKanji(ctx(), true);
  EXPECT_TRUE(aplicarEspacamento(ctx(), "10", "300"));
  EXPECT_TRUE(imprimirConjuntoUnicode(ctx(), "1f"));
  EXPECT_FALSE(imprimirConjuntoUnicode(ctx(), "G1"));
  EXPECT_FALSE(aplicarEspacamento(ctx(), "1x", "2"));
  imprimirConjuntosSuportados(ctx());
  aplicarSistemaCodigo(ctx(), 4);
  EXPECT_EQ(log(),
            "ComandoTX(1C 26)\nComandoTX(1C 2E)\nComandoTX(1C 43 00)\nComandoTX(1C 53 2C 0A)\n"
            "ComandoTX(1B 5B 1F)\nComandoTX(1B 5A)\nComandoTX(1D F9 37 04)\nComandoTX(1B 40)\n");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"error: '1x' is not a valid integer value"});
  fake.reset();
  fake.script("ComandoTX", 1);
  fake.script("ComandoTX", 0);
  aplicarSistemaCodigo(ctx(), 0);
  EXPECT_EQ(dialogs.shown.back(), "dialog: Communication Error");
}

// ---- barcodes -----------------------------------------------------------------------------------

TEST_F(FramesTest, BarcodePrints) {
  struct Case {
    const char* name;
    OpcoesCodigoBarras o;
    int result;
    std::string calls;
    std::vector<std::string> shown;
  };
  OpcoesCodigoBarras micro;
  micro.indice = 14;
  micro.dados = amostraCodigoBarras(14, [](const std::string& k) { return k; });
  OpcoesCodigoBarras ean;
  ean.indice = 1;
  ean.dados = "123456789012";
  ean.largura = 2;
  ean.posicao = 3;
  ean.fonte = 0;
  OpcoesCodigoBarras pdf;
  pdf.indice = 5;
  pdf.dados = "x";
  OpcoesCodigoBarras nenhum;
  const Case cases[] = {
      {"micro QR with the defaults",
       micro,
       1,
       "TempCommandSet(0)\nConfiguraCodigoBarras(162,0,0,0,0)\n"
       "ImprimeCodigoQRCODE(1,4,1,2,1,123ABC)\nTempCommandRestore()\n",
       {}},
      {"EAN-13 with its layout",
       ean,
       1,
       "TempCommandSet(0)\nConfiguraCodigoBarras(162,2,3,0,0)\n"
       "ImprimeCodigoBarrasEAN13(123456789012)\nTempCommandRestore()\n",
       {}},
      {"-2 still refreshes",
       ean,
       -2,
       "TempCommandSet(0)\nConfiguraCodigoBarras(162,2,3,0,0)\n"
       "ImprimeCodigoBarrasEAN13(123456789012)\nTempCommandRestore()\n",
       {"error: Invalid parameter"}},
      {"PDF 417 fixed arguments",
       pdf,
       -1,
       "TempCommandSet(0)\nConfiguraCodigoBarras(162,1,2,1,0)\n"
       "ImprimeCodigoBarrasPDF417(4,3,2,1,x)\nTempCommandRestore()\n",
       {"error: Execution error"}},
      {"no entry selected", nenhum, 1, "TempCommandSet(0)\nTempCommandRestore()\n", {}},
      {"printer failure",
       ean,
       0,
       "TempCommandSet(0)\nConfiguraCodigoBarras(162,2,3,0,0)\n"
       "ImprimeCodigoBarrasEAN13(123456789012)\n",
       {"error: Problem in the printing\nPossible causes: Printer is off, off-line or without "
        "paper"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    dialogs.shown.clear();
    refreshes = 0;
    for (const char* op :
         {"ImprimeCodigoQRCODE", "ImprimeCodigoBarrasEAN13", "ImprimeCodigoBarrasPDF417"})
      fake.script(op, c.result);
    imprimirCodigoBarras(ctx(), c.o);
    EXPECT_EQ(log(), c.calls);
    EXPECT_EQ(dialogs.shown, c.shown);
    EXPECT_EQ(refreshes, c.result == 0 ? 0 : 1);
  }
  EXPECT_TRUE(ehQrCode(13));
  EXPECT_EQ(amostraCodigoBarras(0, [](const std::string& k) { return k; }), "1234567");
}

// ---- bitmaps and logos --------------------------------------------------------------------------

TEST_F(FramesTest, BitmapPrints) {
  OpcoesBitmap o;
  o.arquivo = "/p/logo.bmp";
  o.imagemCarregada = true;
  o.especial = true;
  o.floydSteinberg = true;
  imprimirBitmap(ctx(), o);  // fit to the page
  o.personalizado = true;
  o.largura = "50";
  o.altura = "80";
  o.rotacao = "90";
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(),
            "TempCommandSet(0)\nSelectDithering(1)\nImprimeBmpEspecial(/p/logo.bmp,-1,-1,0)\n"
            "TempCommandRestore()\nTempCommandSet(0)\nSelectDithering(1)\n"
            "ImprimeBmpEspecial(/p/logo.bmp,50,80,90)\nTempCommandRestore()\n");
  // A failed command-set switch still prints, plainly.
  fake.reset();
  fake.script("TempCommandSet", 0);
  fake.script("ImprimeBitmap", -3);
  o.floydSteinberg = false;
  o.paisagem = false;
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(), "TempCommandSet(0)\nSelectDithering(0)\nImprimeBitmap(/p/logo.bmp,0)\n");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"error: Read Error"});
  // No file chosen: nothing at all; a file without the loaded flag: the message only.
  fake.reset();
  o.arquivo.clear();
  imprimirBitmap(ctx(), o);
  o.arquivo = "x.bmp";
  o.imagemCarregada = false;
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(dialogs.shown.back(), "message: No image loaded");
}

TEST_F(FramesTest, LogoPrintsWaitAndFeedOnce) {
  OpcoesBitmap o;
  o.modoBitmap = false;
  o.imprimirLogo[1] = o.imprimirLogo[4] = true;
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(),
            "TempCommandSet(0)\nPrintNVBitmap(2,0)\nPrintNVBitmap(5,0)\nTempCommandSet(0)\n"
            "ComandoTX(1B 41 FF)\nTempCommandRestore()\n");
  EXPECT_EQ(clock.sleeps, (std::vector<int>{200, 200}));
  EXPECT_EQ(refreshes, 1);
  fake.reset();
  o.imprimirLogo = {};
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(), "TempCommandSet(0)\n");
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: No logo selected for printing"});
  fake.reset();
  o.naoVolatil = false;
  fake.script("PrintDLBitmap", -1);
  imprimirBitmap(ctx(), o);
  EXPECT_EQ(log(), "TempCommandSet(0)\nPrintDLBitmap(0)\n");
  EXPECT_EQ(dialogs.shown.back(), "error: Execution  Error");
}

class LogoFiles : public FramesTest {
 protected:
  LogoFiles() {
    dir = std::filesystem::temp_directory_path() /
          ("logos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~LogoFiles() override { std::filesystem::remove_all(dir); }
  std::string file(const std::string& name, std::size_t size) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    return p.string();
  }
  std::filesystem::path dir;
};

TEST_F(LogoFiles, SizeLimitsPerMemory) {
  ListaLogos lista(ctx(), [] { return 1; });
  const std::string a = file("a.bmp", 200000), b = file("b.bmp", 200000);
  lista.incluir();
  lista.definir(1, a);
  EXPECT_EQ(lista.rotuloPosicao(), "1 of 1");
  lista.incluir();
  lista.definir(2, b);
  EXPECT_EQ(dialogs.shown.back(),
            "message: The files have more than 300 KB, remove one or more files.");
  fake.reset();
  lista.upload({});
  EXPECT_EQ(log().find("DefineNVBitmap"), std::string::npos);
  EXPECT_EQ(refreshes, 1);

  ListaLogos volatil(ctx(), [] { return 0; });
  const std::string c = file("c.bmp", 20000);
  volatil.volatil();
  volatil.incluir();
  volatil.incluir();
  EXPECT_EQ(dialogs.shown.back(), "error: It is not possible to add more logos");
  volatil.definir(1, c);
  EXPECT_EQ(dialogs.shown.back(),
            "message: The files have more than 16 KB, remove one or more files.");
  volatil.naoVolatil();
  dialogs.shown.clear();
  fake.reset();
  volatil.upload({});
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_NE(log().find("DefineNVBitmap(1,"), std::string::npos);
}

TEST_F(LogoFiles, VolatileKeepsTheFirstRowAndUploadWaits) {
  ListaLogos lista(ctx(), [] { return 0; });
  for (int i = 1; i <= 3; ++i) {
    lista.incluir();
    lista.definir(i, file("l" + std::to_string(i) + ".bmp", 100));
  }
  EXPECT_EQ(lista.rotuloPosicao(), "1 de 3");
  lista.proximo();
  lista.proximo();
  EXPECT_EQ(lista.rotuloPosicao(), "3 of 3");
  EXPECT_EQ(lista.preview(), (dir / "l3.bmp").string());
  lista.remover(2);
  EXPECT_EQ(lista.linhas(), 2);
  EXPECT_EQ(lista.logo(2), (dir / "l3.bmp").string());
  lista.volatil();
  EXPECT_EQ(lista.linhas(), 1);
  EXPECT_EQ(lista.logo(1), (dir / "l1.bmp").string());
  fake.reset();
  clock.sleeps.clear();
  std::vector<int> progresso;
  lista.upload({[] {}, [&](int p) { progresso.push_back(p); }});
  EXPECT_EQ(log(), "TempCommandSet(0)\nVerifyFileExist(" + lista.logo(1) + ")\nVerifyFileExist(" +
                       lista.logo(1) + ")\nDefineDLBitmap(" + lista.logo(1) +
                       ")\nTempCommandRestore()\n");
  EXPECT_EQ(progresso.size(), 49u);
  EXPECT_EQ(clock.sleeps.size(), 51u);
  EXPECT_EQ(clock.sleeps.back(), 3000);
}

// ---- additional commands ------------------------------------------------------------------------

TEST_F(FramesTest, Buzzer) {
  aplicarBuzzer(ctx(), "500", "500", "63");
  EXPECT_EQ(log(),
            "TempCommandSet(1)\nComandoTX(1B 28 41 05 00 61 64 3F 05 05)\n"
            "TempCommandRestore()\n");
  EXPECT_EQ(clock.sleeps, std::vector<int>{63100});
  fake.reset();
  aplicarBuzzer(ctx(), "500", "500", "64");
  EXPECT_EQ(log(), "");
  EXPECT_EQ(dialogs.shown,
            std::vector<std::string>{"dialog: The number can not be higher then 63"});
  aplicarBuzzer(ctx(), "150", "99", "1");
  EXPECT_EQ(log(),
            "TempCommandSet(1)\nComandoTX(1B 28 41 05 00 61 64 01 01 00)\n"
            "TempCommandRestore()\n");
  fake.reset();
  aplicarBuzzerAposCorte(ctx(), 2, "1500");
  EXPECT_EQ(log(), "ComandoTX(1D F9 44 02 0F)\n");
}

TEST_F(FramesTest, PanelSensorCommandSetAndConfigurationPrint) {
  aplicarPainel(ctx(), true, true);
  aplicarPainel(ctx(), false, false);
  aplicarSensor(ctx(), true);
  int escPos = 0, commandSet = 1;
  aplicarTipoComando(ctx(), false, escPos, commandSet);
  EXPECT_EQ(escPos, 1);
  EXPECT_EQ(commandSet, 0);
  imprimirConfiguracao(ctx());
  EXPECT_EQ(log(),
            "ComandoTX(1B 63 35 30)\nComandoTX(1B 79 30)\nTempCommandSet(0)\n"
            "ComandoTX(1D F9 2C 31)\nTempCommandRestore()\nComandoTX(1D F9 35 01)\n"
            "ConfigFlowControl(0)\nComandoTX(1D F9 29 30)\nConfigFlowControl(1)\n");
  fake.reset();
  bool reconectou = false;
  aplicarPaginaOuIdeograma(ctx(), true, valorPaginaCodigo(4), [&] { reconectou = true; });
  EXPECT_EQ(log(), "ComandoTX(1D F9 37 15)\nComandoTX(1D F8 46)\nFechaPorta()\n");
  EXPECT_TRUE(reconectou);
  EXPECT_EQ(clock.sleeps.back(), 7000);
}

TEST_F(FramesTest, DrawerTexts) {
  struct Case {
    int set, gaveta;
    bool fechado;
    const char* texto;
  };
  const Case cases[] = {{1, 1, true, "Drawer closed"},
                        {1, 1, false, "Drawer opened"},
                        {1, 2, true, "Drawer opened"},
                        {1, 0, true, "Communication error"},
                        {0, 1, false, "Communication error"}};
  for (const Case& c : cases) {
    fake.reset();
    fake.script("TempCommandSet", c.set);
    fake.script("Le_Status_Gaveta", c.gaveta);
    EXPECT_EQ(lerGaveta(ctx()).texto(c.fechado), c.texto);
    EXPECT_EQ(log().substr(log().size() - 21), "TempCommandRestore()\n");
  }
}

// ---- status page --------------------------------------------------------------------------------

TEST(StatusPage, IndicatorsFromTheFourBytes) {
  struct Case {
    const char* name;
    int s;
    StatusBytes b;
    Cor papel, online, tampa, energia;
    std::string info;
  };
  const Case cases[] = {
      {"paper out",
       1,
       {0x01, 0xA0, 0, 0},
       Cor::Vermelho,
       Cor::Vermelho,
       Cor::Verde,
       Cor::Verde,
       "Please, put paper"},
      {"near end", 1, {0x01, 0x82, 0, 0}, Cor::Amarelo, Cor::Verde, Cor::Verde, Cor::Verde, ""},
      {"cover open",
       1,
       {0x01, 0x00, 0, 0},
       Cor::Verde,
       Cor::Vermelho,
       Cor::Vermelho,
       Cor::Verde,
       "Please, close the printer cover"},
      {"no power", 1, {0x00, 0x80, 0, 0}, Cor::Cinza, Cor::Cinza, Cor::Cinza, Cor::Vermelho, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Indicadores ind;
    aplicarStatus(ind, c.s, c.b, [](const std::string& k) { return k; });
    EXPECT_EQ(ind.papel, c.papel);
    EXPECT_EQ(ind.online, c.online);
    EXPECT_EQ(ind.tampa, c.tampa);
    EXPECT_EQ(ind.energia, c.energia);
    EXPECT_EQ(ind.info, c.info);
    EXPECT_TRUE(ind.infoVisivel);
  }
  Indicadores ind;
  aplicarStatus(ind, 1, {0x09, 0x80, 0x08, 0x04}, [](const std::string& k) { return k; });
  EXPECT_EQ(ind.online, Cor::Vermelho);
  EXPECT_EQ(ind.guilhotina, Cor::Vermelho);
  EXPECT_EQ(ind.temperatura, Cor::Vermelho);
  // A failed read changes only the power and on-line circles.
  ind.info = "before";
  aplicarStatus(ind, 0, {}, [](const std::string& k) { return k; });
  EXPECT_EQ(ind.energia, Cor::Vermelho);
  EXPECT_EQ(ind.guilhotina, Cor::Vermelho);
  EXPECT_EQ(ind.papel, Cor::Verde);
  EXPECT_EQ(ind.info, "before");
}

TEST_F(FramesTest, StatusReadPerInterface) {
  Indicadores ind;
  fake.script("LeituraStatusEstendido", 1, std::string("\x01\x80\x00\x03", 4));
  EXPECT_FALSE(lerStatusPagina(ctx(), Interface::Paralela, ind));
  fake.script("LeituraStatusEstendido", 0);
  EXPECT_TRUE(lerStatusPagina(ctx(), Interface::Ethernet, ind));
  EXPECT_EQ(log(), "Le_Status()\nLeituraStatusEstendido()\nLeituraStatusEstendido()\n");
  EXPECT_EQ(clock.sleeps, std::vector<int>{1000});
}

TEST_F(FramesTest, SettingsTableAndLog) {
  std::string reply(34, '\0');
  reply[0] = 30;  // every byte a control character: still a reply
  reply[3] = 1;
  reply[9] = 14;
  reply[12] = 2;
  reply[13] = 9;  // outside its list
  reply[32] = 5;
  fake.script("ComandoRX", 34, reply);
  const std::string text = obterConfiguracoes(ctx());
  EXPECT_EQ(log(), "ComandoTX(1D F9 43 01)\nComandoRX(34)\n");
  EXPECT_EQ(text.substr(0, text.find('\n')), "Line spacing : 30");
  for (const char* line :
       {"\nBold: Yes\n", "\nUnderlined: No\n", "\nCode page: CODEPAGE_862\n", "\nAlign: Rigth\n",
        "\nDirection page mode: \n", "\nKanji right side char spacing: 5\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24);
  fake.reset();
  fake.script("ComandoTX", 0);
  EXPECT_EQ(obterConfiguracoes(ctx()), "");
  EXPECT_EQ(log(), "ComandoTX(1D F9 43 01)\n");

  fake.script("LerLogInformacao", 1, "a\r\nb\rc");
  EXPECT_EQ(obterLog(ctx()), "a\nb\nc");
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
