#include "settings_store.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace printer_utility {

namespace fs = std::filesystem;

std::string SettingValue::asText() const {
  return type == Type::Text ? text : std::to_string(integer);
}

std::int32_t SettingValue::asInt() const {
  if (type == Type::Integer) return integer;
  try {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used, 10);
    return used == text.size() ? static_cast<std::int32_t>(v) : 0;
  } catch (...) {
    return 0;
  }
}

namespace {

std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Whether `path` can be written: the file opened for appending, or a probe file made beside it.
bool canWrite(const std::string& path) {
  std::error_code ec;
  const fs::path p(path);
  fs::create_directories(p.parent_path(), ec);
  if (fs::exists(p, ec)) return std::ofstream(p, std::ios::app).good();
  const fs::path probe = p.string() + ".probe";
  const bool ok = std::ofstream(probe).good();
  fs::remove(probe, ec);
  return ok;
}

std::string writeAtomically(const std::string& path, const std::string& contents) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return path + ": " + std::generic_category().message(errno);
    out << contents;
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return path + ": " + std::generic_category().message(errno);
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return path + ": " + ec.message();
  }
  return {};
}

}  // namespace

SettingValues parseSettingsFile(const std::string& contents) {
  SettingValues values;
  std::istringstream in(contents);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq < 2 || line[eq - 2] != ':') continue;
    const std::string name = line.substr(0, eq - 2);
    const char type = line[eq - 1];
    const std::string raw = line.substr(eq + 1);
    if (type == 'T') {
      values.emplace_back(name, SettingValue::Text(unescape(raw)));
    } else if (type == 'I') {
      SettingValue v = SettingValue::Text(raw);
      values.emplace_back(name, SettingValue::Integer(v.asInt()));
    }
  }
  return values;
}

std::string formatSettingsFile(const SettingValues& values) {
  std::string out =
      "# Vortek printer utility settings: name:T=text or name:I=integer, one a line\n";
  for (const auto& [name, value] : values) {
    out += name;
    out += value.type == SettingValue::Type::Text ? ":T=" + escape(value.text)
                                                  : ":I=" + std::to_string(value.integer);
    out += '\n';
  }
  return out;
}

FileSettingsStore::FileSettingsStore(std::string machine_file, std::string user_file)
    : machine_(std::move(machine_file)), user_(std::move(user_file)) {}

FileSettingsStore FileSettingsStore::standard() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string machine = dirs && *dirs ? std::string(dirs) : std::string("/etc/xdg");
  if (const auto colon = machine.find(':'); colon != std::string::npos) machine.resize(colon);
  std::string user;
  if (const char* home = std::getenv("XDG_CONFIG_HOME"); home && *home) {
    user = home;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    user = std::string(h) + "/.config";
  } else {
    user = ".";
  }
  const std::string file = "/Vortek/VortekVt7100User.conf";
  return FileSettingsStore(machine + file, user + file);
}

std::string FileSettingsStore::location() const { return canWrite(machine_) ? machine_ : user_; }

std::string FileSettingsStore::readable() const {
  const std::string where = location();
  std::error_code ec;
  if (where == user_ && !fs::exists(user_, ec)) return machine_;
  return where;
}

bool FileSettingsStore::exists() {
  std::error_code ec;
  return fs::exists(readable(), ec);
}

std::optional<SettingValue> FileSettingsStore::lerValor(const std::string& name) {
  const auto contents = readFile(readable());
  if (!contents) return {};
  std::optional<SettingValue> found;
  for (auto& [n, v] : parseSettingsFile(*contents))
    if (n == name) found = v;
  return found;
}

std::string FileSettingsStore::gravarValores(const SettingValues& values) {
  // Values already stored and not written now are kept.
  SettingValues merged;
  if (const auto contents = readFile(readable())) merged = parseSettingsFile(*contents);
  for (const auto& [name, value] : values) {
    bool replaced = false;
    for (auto& [n, v] : merged) {
      if (n == name) {
        v = value;
        replaced = true;
      }
    }
    if (!replaced) merged.emplace_back(name, value);
  }
  const std::string text = formatSettingsFile(merged);
  std::string error = writeAtomically(location(), text);
  if (!error.empty() && location() != user_) error = writeAtomically(user_, text);
  return error;
}

}  // namespace printer_utility
