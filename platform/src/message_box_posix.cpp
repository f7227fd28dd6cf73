#include <cstdio>
#include <string>

#include "platform/cp1252.h"
#include "platform/message_box.h"

namespace platform {

int default_message_box(const MessageBoxRequest& request) {
  const std::string line =
      cp1252_to_utf8(request.caption) + ": " + cp1252_to_utf8(request.text) + "\n";
  std::fputs(line.c_str(), stderr);
  return kMessageBoxOk;
}

}  // namespace platform
