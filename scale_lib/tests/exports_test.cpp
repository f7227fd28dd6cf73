// The exports as a host calls them, without ports: scale-number checks, model names, settings
// files, the port conflict test, messages, and the failures of starting and using scales.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "WeighLib.h"
#include "library.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"

namespace fs = std::filesystem;

namespace weighlib {
namespace {

std::string message() {
  char buf[256];
  ObtemMsgErro(buf);
  return buf;
}

std::string cp(const char* utf8) { return platform::utf8_to_cp1252(utf8); }

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test works in a folder of its own: the settings files live in the current directory.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("weighlib-" + std::to_string(std::rand()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    previous_handler_ = platform::set_message_box_handler([this](const auto& r) {
      boxes_.push_back({std::string(r.text), std::string(r.caption), r.icon, r.owner});
      return platform::kMessageBoxOk;
    });
  }
  void TearDown() override {
    platform::set_message_box_handler(previous_handler_);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  struct Box {
    std::string text, caption;
    platform::MessageIcon icon;
    void* owner;
  };
  std::vector<Box> boxes_;
  fs::path old_, dir_;
  platform::MessageBoxHandler previous_handler_;
};

TEST_F(ExportsTest, ScaleNumberOutsideZeroToSevenIsRefusedEverywhere) {
  int model = 77, port = 77, baud = 77;
  const std::vector<std::pair<const char*, std::function<bool(int)>>> exports = {
      {"SalvaParametrosBalanca", [](int s) { return SalvaParametrosBalanca(s, 0, 1, 9600) == 0; }},
      {"ObtemParametrosBalanca",
       [&](int s) { return ObtemParametrosBalanca(s, &model, &port, &baud) == 0; }},
      {"ConfiguraBalanca", [](int s) { return ConfiguraBalanca(s, nullptr) == 0; }},
      {"InicializaLeitura", [](int s) { return InicializaLeitura(s) == 0; }},
      {"FinalizaLeitura", [](int s) { return FinalizaLeitura(s) == 0; }},
      {"ObtemInformacao", [](int s) { return ObtemInformacao(s, 1) == WEIGHLIB_NO_VALUE; }},
      {"EnviaPrecoZKT", [](int s) { return EnviaPrecoZKT(s, 12.5) == 0; }},
  };
  for (int scale : {-1, 8}) {
    for (const auto& [name, call] : exports) {
      EXPECT_TRUE(call(scale)) << name << " " << scale;
      EXPECT_EQ(message(), cp(msg::kScaleNumber)) << name << " " << scale;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir_)) << "no settings file may appear";
  EXPECT_TRUE(boxes_.empty()) << "nothing is shown";
  EXPECT_EQ(model + port + baud, 3 * 77);
}

TEST_F(ExportsTest, ModelNames) {
  EXPECT_EQ(GetScaleRecordCount(), 13);
  struct Case {
    unsigned model;
    const char* name;
  } cases[] = {{0, "Kordel - VKR Protoc.Continuo"},
               {4, "Kordel - VKR Protoc.Demanda ou TX4500"},
               {12, "Tru-Test - SR2000"},
               {13, ""},
               {static_cast<unsigned>(-1), ""}};
  for (const auto& c : cases) {
    char buf[41];
    std::fill(std::begin(buf), std::end(buf), 'x');
    ObtemNomeBalanca(c.model, buf);
    EXPECT_STREQ(buf, c.name) << c.model;
  }
}

TEST_F(ExportsTest, SettingsRoundTrip) {
  ASSERT_EQ(SalvaParametrosBalanca(0, 12, 8, 38400), 1);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(file_text("Sclpars0.sys"), "12838400\r\n");
  ASSERT_EQ(SalvaParametrosBalanca(3, 2, 1, 9600), 1);
  EXPECT_EQ(file_text("Sclpars3.sys"), "02109600\r\n");

  int model = 0, port = 0, baud = 0;
  ASSERT_EQ(ObtemParametrosBalanca(0, &model, &port, &baud), 1);
  EXPECT_EQ(model, 12);
  EXPECT_EQ(port, 8);
  EXPECT_EQ(baud, 38400);
  EXPECT_EQ(message(), "");
}

TEST_F(ExportsTest, MissingOrDamagedSettingsReadAsNotConfigured) {
  const char* contents[] = {nullptr, "", "0213\r\n", "0X109600\r\n", "  109600\r\n"};
  for (const char* content : contents) {
    if (content) std::ofstream("Sclpars5.sys", std::ios::binary) << content;
    int model = -5, port = -5, baud = -5;
    EXPECT_EQ(ObtemParametrosBalanca(5, &model, &port, &baud), 0) << (content ? content : "none");
    EXPECT_EQ(message(), cp(msg::kNotConfigured));
    EXPECT_EQ(model, -5);
    EXPECT_EQ(port, -5);
    EXPECT_EQ(baud, -5);
  }
}

TEST_F(ExportsTest, PortConflict) {
  ASSERT_EQ(SalvaParametrosBalanca(7, 0, 3, 9600), 1);
  EXPECT_EQ(SalvaParametrosBalanca(0, 0, 3, 9600), 0);
  EXPECT_EQ(message(), cp(msg::kPortInUse));
  EXPECT_FALSE(fs::exists("Sclpars0.sys"));
  EXPECT_EQ(SalvaParametrosBalanca(7, 5, 3, 4800), 1) << "its own port";
  EXPECT_EQ(SalvaParametrosBalanca(0, 0, 4, 9600), 1);

  SalvaParametrosBalanca(-1, 0, 0, 0);  // leaves a message behind
  EXPECT_EQ(PortaJaExiste(3, 0), 1);
  EXPECT_EQ(PortaJaExiste(3, 7), 0);
  EXPECT_EQ(PortaJaExiste(4, 7), 1);
  EXPECT_EQ(PortaJaExiste(13, 9), 0);
  EXPECT_EQ(message(), cp(msg::kScaleNumber)) << "the conflict test leaves the message alone";
}

TEST_F(ExportsTest, SavingRefusesValuesTheLayoutCannotHold) {
  struct Case {
    int model, port, baud;
  } cases[] = {{100, 1, 9600}, {-1, 1, 9600},  {0, 10, 9600},
               {0, 0, 9600},   {0, 1, 100000}, {0, 1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SalvaParametrosBalanca(1, c.model, c.port, c.baud), 0)
        << c.model << " " << c.port << " " << c.baud;
    EXPECT_EQ(message(), cp(msg::kBadInput));
  }
  EXPECT_FALSE(fs::exists("Sclpars1.sys"));
}

TEST_F(ExportsTest, UnstartedScales) {
  EXPECT_EQ(FinalizaLeitura(2), 1);
  EXPECT_EQ(message(), "");
  for (unsigned field : {0u, 1u, 8u, 9u}) {
    EXPECT_EQ(ObtemInformacao(2, field), WEIGHLIB_NO_VALUE);
    EXPECT_EQ(message(), cp(msg::kNotStarted));
  }
  EXPECT_EQ(EnviaPrecoZKT(2, 12.5), 0);
  EXPECT_EQ(message(), cp(msg::kZktNotStarted));
  EXPECT_EQ(InicializaLeitura(2), 0);
  EXPECT_EQ(message(), cp(msg::kSettingsMissing));
}

TEST_F(ExportsTest, StartOnAMissingPortLeavesTheSlotEmpty) {
#ifndef _WIN32
  fs::create_directories("devices");
  fs::create_symlink(dir_ / "devices" / "nothing", dir_ / "devices" / "com9");
  ::setenv("TAVRINO_DEVICES", (dir_ / "devices").c_str(), 1);
#endif
  ASSERT_EQ(SalvaParametrosBalanca(4, 0, 9, 9600), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(InicializaLeitura(4), 0);
    EXPECT_EQ(message(), cp("Erro abrindo porta de comunicação especificada."));
  }
  EXPECT_EQ(ObtemInformacao(4, 0), WEIGHLIB_NO_VALUE);
#ifndef _WIN32
  ::unsetenv("TAVRINO_DEVICES");
#endif
}

TEST_F(ExportsTest, ShowingTheMessage) {
  int owner;
  ASSERT_EQ(SalvaParametrosBalanca(0, 1, 1, 9600), 1);
  EXPECT_EQ(ExibeMsgErro(&owner), platform::kMessageBoxOk);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, cp(msg::kSuccess));
  EXPECT_EQ(boxes_[0].caption, "Erro");
  EXPECT_EQ(boxes_[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(boxes_[0].owner, &owner);
  EXPECT_EQ(message(), cp(msg::kSuccess));

  ObtemParametrosBalanca(6, nullptr, nullptr, nullptr);
  ExibeMsgErro(nullptr);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, cp(msg::kNotConfigured));
}

TEST_F(ExportsTest, PortExportsWithoutAPort) {
  EXPECT_EQ(AttachScale(nullptr, 1, 9600, 8, 0, 0), -106);
  WLHANDLE handle = reinterpret_cast<WLHANDLE>(0x1234);
  EXPECT_EQ(DettachScale(&handle), 0) << "not a handle of ours";
  EXPECT_EQ(DettachScale(nullptr), 0);
  char g[9] = "keep", t[9] = "keep", n[9] = "keep", u[3] = "kg", a[6] = "keep", b[6] = "keep";
  EXPECT_EQ(ReadScale(&handle, 0, g, t, n, u), 0);
  EXPECT_EQ(ReadRQX(&handle, g, t, n, a, b), 0);
  EXPECT_EQ(ReadZKT(&handle, g, t, n, a), 0);
  EXPECT_EQ(WriteZKT(&handle, "001250"), 0);
  EXPECT_STREQ(g, "keep");
}

}  // namespace
}  // namespace weighlib
