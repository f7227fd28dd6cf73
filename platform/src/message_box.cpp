#include "platform/message_box.h"

#include <mutex>
#include <utility>

namespace platform {

int default_message_box(const MessageBoxRequest& request);  // per OS

namespace {
std::mutex g_mutex;
MessageBoxHandler g_handler;
}  // namespace

int show_message_box(void* owner, std::string_view text, std::string_view caption,
                     MessageIcon icon) {
  MessageBoxHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  const MessageBoxRequest request{owner, text, caption, icon};
  return handler ? handler(request) : default_message_box(request);
}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_handler, std::move(handler));
}

}  // namespace platform
