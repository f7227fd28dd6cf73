// The utility's settings store: named values, each a text or a 32-bit integer. Windows keeps them
// in the registry key HKEY_LOCAL_MACHINE\Software\Vortek\VortekVt7100User; elsewhere a file of
// name/value lines keeps the same names and types.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace printer_utility {

struct SettingValue {
  enum class Type { Text, Integer };
  Type type = Type::Text;
  std::string text;
  std::int32_t integer = 0;

  static SettingValue Text(std::string t) { return {Type::Text, std::move(t), 0}; }
  static SettingValue Integer(std::int32_t i) { return {Type::Integer, {}, i}; }
  // A value read as the other type: an integer as its decimal text, a text as its number (0 when
  // it is not one).
  std::string asText() const;
  std::int32_t asInt() const;
  bool operator==(const SettingValue&) const = default;
};

using SettingValues = std::vector<std::pair<std::string, SettingValue>>;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Whether the key exists at all (false on the first run).
  virtual bool exists() = 0;
  virtual std::optional<SettingValue> lerValor(const std::string& name) = 0;
  // Writes the values in their order, creating the key when missing. Returns "" when done, else
  // the system's reason; nothing written before stays lost.
  virtual std::string gravarValores(const SettingValues& values) = 0;

  std::string gravarValor(const std::string& name, const SettingValue& value) {
    return gravarValores({{name, value}});
  }
};

// The file form. Reads and writes `machine_file` when it can be written (or created), otherwise
// `user_file`; a user file not yet written reads through to the machine file.
class FileSettingsStore : public SettingsStore {
 public:
  FileSettingsStore(std::string machine_file, std::string user_file);

  bool exists() override;
  std::optional<SettingValue> lerValor(const std::string& name) override;
  std::string gravarValores(const SettingValues& values) override;

  // The file the next write goes to.
  std::string location() const;

  // Default places: $XDG_CONFIG_DIRS' first folder (/etc/xdg) and $XDG_CONFIG_HOME (~/.config),
  // each with Vortek/VortekVt7100User.conf.
  static FileSettingsStore standard();

 private:
  std::string readable() const;
  std::string machine_;
  std::string user_;
};

// The file's text form: "name:T=text" or "name:I=integer"; backslash, CR and LF escaped in texts.
SettingValues parseSettingsFile(const std::string& contents);
std::string formatSettingsFile(const SettingValues& values);

}  // namespace printer_utility
