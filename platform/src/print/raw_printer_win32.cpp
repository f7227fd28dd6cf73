#include <windows.h>

#include <algorithm>
#include <string>

#include "../win32_text.h"
#include "platform/device_map.h"
#include "platform/raw_printer.h"

namespace platform {
namespace {

[[noreturn]] void fail(std::string_view path, DWORD code) {
  throw RawPrintError("Não foi possível imprimir em " + std::string(path) + ": " +
                      win32::system_error_text(code));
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
  const std::wstring target = win32::utf8_to_wide(share ? std::string(path) : device_path(path));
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
