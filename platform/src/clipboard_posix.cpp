#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/cp1252.h"

extern char** environ;

namespace platform {

namespace {

struct Tool {
  const char* name;
  std::vector<const char*> args;
};

std::string find_on_path(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir.push_back('.');  // an empty PATH entry is the current folder
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

bool fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The clipboard tools stay in the background to serve the selection, so only their first process
// is waited for, and not forever.
constexpr auto kToolTimeout = std::chrono::seconds(5);

}  // namespace

bool set_clipboard_text(std::string_view cp1252, std::string* error) {
  std::vector<Tool> tools;
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    tools.push_back({"wl-copy", {"wl-copy"}});
  }
  tools.push_back({"xclip", {"xclip", "-selection", "clipboard", "-in"}});
  tools.push_back({"xsel", {"xsel", "--clipboard", "--input"}});

  const Tool* tool = nullptr;
  std::string tool_path;
  for (const auto& t : tools) {
    tool_path = find_on_path(t.name);
    if (!tool_path.empty()) {
      tool = &t;
      break;
    }
  }
  if (!tool)
    return fail(error, "nenhuma ferramenta de área de transferência (wl-copy, xclip, xsel)");

  // The text goes in through an anonymous file rather than a pipe: a tool that exits early cannot
  // raise SIGPIPE in the host, and the text needs no writer thread.
  Fd input(::memfd_create("clipboard", MFD_CLOEXEC));
  if (input.get() < 0) return fail(error, std::string("memfd_create: ") + std::strerror(errno));
  const std::string utf8 = cp1252_to_utf8(cp1252);
  size_t done = 0;
  while (done < utf8.size()) {
    const ssize_t n = ::write(input.get(), utf8.data() + done, utf8.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(error, std::string("write: ") + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
  if (::lseek(input.get(), 0, SEEK_SET) != 0) {
    return fail(error, std::string("lseek: ") + std::strerror(errno));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The tool lives on after this call: it must not keep the host's ports and files open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  std::vector<char*> argv;
  for (const char* a : tool->args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, tool_path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(error, tool_path + ": " + std::strerror(rc));

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kToolTimeout;
  while (true) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR)
      return fail(error, std::string("waitpid: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return fail(error, std::string(tool->name) + " não respondeu");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail(error, std::string(tool->name) + " falhou");
  }
  return true;
}

}  // namespace platform
