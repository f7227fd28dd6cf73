#include <windows.h>

#include <cstring>

#include "platform/clipboard.h"

namespace platform {

namespace {

bool fail(std::string* error, const char* what) {
  if (error) *error = std::string(what) + " (erro " + std::to_string(GetLastError()) + ")";
  return false;
}

}  // namespace

bool set_clipboard_text(std::string_view cp1252, std::string* error) {
  // The clipboard wants an owner window: with none, Windows may refuse SetClipboardData. A hidden
  // message-only window serves for the call; the text stays on the clipboard after it is gone.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!owner) return fail(error, "CreateWindowEx");

  // Another program may hold the clipboard for a moment; try a few times before giving up.
  bool opened = false;
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    opened = OpenClipboard(owner) != 0;
    if (!opened) Sleep(10);
  }
  if (!opened) {
    fail(error, "OpenClipboard");
    DestroyWindow(owner);
    return false;
  }

  bool ok = false;
  if (!EmptyClipboard()) {
    fail(error, "EmptyClipboard");
  } else if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, cp1252.size() + 1); !mem) {
    fail(error, "GlobalAlloc");
  } else {
    if (auto* dst = static_cast<char*>(GlobalLock(mem))) {
      std::memcpy(dst, cp1252.data(), cp1252.size());
      dst[cp1252.size()] = '\0';
      GlobalUnlock(mem);
      // On success the clipboard owns the memory.
      ok = SetClipboardData(CF_TEXT, mem) != nullptr;
      if (!ok) fail(error, "SetClipboardData");
    } else {
      fail(error, "GlobalLock");
    }
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  DestroyWindow(owner);
  return ok;
}

}  // namespace platform
