#include "traducao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "test_doubles.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

struct TraducaoTest : ::testing::Test {
  MemoryFolder folder;
  std::vector<std::string> trail;
  Traducao traducao{folder, [this](const std::string& k) { trail.push_back(k); }};
};

TEST_F(TraducaoTest, LookupIgnoresCaseAndFallsBackToTheKey) {
  folder.files["en.lc"] = "ThisLanguageName=English\r\nCommunication error=Communication error\r\n";
  folder.files["ptbr.lc"] =
      "\xEF\xBB\xBFThisLanguageName=Portugu\xC3\xAAs\nCommunication error=Erro de "
      "comunica\xC3\xA7\xC3\xA3o\n"
      "Empty=\nWith=equals=sign\n";
  // The first lookup loads en.lc.
  EXPECT_EQ(traducao.traduzirChave("Communication error"), "Communication error");
  EXPECT_EQ(traducao.currentFile(), "en.lc");
  traducao.carregarIdioma("ptbr.lc");
  EXPECT_EQ(traducao.traduzirChave("communication ERROR"), "Erro de comunica\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(traducao.traduzirChave("With"), "equals=sign");
  EXPECT_TRUE(trail.empty());
  EXPECT_EQ(traducao.traduzirChave("Empty"), "Empty");
  EXPECT_EQ(traducao.traduzirChave("Missing key"), "Missing key");
  EXPECT_EQ(traducao.traduzirChave("Missing key"), "Missing key");
  EXPECT_EQ(trail, (std::vector<std::string>{"Empty", "Missing key", "Missing key"}));
}

TEST_F(TraducaoTest, MissingFileLeavesTheTableEmpty) {
  folder.files["es.lc"] = "Off=Apagada\n";
  traducao.carregarIdioma("es.lc");
  EXPECT_EQ(traducao.traduzirChave("Off"), "Apagada");
  traducao.carregarIdioma("nowhere.lc");
  EXPECT_EQ(traducao.traduzirChave("Off"), "Off");
}

TEST_F(TraducaoTest, LanguageList) {
  // No file at all: English alone.
  auto lista = traducao.listarIdiomas("empty");
  EXPECT_EQ(lista.nomes, std::vector<std::string>{"English"});
  EXPECT_EQ(lista.arquivos, std::vector<std::string>{"en.lc"});
  EXPECT_EQ(lista.selecionado, 0);

  folder.files["es.lc"] = "ThisLanguageName=Espa\xC3\xB1ol\n";
  folder.files["fr.lc"] = "Off=Eteint\n";  // no display name: listed by file name
  folder.files["ptbr.lc"] = "ThisLanguageName=Portugu\xC3\xAAs\n";
  lista = traducao.listarIdiomas("ptbr.lc");
  EXPECT_EQ(lista.nomes,
            (std::vector<std::string>{"Espa\xC3\xB1ol", "fr.lc", "Portugu\xC3\xAAs", "English"}));
  EXPECT_EQ(lista.arquivos, (std::vector<std::string>{"es.lc", "fr.lc", "ptbr.lc", "en.lc"}));
  EXPECT_EQ(lista.selecionado, 2);
  // A stored file that is gone selects English.
  EXPECT_EQ(traducao.listarIdiomas("de.lc").selecionado, 3);

  folder.files["en.lc"] = "ThisLanguageName=English\n";
  lista = traducao.listarIdiomas("empty");
  EXPECT_EQ(lista.nomes.size(), 4u);
  EXPECT_EQ(lista.arquivos[static_cast<std::size_t>(lista.selecionado)], "en.lc");
}

// Every key the program looks up (tk("...") in its sources) has a text in every shipped file.
TEST(LanguageFiles, HoldEveryKeyTheProgramUses) {
  namespace fs = std::filesystem;
  const fs::path source = PRINTER_UTILITY_SOURCE_DIR;
  std::set<std::string> keys;
  const std::regex call(R"re(\btk\("((?:[^"\\]|\\.)*)"\))re");
  std::vector<fs::path> files = {source / "main.cpp"};
  for (const char* dir : {"logic", "forms"})
    for (const auto& entry : fs::directory_iterator(source / dir)) files.push_back(entry.path());
  {
    for (const auto& path : files) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) {
        std::string key = (*it)[1];
        key = std::regex_replace(key, std::regex(R"(\\(.))"), "$1");
        keys.insert(key);
      }
    }
  }
  ASSERT_GT(keys.size(), 40u);
  for (const char* file : {"en.lc", "ptbr.lc", "es.lc"}) {
    std::ifstream in(source / "lang" / file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const auto table = lerArquivoIdioma(text.str());
    EXPECT_TRUE(table.count("thislanguagename")) << file;
    for (const auto& key : keys) {
      std::string lower = key;
      for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto it = table.find(lower);
      EXPECT_TRUE(it != table.end() && !it->second.empty()) << file << " lacks \"" << key << "\"";
    }
  }
}

}  // namespace
