#include "registry_settings_store.h"

#include <QSettings>

namespace printer_utility {

namespace {

const QString kChave = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vortek\\VortekVt7100User");

}  // namespace

bool RegistrySettingsStore::exists() {
  QSettings s(kChave, QSettings::NativeFormat);
  return !s.allKeys().isEmpty();
}

std::optional<SettingValue> RegistrySettingsStore::lerValor(const std::string& name) {
  QSettings s(kChave, QSettings::NativeFormat);
  const QVariant v = s.value(QString::fromStdString(name));
  if (!v.isValid()) return std::nullopt;
  // REG_DWORD comes back as a number, REG_SZ and REG_EXPAND_SZ as text, raw bytes as text.
  if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
      v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong)
    return SettingValue::Integer(static_cast<std::int32_t>(v.toLongLong()));
  if (v.typeId() == QMetaType::QByteArray) return SettingValue::Text(v.toByteArray().toStdString());
  return SettingValue::Text(v.toString().toStdString());
}

std::string RegistrySettingsStore::gravarValores(const SettingValues& values) {
  QSettings s(kChave, QSettings::NativeFormat);
  if (!s.isWritable()) return "Access is denied.";
  for (const auto& [name, value] : values) {
    if (value.type == SettingValue::Type::Integer)
      s.setValue(QString::fromStdString(name), static_cast<int>(value.integer));
    else
      s.setValue(QString::fromStdString(name), QString::fromStdString(value.text));
  }
  s.sync();
  return s.status() == QSettings::NoError ? std::string() : std::string("Access is denied.");
}

}  // namespace printer_utility
