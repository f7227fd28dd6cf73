// The library loaded by name, as the printer utility loads it, and the printer simulator as a
// child process: its "ready" line, its fault words on standard input, its journal and pages.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VortekPrinters.h"

extern char** environ;

namespace vortek::test {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every export, found by name.
struct Library {
#define VORTEK_EXPORT(name) decltype(&::name) name = nullptr;
#include "exports_list.h"
#undef VORTEK_EXPORT
  void* handle = nullptr;

  bool load(const char* path, std::string& error) {
    handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      error = ::dlerror();
      return false;
    }
#define VORTEK_EXPORT(n)                                  \
  n = reinterpret_cast<decltype(n)>(::dlsym(handle, #n)); \
  if (!n) {                                               \
    error = "missing export " #n;                         \
    return false;                                         \
  }
#include "exports_list.h"
#undef VORTEK_EXPORT
    return true;
  }
};

class Simulator {
 public:
  explicit Simulator(std::vector<std::string> args) {
    args.insert(args.begin(), VORTEK_SIMULATOR);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    const std::string line = wait_line("ready on");
    ready_ = !line.empty();
    // "... ready on 127.0.0.1:PORT ..."
    if (const size_t at = line.find("127.0.0.1:"); at != std::string::npos) {
      tcp_port_ = std::atoi(line.c_str() + at + 10);
    }
  }
  ~Simulator() { stop(); }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
    stdin_ = stdout_ = -1;
  }
  bool ready() const { return ready_; }
  int tcp_port() const { return tcp_port_; }

  // Sends a fault word and waits until the simulator took it.
  bool fault(const std::string& word) {
    const std::string line = word + "\n";
    if (::write(stdin_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return false;
    return !wait_line("fault " + word).empty();
  }
  // Sends a word without waiting (for use while a call is running on another thread).
  void say(const std::string& word) {
    const std::string line = word + "\n";
    [[maybe_unused]] ssize_t n = ::write(stdin_, line.data(), line.size());
  }

  // The first line of output that contains text, within 20 seconds; "" when none came.
  std::string wait_line(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || stdout_ < 0) return {};
      pollfd p{stdout_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[512];
      const ssize_t k = ::read(stdout_, buf, sizeof buf);
      if (k <= 0) return {};
      buffer_.append(buf, static_cast<size_t>(k));
    }
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1;
  bool ready_ = false;
  int tcp_port_ = 0;
  std::string buffer_;
};

}  // namespace vortek::test
