// The clipboard tools are replaced by small scripts on PATH that record what they were given.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("clipboard-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in tool that stores its input and arguments beside itself and exits with `code`.
  void fake_tool(const std::string& name, int code = 0) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "#!/bin/sh\n/bin/cat > \"$0.in\"\necho \"$@\" > \"$0.args\"\nexit " << code
                     << "\n";
    fs::permissions(p, fs::perms::owner_all);
  }

  fs::path dir_;
};

TEST_F(Clipboard, FirstToolOnPathReceivesTheTextInUtf8) {
  struct Case {
    std::vector<std::string> tools;
    const char* wayland;
    const char* used;
    const char* args;
  } cases[] = {
      {{"xclip", "xsel"}, nullptr, "xclip", "-selection clipboard -in\n"},
      {{"xsel"}, nullptr, "xsel", "--clipboard --input\n"},
      {{"wl-copy", "xclip"}, "wayland-0", "wl-copy", "\n"},
      // wl-copy is useless without a Wayland session.
      {{"wl-copy", "xclip"}, nullptr, "xclip", "-selection clipboard -in\n"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& t : c.tools) fake_tool(t);
    EnvVar path("PATH", dir_.c_str());
    EnvVar wayland("WAYLAND_DISPLAY", c.wayland);
    std::string error;
    ASSERT_TRUE(platform::set_clipboard_text("01234 \xe9\r\n", &error)) << c.used << ": " << error;
    EXPECT_EQ(read_all(dir_ / (std::string(c.used) + ".in")), "01234 \xc3\xa9\r\n") << c.used;
    EXPECT_EQ(read_all(dir_ / (std::string(c.used) + ".args")), c.args) << c.used;
    for (const auto& t : c.tools) {
      if (t != c.used) {
        EXPECT_FALSE(fs::exists(dir_ / (t + ".in"))) << t;
      }
    }
  }
}

TEST_F(Clipboard, MissingOrFailingToolIsReported) {
  EnvVar path("PATH", dir_.c_str());
  EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  EXPECT_FALSE(platform::set_clipboard_text("01234", &error));
  EXPECT_FALSE(error.empty());

  fake_tool("xclip", 1);
  error.clear();
  EXPECT_FALSE(platform::set_clipboard_text("01234", &error));
  EXPECT_NE(error.find("xclip"), std::string::npos) << error;
}

}  // namespace
#endif
