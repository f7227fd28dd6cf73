// The library as a host loads it, by name, talking over a pseudo-terminal to the scale simulator.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "J74.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What the simulator has received, once it matches `expected` or after two seconds.
std::string received(const fs::path& record, const std::string& expected) {
  std::string got;
  for (int i = 0; i < 200; ++i) {
    got = read_all(record);
    if (got == expected) break;
    ::usleep(10000);
  }
  return got;
}

// The exports, found by name as a host finds them.
struct Library {
  void* handle = nullptr;
  decltype(&::AbrePorta) abre_porta = nullptr;
  decltype(&::FechaPorta) fecha_porta = nullptr;
  decltype(&::FechaPortaJ74) fecha_porta_j74 = nullptr;
  decltype(&::PegaPeso) pega_peso = nullptr;
  decltype(&::PegaPesoJ74B) pega_peso_j74b = nullptr;
  decltype(&::VersaoDLL) versao_dll = nullptr;

  template <typename F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
  }
};

// One simulator process per test, on its own terminal.
class Simulator {
 public:
  Simulator(const fs::path& link, const fs::path& record, std::vector<std::string> extra) {
    std::vector<std::string> args = {J74_SCALE_SIMULATOR, "--link", link.string(), "--record",
                                     record.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // "ready <terminal>" once the link is in place.
    FILE* f = ::fdopen(out[0], "r");
    char line[256] = "";
    if (f && std::fgets(line, sizeof line, f)) ready_ = std::string(line).rfind("ready ", 0) == 0;
    if (f) std::fclose(f);
  }
  ~Simulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return pid_ > 0 && ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

class J74Pty : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib_.handle = ::dlopen(J74_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_.handle, nullptr) << ::dlerror();
    lib_.bind(lib_.abre_porta, "AbrePorta");
    lib_.bind(lib_.fecha_porta, "FechaPorta");
    lib_.bind(lib_.fecha_porta_j74, "FechaPortaJ74");
    lib_.bind(lib_.pega_peso, "PegaPeso");
    lib_.bind(lib_.pega_peso_j74b, "PegaPesoJ74B");
    lib_.bind(lib_.versao_dll, "VersaoDLL");
  }

  void SetUp() override {
    ASSERT_NE(lib_.handle, nullptr);
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("j74-pty-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_ / "dev");
    fs::create_directories(dir_ / "out");
    ::setenv("TAVRINO_DEVICES", (dir_ / "dev").c_str(), 1);
    // The log goes to the current directory.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    lib_.fecha_porta();
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<Simulator> start(std::vector<std::string> args) {
    auto sim = std::make_unique<Simulator>(dir_ / "dev" / "com7", dir_ / "received", args);
    EXPECT_TRUE(sim->ready());
    return sim;
  }

  std::vector<std::string> log_messages() {
    std::vector<std::string> out;
    std::istringstream in(read_all(dir_ / "LogJ74.Log"));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_GT(line.size(), 15u);
      out.push_back(line.substr(15));
    }
    return out;
  }

  static Library lib_;
  fs::path dir_;
  fs::path old_cwd_;
};

Library J74Pty::lib_;

TEST_F(J74Pty, WeightReachesBufferAndFiles) {
  auto sim = start({"--weight", "00750"});
  ASSERT_EQ(lib_.abre_porta(7, 2, 1, 0), 1);
  char peso[6] = "";
  const std::string folder = (dir_ / "out").string();
  ASSERT_EQ(lib_.pega_peso(0, peso, folder.c_str()), 1);
  EXPECT_STREQ(peso, "00750");
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "00750\r\n");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "OK.TXT"));
  EXPECT_EQ(received(dir_ / "received", "05 "), "05 ");
  EXPECT_EQ(log_messages(), (std::vector<std::string>{"Vai Limpar In Buffer", "Enviou ENQ",
                                                      "Saiu do loop", "Sucesso"}));
  EXPECT_EQ(lib_.fecha_porta_j74(), 1);
  EXPECT_EQ(lib_.fecha_porta(), 0);
  // The port is free again for the next AbrePorta.
  EXPECT_EQ(lib_.abre_porta(7, 2, 1, 0), 1);
}

TEST_F(J74Pty, SilentScaleFailsAfterThreeRequests) {
  auto sim = start({"--silent"});
  ASSERT_EQ(lib_.abre_porta(7, 2, 1, 0), 1);
  char peso[6] = "";
  EXPECT_EQ(lib_.pega_peso(0, peso, (dir_ / "out").c_str()), 0);
  EXPECT_EQ(received(dir_ / "received", "05 05 05 "), "05 05 05 ");
  const auto log = log_messages();
  ASSERT_EQ(log.size(), 12u);
  for (size_t i = 3; i < log.size(); i += 4) EXPECT_EQ(log[i], "Falha");
  EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

TEST_F(J74Pty, SevenCharacterReplyIsRefusedByVariant1) {
  auto sim = start({"--weight", "01234", "--seven"});
  ASSERT_EQ(lib_.abre_porta(7, 4, 0, 2), 1);
  char retorno[15] = "";
  const std::string folder = (dir_ / "out").string();
  EXPECT_EQ(lib_.pega_peso_j74b(0, 1, retorno, folder.c_str()), 0);
  EXPECT_STREQ(retorno, "0123400");
  EXPECT_EQ(received(dir_ / "received", "05 03 05 03 05 03 05 03 05 03 "),
            "05 03 05 03 05 03 05 03 05 03 ");
  EXPECT_EQ(read_all(dir_ / "out" / "PESO.TXT"), "0123400\r\n");

  // Variant 0 takes the same reply.
  EXPECT_EQ(lib_.pega_peso_j74b(0, 0, retorno, folder.c_str()), 1);
}

TEST_F(J74Pty, PortsThatCannotOpen) {
  fs::create_symlink(dir_ / "nowhere", dir_ / "dev" / "com9");
  EXPECT_EQ(lib_.abre_porta(9, 2, 1, 0), 0);
  EXPECT_EQ(lib_.fecha_porta(), 0);
  char peso[6] = "";
  EXPECT_EQ(lib_.pega_peso(0, peso, ""), 0);
  EXPECT_EQ(log_messages(), std::vector<std::string>(3, "Serial Fechada"));

  // The component kept from the failed open takes the next port asked for.
  auto sim = start({});
  ASSERT_EQ(lib_.abre_porta(7, 2, 1, 0), 1);
  ASSERT_EQ(lib_.pega_peso(0, peso, (dir_ / "out").c_str()), 1);
  EXPECT_STREQ(peso, "01234");
  ASSERT_EQ(lib_.fecha_porta(), 1);
}

TEST_F(J74Pty, VersaoDLL) {
  char versao[5];
  lib_.versao_dll(versao);
  EXPECT_STREQ(versao, "1.17");
}

}  // namespace
