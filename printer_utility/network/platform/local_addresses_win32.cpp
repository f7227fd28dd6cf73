// listarIPsLocais on Windows: IP Helper's adapter list, the first address of each adapter.
// winsock2.h before windows.h, and both before the IP Helper's header, which needs them.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <memory>
#include <string>

#include "../ip_address.h"

namespace printer_utility::network {

namespace {

// The system's text for an error code, UTF-8, without its line break.
std::string systemErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n && text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), size, nullptr, nullptr);
  }
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
    out.pop_back();
  return out.empty() ? "error " + std::to_string(code) : out;
}

}  // namespace

std::vector<std::string> listarIPsLocais() {
  // Start with the customary size and grow when the system asks for more: machines with many
  // adapters (virtual switches, VPNs) need it.
  ULONG size = 20512;
  std::unique_ptr<unsigned char[]> buffer;
  DWORD result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 5 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer = std::make_unique<unsigned char[]>(size);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get()), &size);
  }
  if (result == ERROR_NO_DATA) return {};
  if (result != ERROR_SUCCESS) return {systemErrorText(result)};

  std::vector<std::string> out;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.get()); a; a = a->Next) {
    const char* first = a->IpAddressList.IpAddress.String;
    out.emplace_back(first[0] ? first : "  0.  0.  0.  0");
  }
  return out;
}

}  // namespace printer_utility::network
