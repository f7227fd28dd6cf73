#include "configuration.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "library.h"

namespace weighlib {

std::string settings_file_name(int scale) { return "Sclpars" + std::to_string(scale) + ".sys"; }

std::string settings_line(const ScaleSettings& s) {
  char line[40];
  std::snprintf(line, sizeof line, "%02d%d%05d", s.model, s.port, s.baud);
  return line;
}

bool settings_fit(const ScaleSettings& s) {
  return s.model >= 0 && s.model <= 99 && s.port >= 1 && s.port <= 9 && s.baud >= 0 &&
         s.baud <= 99999;
}

std::optional<ScaleSettings> read_settings(int scale) {
  std::ifstream in(settings_file_name(scale), std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (line.size() < 8) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
  auto field = [&](size_t at, size_t n) { return std::stoi(line.substr(at, n)); };
  return ScaleSettings{field(0, 2), field(2, 1), field(3, 5)};
}

bool write_settings(int scale, const ScaleSettings& s) {
  std::ofstream out(settings_file_name(scale), std::ios::binary | std::ios::trunc);
  out << settings_line(s) << "\r\n";
  out.flush();
  return static_cast<bool>(out);
}

bool save_scale_settings(int scale, const ScaleSettings& s) {
  if (!check_scale(scale)) return false;
  if (port_in_use(s.port, scale)) {
    set_message(msg::kPortInUse);
    return false;
  }
  if (!settings_fit(s)) {
    set_message(msg::kBadInput);
    return false;
  }
  if (!write_settings(scale, s)) {
    set_message(msg::kGeneric);
    return false;
  }
  return true;
}

std::optional<ScaleSettings> load_scale_settings(int scale) {
  if (!check_scale(scale)) return std::nullopt;
  auto settings = read_settings(scale);
  if (!settings) set_message(msg::kNotConfigured);
  return settings;
}

bool port_in_use(int port, int except) {
  std::vector<std::string> ports;
  for (int scale = 0; scale < kScaleCount; ++scale) {
    if (scale == except) continue;
    std::ifstream in(settings_file_name(scale), std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    if (s.size() >= 3) ports.push_back(s.substr(2, 1));
  }
  const std::string wanted = std::to_string(port);
  for (const auto& p : ports)
    if (p == wanted) return true;
  return false;
}

}  // namespace weighlib
