#include "firmsend_settings.h"

#include <QSettings>

#include "platform/install_dir.h"

namespace {

int bounded(const QSettings& ini, const char* key, int fallback, int low, int high) {
  bool ok = false;
  const int v = ini.value(key).toInt(&ok);
  return ok && v >= low && v <= high ? v : fallback;
}

}  // namespace

FirmSendSettings load_firmsend_settings(const QString& ini_path) {
  FirmSendSettings s;
  QSettings ini(ini_path, QSettings::IniFormat);
  ini.beginGroup("FirmSend");
  const QString address = ini.value("EnderecoPadrao").toString().trimmed();
  if (!address.isEmpty()) s.default_address = address;
  s.connect_limit_ms = bounded(ini, "LimiteConexaoMs", s.connect_limit_ms, 100, 60000);
  s.tcp_read_limit_ms = bounded(ini, "LimiteLeituraTcpMs", s.tcp_read_limit_ms, 100, 60000);
  s.ready_limit = std::chrono::milliseconds(
      bounded(ini, "LimiteProntoMs", static_cast<int>(s.ready_limit.count()), 6000, 600000));
  return s;
}

QString firmsend_settings_path() {
  return QString::fromStdString((platform::install_folder() / "FirmSend.ini").string());
}
