#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/device_map.h"
#include "platform/raw_printer.h"

namespace platform {
namespace {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string last_error_text(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n && text) {
    const int len =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), len, nullptr, nullptr);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
      out.pop_back();
  }
  if (text) LocalFree(text);
  if (out.empty()) out = "erro " + std::to_string(code);
  return out;
}

[[noreturn]] void fail(std::string_view path, DWORD code) {
  throw RawPrintError("Não foi possível imprimir em " + std::string(path) + ": " +
                      last_error_text(code));
}

struct HandleCloser {
  HANDLE h;
  ~HandleCloser() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

void write_raw(std::string_view path, std::string_view bytes, const RawPrintOptions& options) {
  // A share is created or truncated like a file; a port exists already and cannot be created.
  const bool share = parse_printer_share(path).has_value();
  const std::wstring target = widen(share ? std::string(path) : device_path(path));
  HandleCloser file{CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr,
                                share ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) fail(path, GetLastError());
  if (!share && parse_dos_device(path)) {
    // A serial printer that holds the line busy (no paper, hardware flow control) would block
    // WriteFile for ever, and the agent with it; the job's time limit ends the write instead.
    COMMTIMEOUTS t{};
    if (GetCommTimeouts(file.h, &t)) {
      t.WriteTotalTimeoutMultiplier = 0;
      t.WriteTotalTimeoutConstant = static_cast<DWORD>(options.timeout_seconds) * 1000;
      SetCommTimeouts(file.h, &t);
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file.h, bytes.data() + done, chunk, &written, nullptr))
      fail(path, GetLastError());
    if (written == 0) fail(path, ERROR_WRITE_FAULT);
    done += written;
  }
  const HANDLE h = file.h;
  file.h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) fail(path, GetLastError());
}

}  // namespace platform
