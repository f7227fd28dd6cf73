// listarIPsLocais on Linux: the first IPv4 address of every interface, in the system's order.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "../ip_address.h"

namespace printer_utility::network {

std::vector<std::string> listarIPsLocais() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return {std::strerror(errno)};
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, freeifaddrs);

  std::vector<std::string> out;
  std::set<std::string> seen;  // adapters that gave their first address already
  for (const ifaddrs* a = raw; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
    if (!seen.insert(a->ifa_name).second) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  return out;
}

}  // namespace printer_utility::network
