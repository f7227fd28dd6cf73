// credquery-probe: a small host that loads credquery by name, as a till program does, sends one
// query and prints the answer.
//
//   credquery-probe [-m QUEUE_MANAGER] [-q STEM] QUERY...
//
// The words of QUERY are joined by blanks. Exit status 0 when a whole answer (ending in ETX) came
// back, 1 when the library answered with a failure text, 2 on bad use or a library that cannot be
// loaded.
#include <cstdio>
#include <string>
#include <vector>

#include "credquery/credquery.h"
#include "platform/cp1252.h"
#include "platform/dynamic_library.h"
#include "platform/install_dir.h"

namespace {

int usage(const char* why) {
  std::fprintf(
      stderr,
      "credquery-probe: %s\n"
      "usage: credquery-probe [-m QUEUE_MANAGER] [-q STEM] QUERY...\n"
      "  QUEUE_MANAGER  up to 10 characters (default: the default queue manager)\n"
      "  STEM           up to 15 characters (default: CONSULTA); \".INPUT.FILA\" is appended\n",
      why);
  return 2;
}

std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

}  // namespace

int main(int argc, char** argv) {
  std::string queue_manager;
  std::string stem = "CONSULTA";
  std::string query;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-m" || arg == "-q") && i + 1 < argc) {
      (arg == "-m" ? queue_manager : stem) = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      return usage("sends one credit query through credquery");
    } else {
      if (!query.empty()) query += ' ';
      query += platform::utf8_to_cp1252(arg);
    }
  }
  if (queue_manager.size() > 10) return usage("the queue manager name has more than 10 characters");
  if (stem.size() > 15) return usage("the stem has more than 15 characters");
  if (query.empty()) return usage("no query given");

  platform::DynamicLibrary library;
  const std::string name = platform::DynamicLibrary::file_name("credquery");
  const std::string beside_us = (platform::executable_folder() / name).string();
  if (!library.open(beside_us) && !library.open(name)) {
    std::fprintf(stderr, "credquery-probe: %s\n", library.error().c_str());
    return 2;
  }
  auto cons_kredina = library.function<ConsKredinaFn>("ConsKredina");
  if (!cons_kredina) {
    std::fprintf(stderr, "credquery-probe: %s does not export ConsKredina\n", name.c_str());
    return 2;
  }

  // The caller supplies room for the whole answer, whatever number of parts the service sends.
  std::vector<char> buffer(4 * 1024 * 1024);
  const std::string request = padded(queue_manager, 10) + padded(stem, 15) + query;
  request.copy(buffer.data(), request.size());
  buffer[request.size()] = '\0';

  std::string answer = cons_kredina(buffer.data());
  const bool whole = !answer.empty() && answer.back() == '\x03';
  if (whole) answer.pop_back();
  std::printf("%s\n", platform::cp1252_to_utf8(answer).c_str());
  return whole ? 0 : 1;
}
