// weighlib-probe: a small host that binds WeighLib by name at run time, as point-of-sale
// programs do, configures a scale, starts it, prints the nine published values a few times and
// stops it. Exits 0 when at least one reading came.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WeighLib.h"
#include "platform/cp1252.h"
#include "platform/dynamic_library.h"
#include "platform/install_dir.h"

namespace {

const std::string kLibraryName = platform::DynamicLibrary::file_name("WeighLib");

void usage() {
  std::fputs(
      "usage: weighlib-probe [--library PATH] [--scale N] [--model M --port P [--baud B]]\n"
      "                      [--cycles K] [--interval MS] [--price P]\n"
      "  --model/--port/--baud save the scale's settings first (baud default 9600);\n"
      "  without them the scale's saved settings (Sclpars<N>.sys here) are used.\n"
      "  --price sends a price per kilogram to a ZKT scale after the first reading.\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string library;
  int scale = 0, model = -1, port = -1, baud = 9600, cycles = 5, interval = 500;
  double price = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      usage();
      return 2;
    }
    const char* v = argv[++i];
    if (a == "--library") {
      library = v;
    } else if (a == "--scale") {
      scale = std::atoi(v);
    } else if (a == "--model") {
      model = std::atoi(v);
    } else if (a == "--port") {
      port = std::atoi(v);
    } else if (a == "--baud") {
      baud = std::atoi(v);
    } else if (a == "--cycles") {
      cycles = std::atoi(v);
    } else if (a == "--interval") {
      interval = std::atoi(v);
    } else if (a == "--price") {
      price = std::atof(v);
    } else {
      usage();
      return 2;
    }
  }

  // By name first, as hosts do; then beside this program.
  std::vector<std::string> candidates = {library};
  if (library.empty())
    candidates = {kLibraryName, (platform::executable_folder() / kLibraryName).string()};
  auto dl = std::make_unique<platform::DynamicLibrary>();
  for (const auto& candidate : candidates)
    if (dl->open(candidate)) break;
  if (!dl->is_open()) {
    std::fprintf(stderr, "weighlib-probe: cannot load %s: %s\n", kLibraryName.c_str(),
                 dl->error().c_str());
    return 1;
  }
#define BIND(name)                                                         \
  const auto name = dl->function<decltype(&::name)>(#name);                \
  if (!name) {                                                             \
    std::fprintf(stderr, "weighlib-probe: export %s is missing\n", #name); \
    return 1;                                                              \
  }
  BIND(ObtemNomeBalanca)
  BIND(ObtemMsgErro)
  BIND(SalvaParametrosBalanca)
  BIND(ObtemParametrosBalanca)
  BIND(InicializaLeitura)
  BIND(FinalizaLeitura)
  BIND(ObtemInformacao)
  BIND(EnviaPrecoZKT)
#undef BIND
  auto last_message = [&] {
    char buf[256];
    ObtemMsgErro(buf);
    return platform::cp1252_to_utf8(buf);
  };

  if (model >= 0 || port >= 0) {
    if (!SalvaParametrosBalanca(scale, model < 0 ? 0 : model, port < 0 ? 1 : port, baud)) {
      std::fprintf(stderr, "weighlib-probe: %s\n", last_message().c_str());
      return 1;
    }
  }
  int m = 0, p = 0, b = 0;
  if (!ObtemParametrosBalanca(scale, &m, &p, &b)) {
    std::fprintf(stderr, "weighlib-probe: %s\n", last_message().c_str());
    return 1;
  }
  char name[41];
  ObtemNomeBalanca(static_cast<unsigned>(m), name);
  std::printf("scale %d: model %d \"%s\" on COM%d at %d baud\n", scale, m,
              platform::cp1252_to_utf8(name).c_str(), p, b);
  if (!InicializaLeitura(scale)) {
    std::fprintf(stderr, "weighlib-probe: %s\n", last_message().c_str());
    return 1;
  }
  static const char* kFields[] = {"status", "gross", "tare",  "net",     "aux1",
                                  "aux2",   "price", "total", "decimals"};
  bool read_something = false;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    std::string line;
    for (unsigned field = 0; field <= 8; ++field) {
      char value[64];
      std::snprintf(value, sizeof value, "%s=%g ", kFields[field], ObtemInformacao(scale, field));
      line += value;
    }
    const double status = ObtemInformacao(scale, 0);
    read_something = read_something || status > 0;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (cycle == 0 && price >= 0) {
      const bool sent = EnviaPrecoZKT(scale, price);
      std::printf("price %.2f: %s\n", price, sent ? "acknowledged" : last_message().c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(interval));
  }
  FinalizaLeitura(scale);
  return read_something ? 0 : 1;
}
