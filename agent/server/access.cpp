#include "server/access.h"

#include <charconv>

namespace tavrino {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The name part of a Host value: "[::1]:8081" -> "::1", "a.b:80" -> "a.b".
std::string host_name_part(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return {};
    const auto rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return {};
    return lower(host.substr(1, close - 1));
  }
  const auto colon = host.find(':');
  if (colon != std::string_view::npos) {
    if (host.find(':', colon + 1) != std::string_view::npos) return {};
    host = host.substr(0, colon);
  }
  return lower(host);
}

bool is_ipv4_loopback(std::string_view s) {
  int parts = 0;
  int first = -1;
  size_t i = 0;
  while (i <= s.size()) {
    auto dot = s.find('.', i);
    if (dot == std::string_view::npos) dot = s.size();
    const auto piece = s.substr(i, dot - i);
    int value = -1;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || piece.size() > 3 || ec != std::errc() ||
        end != piece.data() + piece.size() || value > 255)
      return false;
    if (parts == 0) first = value;
    ++parts;
    i = dot + 1;
    if (dot == s.size()) break;
  }
  return parts == 4 && first == 127;
}

std::string without_trailing_slash(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return lower(s);
}

}  // namespace

bool host_allowed(std::string_view host_header, bool listening_everywhere,
                  std::string_view local_address, std::string_view machine_name) {
  const auto name = host_name_part(host_header);
  if (name.empty()) return false;
  if (name == "localhost" || name == "::1" || is_ipv4_loopback(name)) return true;
  if (!listening_everywhere) return false;
  if (!local_address.empty() && name == lower(local_address)) return true;
  return !machine_name.empty() && name == lower(machine_name);
}

bool origin_allowed(std::string_view origin, const std::vector<std::string>& allowed) {
  const auto wanted = without_trailing_slash(origin);
  if (wanted.empty() || wanted == "null") return false;
  for (const auto& a : allowed) {
    if (without_trailing_slash(a) == wanted) return true;
  }
  return false;
}

Access check_access(const RequestFacts& facts, const AccessRules& rules) {
  if (facts.has_host && !host_allowed(facts.host, rules.listening_everywhere, facts.local_address,
                                      rules.machine_name))
    return Access::Forbid;
  if (facts.has_origin) {
    return origin_allowed(facts.origin, rules.allowed_origins) ? Access::Serve : Access::Forbid;
  }
  const auto site = lower(facts.sec_fetch_site);
  if (site == "cross-site" || site == "same-site") return Access::Forbid;
  return Access::Serve;
}

}  // namespace tavrino
