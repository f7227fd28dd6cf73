// What every command of the agent sees and fills in.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrino {

// A request's values by position, in UTF-8; position 0 is the command word. Names play no part.
using RequestValues = std::vector<std::string>;

// Position i, or "" past the end: missing arguments never fail a request.
const std::string& value_at(const RequestValues& values, size_t i);

struct CommandReply {
  std::string text;  // code page 1252; goes into "ret" and the log
  std::string file;  // log only (download, assina_A3)
  std::string argox_printer;
  std::string argox_temperature;
};

// A command that cannot finish: nothing is logged and the message (UTF-8) is the 500 body.
struct CommandFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Command = std::function<void(const RequestValues&, CommandReply&)>;

}  // namespace tavrino
