#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "configuracao.h"
#include "settings_store.h"
#include "test_doubles.h"

using namespace printer_utility;
using namespace printer_utility::testing;
namespace fs = std::filesystem;

namespace {

struct FileStoreTest : ::testing::Test {
  FileStoreTest() {
    dir = fs::temp_directory_path() /
          ("pu_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~FileStoreTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FileStoreTest, RoundTripKeepsTypesAndOtherValues) {
  FileSettingsStore store((dir / "etc/Vortek/VortekVt7100User.conf").string(),
                          (dir / "home/Vortek/VortekVt7100User.conf").string());
  EXPECT_FALSE(store.exists());
  EXPECT_FALSE(store.lerValor("Comunicacao"));
  ASSERT_EQ(store.gravarValor("LanguageFile", SettingValue::Text("ptbr.lc")), "");
  EXPECT_TRUE(store.exists());
  const std::string memo = "line 1\r\nline \\2\n=x";
  ASSERT_EQ(store.gravarValores({{"ImpressaoMemo", SettingValue::Text(memo)},
                                 {"Comunicacao", SettingValue::Integer(3)},
                                 {"PortaSerial", SettingValue::Integer(-7)},
                                 {"BarrasCodigo", SettingValue::Text("12")}}),
            "");
  EXPECT_EQ(store.location(), (dir / "etc/Vortek/VortekVt7100User.conf").string());
  EXPECT_EQ(*store.lerValor("LanguageFile"), SettingValue::Text("ptbr.lc"));
  EXPECT_EQ(*store.lerValor("ImpressaoMemo"), SettingValue::Text(memo));
  EXPECT_EQ(*store.lerValor("Comunicacao"), SettingValue::Integer(3));
  EXPECT_EQ(*store.lerValor("PortaSerial"), SettingValue::Integer(-7));
  // A number stored as text stays a text.
  EXPECT_EQ(store.lerValor("BarrasCodigo")->type, SettingValue::Type::Text);
}

TEST_F(FileStoreTest, MachineFolderThatCannotBeWrittenFallsBackToTheUserFolder) {
  // A file where the machine folder should be: nothing can be made under it.
  fs::create_directories(dir);
  std::ofstream(dir / "etc") << "not a folder";
  FileSettingsStore store((dir / "etc/Vortek/VortekVt7100User.conf").string(),
                          (dir / "home/Vortek/VortekVt7100User.conf").string());
  ASSERT_EQ(store.gravarValor("SPP", SettingValue::Integer(1)), "");
  EXPECT_TRUE(fs::exists(dir / "home/Vortek/VortekVt7100User.conf"));
  EXPECT_EQ(store.lerValor("SPP")->asInt(), 1);
}

TEST_F(FileStoreTest, UnwritableStoreReportsAndKeepsTheStoredFile) {
  fs::create_directories(dir);
  std::ofstream(dir / "etc") << "x";
  std::ofstream(dir / "home") << "x";
  FileSettingsStore store((dir / "etc/a.conf").string(), (dir / "home/a.conf").string());
  EXPECT_NE(store.gravarValor("SPP", SettingValue::Integer(1)), "");
}

TEST(ConfigValues, FirstRunRestoresNothing) {
  MemoryStore store;
  ValoresConfiguracao v;
  restaurarValores(store, v);
  EXPECT_EQ(v.comunicacao, 2);  // USB stays ticked
  EXPECT_EQ(v.ajusteCorte, "5");
  // The close of a first run: printer language 1, the other two 0.
  const auto written = montarGravacao(valoresParaGravar(v), store, false);
  ASSERT_GE(written.size(), 3u);
  EXPECT_EQ(written[written.size() - 3],
            std::make_pair(std::string("LinguagemImpressora"), SettingValue::Integer(0)));
  EXPECT_EQ(written[written.size() - 2],
            std::make_pair(std::string("PrinterLanguage"), SettingValue::Integer(1)));
  EXPECT_EQ(written[written.size() - 1],
            std::make_pair(std::string("ConfiguracaoLinguagem"), SettingValue::Integer(0)));
  EXPECT_EQ(written.front().first, "BitmapAltura");
  EXPECT_EQ(written.size(), 57u);
}

TEST(ConfigValues, StoredValuesComeBack) {
  MemoryStore store;
  store.values = {{"Comunicacao", SettingValue::Integer(5)},
                  {"IP_Comunicacao", SettingValue::Text("192.168.0.10")},
                  {"PortaSerial", SettingValue::Integer(1)},
                  {"ZigbeePort", SettingValue::Integer(12)},
                  {"SPP", SettingValue::Integer(1)},
                  {"AjusteCorte", SettingValue::Text("42")},
                  {"TaxaSerial", SettingValue::Integer(3)}};
  ValoresConfiguracao v;
  restaurarValores(store, v);
  EXPECT_EQ(v.comunicacao, 5);  // Zigbee, though never written by the program
  EXPECT_EQ(v.ipComunicacao, (std::array<std::string, 4>{"192", "168", "0", "10"}));
  EXPECT_EQ(v.portaSerial, "COM1");
  EXPECT_EQ(v.portaZigbee, "COM12");
  EXPECT_TRUE(v.spp);
  EXPECT_EQ(v.ajusteCorte, "42");
  EXPECT_EQ(v.taxaSerial, 3);
  EXPECT_EQ(v.ip, (std::array<std::string, 4>{"10", "1", "1", "250"}));  // not stored: default

  const auto page = valoresParaGravar(v);
  EXPECT_EQ(page.at("Comunicacao"), SettingValue::Integer(4));  // Zigbee goes back as 4
  EXPECT_EQ(page.at("ZigbeePort"), SettingValue::Integer(12));
  EXPECT_EQ(page.at("PortaSerial"), SettingValue::Integer(1));
  EXPECT_EQ(page.at("IP_Comunicacao"), SettingValue::Text("192.168.0.10"));
}

TEST(ConfigValues, SaveKeepsValuesNoPageSuppliesAndEachNamesType) {
  MemoryStore store;
  store.values = {{"BarrasCodigo", SettingValue::Text("7891234567895")},
                  {"BarrasTipoCodigo", SettingValue::Text("3")},
                  {"SoftwareLanguage", SettingValue::Integer(2)}};
  const auto written = montarGravacao({{"AjusteCorte", SettingValue::Text("9")}}, store, true);
  std::map<std::string, SettingValue> byName(written.begin(), written.end());
  EXPECT_EQ(byName.at("BarrasCodigo"), SettingValue::Text("7891234567895"));
  EXPECT_EQ(byName.at("BarrasTipoCodigo"), SettingValue::Integer(3));
  EXPECT_EQ(byName.at("AjusteCorte"), SettingValue::Text("9"));
  EXPECT_EQ(byName.at("BitmapEspecial"), SettingValue::Integer(0));
  EXPECT_EQ(byName.at("LinguagemImpressora"), SettingValue::Integer(1));
  EXPECT_EQ(byName.count("SoftwareLanguage"), 0u);  // never written by the program
  EXPECT_EQ(byName.count("LanguageFile"), 0u);      // written at each language apply instead
}

}  // namespace
