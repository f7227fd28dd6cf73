// The few values FirmSend leaves to the shop: read once at start from FirmSend.ini in the install
// folder; a missing file or a value out of range gives the default.
//
//   [FirmSend]
//   EnderecoPadrao=192.168.0.200   ; the printer's address shown in edAddress
//   LimiteConexaoMs=5000           ; connecting to the printer's TCP port
//   LimiteLeituraTcpMs=5000        ; one TCP read; silence past it counts as no answer
//   LimiteProntoMs=60000           ; waiting for the printer to enter update mode
#pragma once

#include <QString>
#include <chrono>

struct FirmSendSettings {
  QString default_address = "192.168.0.200";
  int connect_limit_ms = 5000;
  int tcp_read_limit_ms = 5000;
  std::chrono::milliseconds ready_limit{60000};
};

FirmSendSettings load_firmsend_settings(const QString& ini_path);

// FirmSend.ini in the install folder.
QString firmsend_settings_path();
