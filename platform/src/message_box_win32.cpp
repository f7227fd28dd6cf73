#include <windows.h>

#include <string>

#include "platform/message_box.h"

namespace platform {

int default_message_box(const MessageBoxRequest& request) {
  UINT flags = MB_OK;
  switch (request.icon) {
    case MessageIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MessageIcon::Warning:
      flags |= MB_ICONWARNING;
      break;
    case MessageIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
    case MessageIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MessageIcon::None:
      break;
  }
  const std::string text(request.text), caption(request.caption);
  return ::MessageBoxA(static_cast<HWND>(request.owner), text.c_str(), caption.c_str(), flags);
}

}  // namespace platform
