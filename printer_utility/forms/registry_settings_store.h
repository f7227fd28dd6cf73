// The settings store in the registry key HKEY_LOCAL_MACHINE\Software\Vortek\VortekVt7100User
// (Windows only): texts as REG_SZ, integers as REG_DWORD.
#pragma once

#include "settings_store.h"

namespace printer_utility {

class RegistrySettingsStore : public SettingsStore {
 public:
  bool exists() override;
  std::optional<SettingValue> lerValor(const std::string& name) override;
  std::string gravarValores(const SettingValues& values) override;
};

}  // namespace printer_utility
