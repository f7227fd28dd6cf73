#include "wifi_board.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace printer_utility::network {

namespace {

constexpr size_t kAnswerRead = 799;

// A zero-padded text field: its bytes up to the first zero.
std::string paddedText(const uint8_t* field, size_t size) {
  const auto* end = std::find(field, field + size, uint8_t{0});
  return std::string(field, end);
}

}  // namespace

std::string wifiSearchRequest() { return "VT7300FINDv2"; }

std::optional<WifiBoardAnswer> readWifiAnswer(std::string_view datagram) {
  static constexpr std::string_view kSignature("VT7300FOUNDv2\x01", 14);
  std::array<uint8_t, kAnswerRead> b{};
  std::memcpy(b.data(), datagram.data(), std::min(datagram.size(), b.size()));
  if (std::memcmp(b.data(), kSignature.data(), kSignature.size()) != 0) return std::nullopt;

  WifiBoardAnswer out;
  out.board.mac = macToText(b.data() + 14);
  // Mask and gateway arrive last octet first.
  out.board.mask = ipv4ToText({b[27], b[26], b[25], b[24]});
  out.board.gateway = ipv4ToText({b[31], b[30], b[29], b[28]});
  out.board.port = static_cast<uint16_t>(b[32] << 8 | b[33]);
  out.board.dhcp = b[34] == 0x01;
  out.channel = b[104];
  out.accessMode = b[105];
  out.security = b[106];
  out.ssid = paddedText(b.data() + 107, 33);
  out.passPhrase = paddedText(b.data() + 140, 65);
  return out;
}

int wifiChannelByte(int accessMode, int channelIndex) {
  return accessMode == kAccessPoint ? 0 : channelIndex + 1;
}

std::optional<std::string> wifiCommand(int accessMode, std::string_view ssid, int channel,
                                       int security, std::string_view passPhrase) {
  if (accessMode != kAccessPoint && accessMode != kAdHoc) return std::nullopt;
  if (security < kSecurityNone || security > kWpa2) return std::nullopt;
  if (accessMode == kAccessPoint)
    channel = 0;
  else if (channel < 1 || channel > 11)
    return std::nullopt;
  if (ssid.size() > 32 || passPhrase.size() > 63) return std::nullopt;

  std::string out = {'\x1D', '\xF9', '\x57'};
  out += static_cast<char>(accessMode);
  out += static_cast<char>(security);
  out += static_cast<char>(channel);
  out += static_cast<char>(ssid.size());
  out += static_cast<char>(passPhrase.size());
  out.append(ssid);
  out.append(passPhrase);
  return out;
}

bool configurarWiFi(const ComandoTX& comandoTX, int accessMode, std::string_view ssid, int channel,
                    int security, std::string_view passPhrase) {
  const auto command = wifiCommand(accessMode, ssid, channel, security, passPhrase);
  if (!command) return false;
  return comandoTX(command->data(), static_cast<int>(command->size())) != 0;
}

}  // namespace printer_utility::network
