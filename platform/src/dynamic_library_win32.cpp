#include <windows.h>

#include <string>

#include "platform/dynamic_library.h"

namespace platform {

namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  // Names arrive in the ANSI code page, as they cross every library boundary of this system.
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string last_error_text(const std::string& name) {
  const DWORD code = GetLastError();
  char* message = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&message), 0, nullptr);
  std::string text = name + ": ";
  if (n && message) {
    std::string why(message, n);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' '))
      why.pop_back();
    text += why;
  } else {
    text += "error " + std::to_string(code);
  }
  if (message) LocalFree(message);
  return text;
}

}  // namespace

bool DynamicLibrary::open(const std::string& name) {
  close();
  error_.clear();
  // No "cannot find DLL" box on a shop's screen: the caller reports the failure itself.
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryW(widen(name).c_str());
  if (!module) error_ = last_error_text(name);
  SetErrorMode(old_mode);
  handle_ = reinterpret_cast<void*>(module);
  return module != nullptr;
}

void DynamicLibrary::close() {
  if (handle_) {
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    handle_ = nullptr;
  }
}

void* DynamicLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

std::string DynamicLibrary::file_name(std::string_view stem) { return std::string(stem) + ".dll"; }

}  // namespace platform
