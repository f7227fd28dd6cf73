#include "server/command.h"

namespace tavrino {

const std::string& value_at(const RequestValues& values, size_t i) {
  static const std::string empty;
  return i < values.size() ? values[i] : empty;
}

}  // namespace tavrino
