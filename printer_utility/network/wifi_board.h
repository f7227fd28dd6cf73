// The Wi-Fi board of the VT-7300 LX (unitIPWLess): the second version of its search, whose answer
// also carries the Wi-Fi settings, and the Wi-Fi set command sent over the printer link (USB).
// Set requests over the network are TZephraBoardInfo's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board_info.h"

namespace printer_utility::network {

// "VT7300FINDv2".
std::string wifiSearchRequest();

// Access modes and securities by their list index.
enum WifiAccessMode { kAccessPoint = 0, kAdHoc = 1 };
enum WifiSecurity { kSecurityNone = 0, kWep64 = 1, kWep128 = 2, kWpa = 3, kWpa2 = 4 };

// One Wi-Fi board as its answer describes it. Texts are the board's bytes (single-byte code page).
struct WifiBoardAnswer {
  BoardAnswer board;   // MAC, mask, gateway, port, DHCP; status 0
  int channel = 0;     // 1..11 from a sound board
  int accessMode = 0;  // WifiAccessMode
  int security = 0;    // WifiSecurity
  std::string ssid;    // up to the first zero byte
  std::string passPhrase;
};

// The answer when it begins with "VT7300FOUNDv2" and the byte 01; nullopt for anything else.
std::optional<WifiBoardAnswer> readWifiAnswer(std::string_view datagram);

// The channel byte of the Wi-Fi command: 0 in Access Point mode, else the list index + 1.
int wifiChannelByte(int accessMode, int channelIndex);

// The Wi-Fi set command 1D F9 57, mode, security, channel, SSID length, pass phrase length, SSID,
// pass phrase. In Access Point mode the channel byte is 0 whatever was given. nullopt when a value
// is out of its range: mode 0..1, security 0..4, channel 1..11 (Ad-hoc), SSID at most 32 bytes,
// pass phrase at most 63 bytes.
std::optional<std::string> wifiCommand(int accessMode, std::string_view ssid, int channel,
                                       int security, std::string_view passPhrase);

// Sends the Wi-Fi command with one call of the driver's ComandoTX; true when it returns other
// than 0. False without sending when the values are out of range.
using ComandoTX = std::function<int(const char* bytes, int length)>;
bool configurarWiFi(const ComandoTX& comandoTX, int accessMode, std::string_view ssid, int channel,
                    int security, std::string_view passPhrase);

}  // namespace printer_utility::network
