// A J74 scale on a pseudo-terminal, for tests and for trying the library without hardware.
//
//   j74_scale --link PATH [--weight 01234] [--silent] [--seven] [--reply TEXT] [--record FILE]
//
// PATH becomes a symlink to the terminal (point $TAVRINO_DEVICES/comN at it). Every ENQ (0x05) is
// answered with STX, the weight, ETX; --silent answers nothing, --seven answers seven characters
// (the weight and "00"), --reply sends TEXT as the framed reply. --record appends every byte
// received, in hex, to FILE. Once ready it prints "ready <terminal>" on standard output.
// Commands on standard input change the answer while it runs, each acknowledged with "ok":
// "weight 01500", "reply TEXT", "seven", "silent", "answer", "quit".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

struct Answer {
  std::string weight = "01234";
  std::string reply;  // overrides the weight when set
  bool silent = false;
  bool seven = false;

  std::string text() const {
    if (!reply.empty()) return reply;
    if (seven) return (weight + "0000000").substr(0, 5) + "00";
    return weight;
  }
};

void usage() {
  std::fprintf(stderr,
               "uso: j74_scale --link PATH [--weight 01234] [--silent] [--seven] [--reply TEXT] "
               "[--record FILE]\n");
}

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      ::usleep(1000);
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Applies one command line from standard input; false on "quit".
bool command(const std::string& line, Answer& a) {
  if (line == "quit") return false;
  if (line.rfind("weight ", 0) == 0) {
    a.weight = line.substr(7);
    a.reply.clear();
    a.seven = false;
  } else if (line.rfind("reply ", 0) == 0) {
    a.reply = line.substr(6);
  } else if (line == "seven") {
    a.seven = true;
    a.reply.clear();
  } else if (line == "silent") {
    a.silent = true;
  } else if (line == "answer") {
    a.silent = false;
  } else {
    std::printf("? %s\n", line.c_str());
    std::fflush(stdout);
    return true;
  }
  std::printf("ok\n");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string link, record;
  Answer answer;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--link" && has_value) {
      link = argv[++i];
    } else if (arg == "--weight" && has_value) {
      answer.weight = argv[++i];
    } else if (arg == "--reply" && has_value) {
      answer.reply = argv[++i];
    } else if (arg == "--record" && has_value) {
      record = argv[++i];
    } else if (arg == "--silent") {
      answer.silent = true;
    } else if (arg == "--seven") {
      answer.seven = true;
    } else {
      usage();
      return 2;
    }
  }
  if (link.empty()) {
    usage();
    return 2;
  }

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::perror("j74_scale: posix_openpt");
    return 1;
  }
  const char* slave_name = ::ptsname(master);
  if (!slave_name) {
    std::perror("j74_scale: ptsname");
    return 1;
  }
  const std::string slave(slave_name);
  // Raw from the start, so nothing is echoed or translated before the library sets the line up.
  if (const int s = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); s >= 0) {
    termios tio{};
    if (::tcgetattr(s, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(s, TCSANOW, &tio);
    }
    ::close(s);
  }
  ::unlink(link.c_str());
  if (::symlink(slave.c_str(), link.c_str()) != 0) {
    std::perror("j74_scale: symlink");
    return 1;
  }

  struct sigaction sa {};
  sa.sa_handler = on_signal;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  FILE* rec = record.empty() ? nullptr : std::fopen(record.c_str(), "a");
  std::printf("ready %s\n", slave.c_str());
  std::fflush(stdout);

  bool stdin_open = true;
  std::string pending_line;
  while (!g_stop) {
    pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int n = ::poll(fds, stdin_open ? 2 : 1, 200);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) {
      char buf[256];
      const ssize_t got = ::read(master, buf, sizeof buf);
      if (got > 0) {
        // Recorded before answering, so whoever got the answer finds the request on record.
        if (rec) {
          for (ssize_t i = 0; i < got; ++i) {
            std::fprintf(rec, "%02X ", static_cast<unsigned char>(buf[i]));
          }
          std::fflush(rec);
        }
        for (ssize_t i = 0; i < got; ++i) {
          if (buf[i] == 0x05 && !answer.silent) write_all(master, "\x02" + answer.text() + "\x03");
        }
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // Nobody has the terminal open: wait for the next opener.
      ::usleep(10000);
    }
    if (stdin_open && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buf[256];
      const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
      if (got <= 0) {
        stdin_open = false;
        continue;
      }
      pending_line.append(buf, static_cast<size_t>(got));
      size_t nl;
      while ((nl = pending_line.find('\n')) != std::string::npos) {
        std::string line = pending_line.substr(0, nl);
        pending_line.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!command(line, answer)) g_stop = 1;
      }
    }
  }
  if (rec) std::fclose(rec);
  ::unlink(link.c_str());
  ::close(master);
  return 0;
}
