#include "ports.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "library.h"

namespace weighlib {

namespace {

std::mutex g_mutex;
std::map<uintptr_t, std::shared_ptr<platform::SerialPort>> g_ports;
uintptr_t g_next = 0x100;

}  // namespace

int attach_scale(void** handle, int port, int baud, int data_bits, int stop_bits, int parity) {
  if (!handle) return -106;
  if (*handle) dettach_scale(handle);
  int error = 0;
  auto opened = platform::open_serial_port("COM" + std::to_string(port), error);
  if (!opened) return error;
  const bool framing_ok = baud > 0 && stop_bits >= 0 && stop_bits <= 2 && parity >= 0 &&
                          parity <= 4 && data_bits >= 5 && data_bits <= 8;
  if (!framing_ok || !opened->set_settings({static_cast<uint32_t>(baud), data_bits,
                                            static_cast<platform::Parity>(parity),
                                            static_cast<platform::StopBits>(stop_bits)})) {
    return platform::kSerialSettings;  // the port closes as it goes out of scope
  }
  if (!opened->set_timeouts({0, 1, 300, 0, 0})) return platform::kSerialTimeouts;
  std::lock_guard lock(g_mutex);
  const uintptr_t value = g_next;
  g_next += 4;
  g_ports.emplace(value, std::move(opened));
  *handle = reinterpret_cast<void*>(value);
  return 0;
}

bool dettach_scale(void** handle) {
  if (!handle || !*handle) return false;
  std::shared_ptr<platform::SerialPort> port;
  {
    std::lock_guard lock(g_mutex);
    const auto it = g_ports.find(reinterpret_cast<uintptr_t>(*handle));
    if (it == g_ports.end()) return false;
    port = std::move(it->second);
    g_ports.erase(it);
  }
  *handle = nullptr;
  // Wakes a reader blocked on it; the object itself lives on while that reader holds it.
  return port->close();
}

std::shared_ptr<platform::SerialPort> port_of(void* handle) {
  std::lock_guard lock(g_mutex);
  const auto it = g_ports.find(reinterpret_cast<uintptr_t>(handle));
  return it == g_ports.end() ? nullptr : it->second;
}

}  // namespace weighlib
