#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BalancaJ74.h"
#include "HandOver.h"
#include "LogJ74.h"
#include "ReceiveState.h"
#include "ScriptedPort.h"

namespace fs = std::filesystem;
using j74::BalancaJ74;
using j74::test::Scale;

namespace {

const std::string kStx(1, 0x02), kEtx(1, 0x03), kEnq(1, 0x05);

std::string frame(const std::string& text) { return kStx + text + kEtx; }

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_all(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::vector<std::string> repeat(const std::vector<std::string>& seq, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), seq.begin(), seq.end());
  return out;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kSuccess = {"Vai Limpar In Buffer", "Enviou ENQ", "Saiu do loop",
                                           "Sucesso"};
const std::vector<std::string> kFailure = {"Vai Limpar In Buffer", "Enviou ENQ", "Saiu do loop",
                                           "Falha"};

class J74 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("j74-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_ / "exe");
    fs::create_directories(dir_ / "out");
    scale_ = std::make_shared<Scale>();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  BalancaJ74 make() {
    j74::Environment env;
    env.open_port = j74::test::scripted_opener(scale_);
    env.pump_messages = [this] { ++pumps_; };
    env.sleep_ms = [this](unsigned ms) { slept_ms_ += ms; };
    env.clipboard = [this](std::string_view text) {
      clipboard_.emplace_back(text);
      return clipboard_works_;
    };
    env.executable_folder = [this] { return dir_ / "exe"; };
    env.log_file = dir_ / "LogJ74.Log";
    env.clock = [] { return j74::TimeOfDay{9, 5, 7, 42}; };
    return BalancaJ74(std::move(env));
  }

  // The log's messages, each line checked for its time stamp and CR LF ending.
  std::vector<std::string> log() {
    std::vector<std::string> out;
    const std::string text = read_all(dir_ / "LogJ74.Log");
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t end = text.find("\r\n", pos);
      EXPECT_NE(end, std::string::npos) << "line without CR LF";
      if (end == std::string::npos) break;
      const std::string line = text.substr(pos, end - pos);
      EXPECT_EQ(line.substr(0, 15), "09:05:07:042 - ") << line;
      out.push_back(line.substr(15));
      pos = end + 2;
    }
    return out;
  }

  std::string path_text(const fs::path& p) { return p.string(); }

  fs::path dir_;
  std::shared_ptr<Scale> scale_;
  int pumps_ = 0;
  unsigned slept_ms_ = 0;
  std::vector<std::string> clipboard_;
  bool clipboard_works_ = true;
};

TEST(ReceiveState, FramesTheReply) {
  struct Case {
    std::string input;
    bool completed;
    std::string reply;
  } cases[] = {
      {frame("01234"), true, "01234"},
      {"noise" + frame("01234"), true, "01234"},
      {frame("01234") + frame("99999") + "xyz", true, "01234"},
      {kStx + "012", false, "012"},
      {kStx + "0" + kStx + "01234" + kEtx, true, "01234"},
      {frame(""), true, ""},
      {"01234" + kEtx, false, ""},
  };
  for (const auto& c : cases) {
    j74::ReceiveState rx;
    for (char ch : c.input) rx.feed(ch);
    EXPECT_EQ(rx.completed(), c.completed) << c.reply;
    EXPECT_EQ(rx.reply(), c.reply);
  }
}

TEST(ReceiveState, ResetWaitsForANewFrame) {
  j74::ReceiveState rx;
  for (char ch : frame("01234")) rx.feed(ch);
  rx.reset();
  EXPECT_FALSE(rx.completed());
  for (char ch : "55555" + kEtx) rx.feed(ch);  // no STX: ignored
  EXPECT_FALSE(rx.completed());
  for (char ch : frame("00150")) rx.feed(ch);
  EXPECT_TRUE(rx.completed());
  EXPECT_EQ(rx.reply(), "00150");
}

TEST_F(J74, AbrePortaTakesSettingsFromTheIndexTables) {
  struct Case {
    int porta, baud, databits, paridade;
    const char* name;
    uint32_t rate;
    int bits;
    platform::Parity parity;
  } cases[] = {
      {1, 2, 1, 0, "COM1", 9600, 8, platform::Parity::None},
      {3, 0, 0, 1, "COM3", 2400, 7, platform::Parity::Odd},
      {2, 1, 1, 2, "COM2", 4800, 8, platform::Parity::Even},
      {4, 3, 0, 3, "COM4", 1200, 7, platform::Parity::Space},
      {12, 4, 1, 0, "COM12", 19200, 8, platform::Parity::None},
  };
  for (const auto& c : cases) {
    scale_ = std::make_shared<Scale>();
    auto j = make();
    ASSERT_EQ(j.AbrePorta(c.porta, c.baud, c.databits, c.paridade), 1) << c.name;
    ASSERT_EQ(scale_->opened, std::vector<std::string>{c.name});
    ASSERT_FALSE(scale_->settings.empty());
    const auto& s = scale_->settings.back();
    EXPECT_EQ(s.baud, c.rate) << c.name;
    EXPECT_EQ(s.data_bits, c.bits) << c.name;
    EXPECT_EQ(s.parity, c.parity) << c.name;
    EXPECT_EQ(s.stop_bits, platform::StopBits::Two) << c.name;
  }
}

TEST_F(J74, AbrePortaWithAnIndexOutsideItsTableSetsNothing) {
  const int bad[][4] = {{1, 2, 2, 0}, {1, 5, 1, 0}, {1, 2, 1, 4}, {1, -1, 1, 0}, {1, 2, -1, 0}};
  for (const auto& b : bad) {
    scale_ = std::make_shared<Scale>();
    auto j = make();
    // A fresh component names no port, so nothing can open.
    EXPECT_EQ(j.AbrePorta(b[0], b[1], b[2], b[3]), 0);
    EXPECT_TRUE(scale_->opened.empty());
  }

  scale_ = std::make_shared<Scale>();
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  const size_t applied = scale_->settings.size();
  // Already open: 1, and the earlier settings stay.
  EXPECT_EQ(j.AbrePorta(2, 0, 2, 0), 1);
  EXPECT_EQ(scale_->settings.size(), applied);
  EXPECT_EQ(scale_->opened, std::vector<std::string>{"COM1"});
  EXPECT_EQ(j.port()->settings().baud, 9600u);

  // Valid indexes on an open port apply at once; another port number moves the component there.
  EXPECT_EQ(j.AbrePorta(1, 0, 0, 1), 1);
  EXPECT_EQ(scale_->settings.back().baud, 2400u);
  EXPECT_EQ(scale_->settings.back().parity, platform::Parity::Odd);
  EXPECT_EQ(scale_->opened, std::vector<std::string>{"COM1"});
  EXPECT_EQ(j.AbrePorta(2, 2, 1, 0), 1);
  EXPECT_EQ(scale_->opened, (std::vector<std::string>{"COM1", "COM2"}));
  EXPECT_EQ(scale_->closes, 1);
  EXPECT_EQ(scale_->settings.back().baud, 9600u);
  scale_->refuse_open = true;
  EXPECT_EQ(j.AbrePorta(3, 2, 1, 0), 0);
  EXPECT_FALSE(j.port()->is_open());
}

TEST_F(J74, FechaPortaOnlyClosesAnOpenPort) {
  auto j = make();
  EXPECT_EQ(j.FechaPorta(), 0);  // never opened

  scale_->refuse_open = true;
  EXPECT_EQ(j.AbrePorta(1, 2, 1, 0), 0);
  EXPECT_EQ(j.FechaPorta(), 0);  // component kept, port not open
  ASSERT_NE(j.port(), nullptr);

  scale_->refuse_open = false;
  EXPECT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  EXPECT_EQ(j.FechaPorta(), 1);
  EXPECT_EQ(scale_->closes, 1);
  EXPECT_EQ(j.port(), nullptr);
  EXPECT_EQ(j.FechaPorta(), 0);

  // The system reports a failed close: 0, and the component stays with its port released.
  EXPECT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  scale_->refuse_close = true;
  EXPECT_EQ(j.FechaPorta(), 0);
  ASSERT_NE(j.port(), nullptr);
  EXPECT_FALSE(j.port()->is_open());
  EXPECT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
}

TEST_F(J74, PegaPesoWithoutAnOpenPort) {
  {
    auto j = make();
    char peso[6] = "xxxxx";
    // No component at all: 0 and not a word in the log.
    EXPECT_EQ(j.PegaPeso(0, peso, ""), 0);
    EXPECT_FALSE(fs::exists(dir_ / "LogJ74.Log"));
  }
  auto j = make();
  scale_->refuse_open = true;
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 0);
  char peso[6] = "xxxxx";
  EXPECT_EQ(j.PegaPeso(0, peso, ""), 0);
  EXPECT_EQ(log(), repeat({"Serial Fechada"}, 3));
  EXPECT_STREQ(peso, "xxxxx");
}

TEST_F(J74, PegaPesoWritesBufferAndFilesInTheHostFolder) {
  scale_->replies = {frame("01234")};
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  char peso[8];
  std::memset(peso, 'x', sizeof peso);
  ASSERT_EQ(j.PegaPeso(0, peso, ""), 1);
  EXPECT_EQ(std::string(peso, 7), std::string("01234\0x", 7));
  EXPECT_EQ(read_all(dir_ / "exe" / "PESO.TXT"), "01234\r\n");
  ASSERT_TRUE(fs::exists(dir_ / "exe" / "OK.TXT"));
  EXPECT_EQ(fs::file_size(dir_ / "exe" / "OK.TXT"), 0u);
  EXPECT_EQ(log(), kSuccess);
  EXPECT_EQ(scale_->sent, kEnq);
  EXPECT_EQ(scale_->purges, 1);
  EXPECT_TRUE(clipboard_.empty());
}

TEST_F(J74, PegaPesoKeepsFiveCharactersAndWaitsForAPendingPickUp) {
  scale_->replies = {frame("0123456789")};
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  char peso[6];
  const std::string folder = path_text(dir_ / "out");
  ASSERT_EQ(j.PegaPeso(0, peso, folder.c_str()), 1);
  EXPECT_STREQ(peso, "01234");
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "01234\r\n");

  // The reader has not taken it yet: the next weight leaves both files alone and still succeeds.
  scale_->replies = {frame("55555")};
  scale_->next_reply = 0;
  ASSERT_EQ(j.PegaPeso(0, peso, folder.c_str()), 1);
  EXPECT_STREQ(peso, "55555");
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "01234\r\n");
  EXPECT_EQ(fs::file_size(dir_ / "out" / "OK.TXT"), 0u);

  // Picked up: the next weight goes out.
  fs::remove(dir_ / "out" / "OK.TXT");
  ASSERT_EQ(j.PegaPeso(0, peso, folder.c_str()), 1);
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "55555\r\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "OK.TXT"));
}

TEST_F(J74, PegaPesoMode1PutsTheWeightOnTheClipboard) {
  scale_->replies = {frame("01234")};
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  char peso[6];
  const std::string folder = path_text(dir_ / "out");
  ASSERT_EQ(j.PegaPeso(1, peso, folder.c_str()), 1);
  EXPECT_EQ(clipboard_, std::vector<std::string>{"01234\r\n"});
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
  EXPECT_TRUE(fs::is_empty(dir_ / "exe"));
}

TEST_F(J74, TheWaitLastsAHundredTurnsAtMost) {
  struct Case {
    std::vector<std::string> replies;
    int after;
    int result;
    int turns;
    std::string sent;
    std::vector<std::string> log;
  } cases[] = {
      {{frame("01234")}, 1, 1, 1, kEnq, kSuccess},
      {{frame("01234")}, 100, 1, 100, kEnq, kSuccess},
      // Too late for the first request: it lands in the second one's wait.
      {{frame("01234")}, 101, 1, 101, kEnq + kEnq, concat(kFailure, kSuccess)},
      // A scale that never answers: three full waits.
      {{}, 1, 0, 300, kEnq + kEnq + kEnq, repeat(kFailure, 3)},
      // A reply that never ends counts as none.
      {{kStx + "01234"}, 1, 0, 300, kEnq + kEnq + kEnq, repeat(kFailure, 3)},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "LogJ74.Log");
    fs::remove(dir_ / "exe" / "OK.TXT");
    scale_ = std::make_shared<Scale>();
    scale_->replies = c.replies;
    scale_->reply_after_reads = c.after;
    pumps_ = 0;
    slept_ms_ = 0;
    auto j = make();
    ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
    char peso[6] = "";
    EXPECT_EQ(j.PegaPeso(0, peso, ""), c.result) << c.after;
    EXPECT_EQ(pumps_, c.turns) << c.after;
    EXPECT_EQ(slept_ms_, static_cast<unsigned>(c.turns)) << c.after;
    EXPECT_EQ(scale_->sent, c.sent) << c.after;
    EXPECT_EQ(log(), c.log) << c.after;
  }
}

TEST_F(J74, PegaPesoJ74BHandsOverTheWholeReply) {
  struct Case {
    int variante;
    std::string reply;
    int result;
    int exchanges;
    std::string buffer;
  } cases[] = {
      // Variant 1 refuses a seven-character reply, after delivering it each time.
      {1, "0123456", 0, 5, "0123456"},
      {0, "0123456", 1, 1, "0123456"},
      {1, "012345", 1, 1, "012345"},
      {1, "01234567", 1, 1, "01234567"},
      {2, "ABCDEFGHIJKLMNOPQ", 1, 1, "ABCDEFGHIJKLMN"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "LogJ74.Log");
    scale_ = std::make_shared<Scale>();
    scale_->replies = {frame(c.reply)};
    clipboard_.clear();
    auto j = make();
    ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
    char retorno[16];
    std::memset(retorno, 'x', sizeof retorno);
    EXPECT_EQ(j.PegaPesoJ74B(1, c.variante, retorno, ""), c.result) << c.reply;
    EXPECT_EQ(std::string(retorno), c.buffer);
    EXPECT_EQ(retorno[15], 'x');
    const std::string request = c.variante == 1 ? kEnq + kEtx : kEnq;
    std::string sent;
    for (int i = 0; i < c.exchanges; ++i) sent += request;
    EXPECT_EQ(scale_->sent, sent) << c.reply;
    EXPECT_EQ(clipboard_, std::vector<std::string>(c.exchanges, c.reply + "\r\n")) << c.reply;
    EXPECT_EQ(log(), c.result ? kSuccess : repeat(kFailure, c.exchanges)) << c.reply;
  }
}

TEST_F(J74, PegaPesoJ74BVariant1WritesTheFilesOnceForASevenCharacterReply) {
  scale_->replies = {frame("0123456")};
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  char retorno[15];
  const std::string folder = path_text(dir_ / "out") + "/";
  EXPECT_EQ(j.PegaPesoJ74B(0, 1, retorno, folder.c_str()), 0);
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "0123456\r\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "OK.TXT"));
  EXPECT_EQ(scale_->sent, kEnq + kEtx + kEnq + kEtx + kEnq + kEtx + kEnq + kEtx + kEnq + kEtx);
}

TEST_F(J74, AHandOverThatFailsIsNoSuccess) {
  // The folder named by the host is a file: nothing can be written under it.
  write_all(dir_ / "blocked", "");
  const std::string blocked = path_text(dir_ / "blocked");
  struct Case {
    int modo;
    std::string folder;
    bool clipboard_works;
  } cases[] = {
      {0, blocked, true},
      {0, path_text(dir_ / "missing"), true},
      {1, "", false},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "LogJ74.Log");
    scale_ = std::make_shared<Scale>();
    scale_->replies = {frame("01234")};
    clipboard_works_ = c.clipboard_works;
    auto j = make();
    ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
    char peso[6] = "";
    EXPECT_EQ(j.PegaPeso(c.modo, peso, c.folder.c_str()), 0) << c.folder;
    EXPECT_STREQ(peso, "01234");
    EXPECT_EQ(log(), repeat(kFailure, 3)) << c.folder;
  }
}

TEST_F(J74, NullBuffersAreLeftAlone) {
  scale_->replies = {frame("01234")};
  auto j = make();
  ASSERT_EQ(j.AbrePorta(1, 2, 1, 0), 1);
  EXPECT_EQ(j.PegaPeso(0, nullptr, nullptr), 1);
  EXPECT_EQ(read_all(dir_ / "exe" / "PESO.TXT"), "01234\r\n");
  BalancaJ74::VersaoDLL(nullptr);
}

TEST(HandOver, FolderTextNamesTheFiles) {
  const fs::path exe = fs::path("host") / "bin";
  const fs::path data = fs::path("data") / "scale";
  const std::string d = data.string();
  struct Case {
    std::string folder;
    fs::path expected;
  } cases[] = {
      {"", exe / "PESO.TXT"},        {" \t ", exe / "PESO.TXT"},   {d, data / "PESO.TXT"},
      {d + "\\", data / "PESO.TXT"}, {d + "/", data / "PESO.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(j74::handover_path(c.folder, "PESO.TXT", exe).lexically_normal(),
              c.expected.lexically_normal())
        << c.folder;
  }
}

TEST(HandOver, FolderTextIsCodePage1252) {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path() / ("j74-cp-" + std::to_string(rd()));
  const fs::path folder = base / fs::path(u8"balan\u00e7a");
  fs::create_directories(folder);
  const std::string text = base.string() +
                           "/balan\xe7"
                           "a";
  EXPECT_EQ(j74::write_handover_files(text, "01234", "unused"), j74::FilesResult::Written);
  EXPECT_EQ(read_all(folder / "PESO.TXT"), "01234\r\n");
  EXPECT_TRUE(fs::exists(folder / "OK.TXT"));
  fs::remove_all(base);
}

TEST(LogJ74, AppendsStampedLines) {
  EXPECT_EQ(j74::log_line({9, 5, 7, 42}, "Sucesso"), "09:05:07:042 - Sucesso");
  EXPECT_EQ(j74::log_line({23, 59, 59, 999}, "Falha"), "23:59:59:999 - Falha");

  std::random_device rd;
  const fs::path file = fs::temp_directory_path() / ("j74-log-" + std::to_string(rd()));
  write_all(file, "12:00:00:000 - Enviou ENQ\r\n");
  j74::LogJ74 log(file, [] { return j74::TimeOfDay{1, 2, 3, 4}; });
  log.write("Saiu do loop");
  log.write("Falha");
  EXPECT_EQ(read_all(file),
            "12:00:00:000 - Enviou ENQ\r\n01:02:03:004 - Saiu do loop\r\n01:02:03:004 - Falha\r\n");

  // A last line without its line break stays a line of its own.
  write_all(file, "12:00:00:000 - Enviou ENQ");
  log.write("Falha");
  EXPECT_EQ(read_all(file), "12:00:00:000 - Enviou ENQ\r\n01:02:03:004 - Falha\r\n");
  fs::remove(file);
}

TEST(VersaoDLL, WritesFiveBytes) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  BalancaJ74::VersaoDLL(buf);
  EXPECT_EQ(std::string(buf, 6), std::string("1.17\0x", 6));
}

}  // namespace
