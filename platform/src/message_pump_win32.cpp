#include <windows.h>

#include "platform/message_pump.h"

namespace platform {

void pump_messages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The host is closing: leave the quit for its own loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void sleep_timer_ms(unsigned ms) { Sleep(ms); }

}  // namespace platform
