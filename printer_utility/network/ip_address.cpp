#include "ip_address.h"

#include <algorithm>

namespace printer_utility::network {

bool ipInvalido(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
    return true;
  if (std::count(text.begin(), text.end(), '.') != 3) return true;

  for (int field = 0; field < 4; ++field) {
    const size_t dot = std::min(text.find('.'), text.size());
    const std::string_view digits = text.substr(0, dot);
    // The last field may be longer (leading zeros of a 0 value); its value still counts.
    if (digits.empty() || (field < 3 && digits.size() > 3)) return true;
    unsigned value = 0;
    for (char c : digits) value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 1000u);
    if (value > 255) return true;
    if (digits.front() == '0' && (field == 0 || value != 0)) return true;
    text.remove_prefix(std::min(text.size(), dot + 1));
  }
  return false;
}

std::vector<std::string> listenAddresses(const std::vector<std::string>& localAddresses) {
  std::vector<std::string> out;
  std::copy_if(localAddresses.begin(), localAddresses.end(), std::back_inserter(out),
               [](const std::string& a) { return !ipInvalido(a); });
  if (out.empty() && !localAddresses.empty()) out.push_back("0.0.0.0");
  return out;
}

}  // namespace printer_utility::network
