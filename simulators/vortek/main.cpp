// vortek-printer: plays one Vortek thermal printer model for trying the printer utility, the
// driver library and the agent without hardware. It answers the queries of
// printer_driver/PROTOCOL.md, keeps the state the commands change and draws each page it prints
// into a PNG file. Prints one "... ready on ..." line once it listens; while running, lines on
// standard input set faults ("cover-open", "paper-out", ..., "slow 960", "quit").
#include <QGuiApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "board_simulator.h"
#include "printer.h"
#include "transport.h"

namespace {

// Set by the signal handlers and by "quit" on standard input; lock-free, so safe in a handler.
std::atomic<bool> g_quit{false};
std::mutex g_out;

void say(const std::string& line) {
  std::lock_guard lock(g_out);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void usage() {
  std::fprintf(
      stderr,
      "usage: vortek-printer --model 7100|7300|5600 (--link PATH | --tcp PORT)... [options]\n"
      "  --link PATH         serve on a pseudo-terminal linked as PATH (a device-map\n"
      "                      entry such as $TAVRINO_DEVICES/com3, usb or lpt1)\n"
      "  --tcp PORT          serve on 127.0.0.1:PORT (0 picks a free port)\n"
      "  --zigbee-mac M      the pseudo-terminal speaks coordinator frames for xx:yy:zz\n"
      "  --pages DIR         write each printed page as DIR/page-NNNN.png\n"
      "  --page-every N      also end a page every N text lines\n"
      "  --state DIR         keep non-volatile logos and saved settings in DIR\n"
      "  --firmware-dir DIR  firmware received: DIR/image.bin, file-set files by name\n"
      "  --journal FILE      every command received, decoded, one per line\n"
      "  --slow BPS          the link carries BPS bytes a second\n"
      "  --fault WORD        start with a fault (repeatable); words:\n%s\n"
      "Standard input takes the same words, \"slow BPS\", \"fast\" and \"quit\".\n"
      "\n"
      "usage: vortek-printer --board 7100|7300|7300v2|5600 [--bind 127.0.0.x] [--port 1460]\n"
      "                      [--mac AA:BB:CC:DD:EE:FF] [--broadcast 127.255.255.255] ...\n"
      "  a network board answering discovery and set requests on loopback\n",
      vortek_sim::fault_words());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--board") continue;
    std::string error;
    const auto board = vortek_board::parseBoardOptions({argv + 1, argv + argc}, error);
    if (!board) {
      std::fprintf(stderr, "vortek-printer: %s\n", error.c_str());
      usage();
      return 2;
    }
    return vortek_board::run_board_simulator(*board);
  }
  vortek_sim::PrinterOptions options;
  bool have_model = false;
  std::string link, zigbee_text;
  int tcp_port = -1, slow = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vortek-printer: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    try {
      if (a == "--model") {
        const auto model = vortek_sim::parse_model(value());
        if (!model) throw std::invalid_argument("model");
        options.model = *model;
        have_model = true;
      } else if (a == "--link") {
        link = value();
      } else if (a == "--tcp") {
        tcp_port = std::stoi(value());
        if (tcp_port < 0 || tcp_port > 65535) throw std::invalid_argument("port");
      } else if (a == "--zigbee-mac") {
        zigbee_text = value();
      } else if (a == "--pages") {
        options.pages_dir = value();
      } else if (a == "--page-every") {
        options.page_every = std::stoi(value());
      } else if (a == "--state") {
        options.state_dir = value();
      } else if (a == "--firmware-dir") {
        options.firmware_dir = value();
      } else if (a == "--journal") {
        options.journal = value();
      } else if (a == "--slow") {
        slow = std::stoi(value());
      } else if (a == "--fault") {
        if (!vortek_sim::apply_fault(options.faults, value())) throw std::invalid_argument("fault");
      } else if (a == "--help" || a == "-h") {
        usage();
        return 0;
      } else {
        usage();
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "vortek-printer: bad value for %s\n", a.c_str());
      return 2;
    }
  }
  std::optional<vortek_sim::ZigbeeAddress> zigbee;
  if (!zigbee_text.empty()) {
    zigbee = vortek_sim::parse_zigbee_mac(zigbee_text);
    if (!zigbee) {
      std::fprintf(stderr, "vortek-printer: --zigbee-mac wants xx:yy:zz (hexadecimal)\n");
      return 2;
    }
  }
  if (!have_model || (link.empty() && tcp_port < 0)) {
    usage();
    return 2;
  }

  // Pages are drawn off screen: no window system needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  vortek_sim::set_link_rate(slow);

  try {
    // Shared with the standard-input reader, which may outlive main's scope while blocked in a
    // read.
    const auto shared = std::make_shared<vortek_sim::Printer>(options);
    vortek_sim::Printer& printer = *shared;
    printer.on_event(say);
    std::unique_ptr<vortek_sim::PtyLink> pty;
    std::unique_ptr<vortek_sim::TcpLink> tcp;
    std::string where;
    if (tcp_port >= 0) {
      tcp = std::make_unique<vortek_sim::TcpLink>(printer, static_cast<uint16_t>(tcp_port));
      where = "127.0.0.1:" + std::to_string(tcp->port());
    }
    if (!link.empty()) {
      pty = std::make_unique<vortek_sim::PtyLink>(printer, zigbee);
      pty->link(link);
      if (!where.empty()) where += " and ";
      where += pty->device() + " (linked as " + link + ")";
    }
    std::signal(SIGINT, [](int) { g_quit = true; });
    std::signal(SIGTERM, [](int) { g_quit = true; });
    say(vortek_sim::model_name(options.model) + " ready on " + where);

    std::thread commands([shared] {
      vortek_sim::Printer& printer = *shared;
      std::string line;
      while (!g_quit && std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word, arg;
        in >> word >> arg;
        if (word.empty()) continue;
        if (word == "quit") {
          g_quit = true;
        } else if (word == "slow" || word == "fast") {
          vortek_sim::set_link_rate(word == "fast" ? 0 : std::atoi(arg.c_str()));
          say("link rate " + (word == "fast" ? std::string("unlimited") : arg));
        } else if (printer.fault(word)) {
          say("fault " + word);
        } else {
          std::fprintf(stderr, "vortek-printer: unknown word %s\n", word.c_str());
        }
      }
    });
    commands.detach();  // a blocked read of standard input must not hold up the exit

    while (!g_quit) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tcp.reset();
    pty.reset();
    printer.finish_page();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortek-printer: %s\n", e.what());
    return 1;
  }
  return 0;
}
