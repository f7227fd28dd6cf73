#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/device_map.h"
#include "platform/serial_port_list.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string canonical_or_empty(const fs::path& p) {
  std::error_code ec;
  auto c = fs::canonical(p, ec);
  return ec ? std::string() : c.string();
}

std::vector<fs::path> sorted_entries(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<SerialPortEntry> list_serial_ports() {
  std::vector<SerialPortEntry> ports;
  std::set<std::string> seen;  // canonical devices already listed

  // Device map entries, in port-number order; an entry whose target is gone is not a port.
  std::vector<std::pair<int, fs::path>> mapped;
  for (const auto& p : sorted_entries(device_map_folder())) {
    auto dev = parse_dos_device(p.filename().string());
    if (dev && dev->kind == DosDevice::Kind::Com) mapped.emplace_back(dev->number, p);
  }
  std::sort(mapped.begin(), mapped.end());
  for (const auto& [number, p] : mapped) {
    const auto target = canonical_or_empty(p);
    if (target.empty() || !seen.insert(target).second) continue;
    ports.push_back({"COM" + std::to_string(number), "map"});
  }

  for (const auto& p : sorted_entries("/dev/serial/by-id")) {
    const auto target = canonical_or_empty(p);
    if (target.empty() || !seen.insert(target).second) continue;
    ports.push_back({p.string(), "usb"});
  }

  for (const auto& p : sorted_entries("/dev")) {
    if (p.filename().string().rfind("ttyACM", 0) != 0) continue;
    const auto target = canonical_or_empty(p);
    if (target.empty() || !seen.insert(target).second) continue;
    ports.push_back({p.string(), "usb"});
  }
  return ports;
}

}  // namespace platform
