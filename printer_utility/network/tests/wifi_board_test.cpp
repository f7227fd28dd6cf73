#include "wifi_board.h"

#include <gtest/gtest.h>

#include <vector>

namespace printer_utility::network {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

std::string v2Answer() {
  std::string a(205, '\0');
  a.replace(0, 14, std::string("VT7300FOUNDv2\x01", 14));
  a.replace(14, 6, bytes({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  a.replace(24, 4, bytes({0x00, 0xFF, 0xFF, 0xFF}));  // mask, last octet first
  a.replace(28, 4, bytes({0x01, 0x00, 0xA8, 0xC0}));  // gateway 192.168.0.1
  a.replace(32, 3, bytes({0x23, 0x8C, 0x01}));
  a.replace(104, 3, bytes({6, 1, 4}));
  a.replace(107, 7, "Loja-01");
  a.replace(140, 9, "segredo12");
  return a;
}

TEST(WifiAnswer, ReadsEveryField) {
  const auto read = readWifiAnswer(v2Answer());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->board.mac, "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(read->board.mask, "255.255.255.0");
  EXPECT_EQ(read->board.gateway, "192.168.0.1");
  EXPECT_EQ(read->board.port, 9100);
  EXPECT_TRUE(read->board.dhcp);
  EXPECT_EQ(read->channel, 6);
  EXPECT_EQ(read->accessMode, kAdHoc);
  EXPECT_EQ(read->security, kWpa2);
  EXPECT_EQ(read->ssid, "Loja-01");
  EXPECT_EQ(read->passPhrase, "segredo12");
}

TEST(WifiAnswer, SignatureByteAndDhcp) {
  auto answer = v2Answer();
  answer[13] = 0x02;
  EXPECT_FALSE(readWifiAnswer(answer));
  EXPECT_FALSE(readWifiAnswer("VT7300FOUNDv2"));
  answer = v2Answer();
  answer[34] = 0x02;  // only 01 is on
  EXPECT_FALSE(readWifiAnswer(answer)->board.dhcp);
}

TEST(WifiCommand, LayoutAndAccessPointChannel) {
  std::vector<std::string> sent;
  auto record = [&](const char* b, int n) {
    sent.emplace_back(b, static_cast<size_t>(n));
    return 1;
  };
  // Access Point: channel 0 whatever the list showed.
  ASSERT_TRUE(configurarWiFi(record, kAccessPoint, "Loja", wifiChannelByte(kAccessPoint, 5), kWpa2,
                             "12345678"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], bytes({0x1D, 0xF9, 0x57, 0x00, 0x04, 0x00, 0x04, 0x08}) + "Loja12345678");
  EXPECT_EQ(sent[0].size(), 20u);

  EXPECT_EQ(*wifiCommand(kAdHoc, "AB", wifiChannelByte(kAdHoc, 10), kWep64, ""),
            bytes({0x1D, 0xF9, 0x57, 0x01, 0x01, 0x0B, 0x02, 0x00}) + "AB");
}

TEST(WifiCommand, RefusedValuesSendNothingAndFailuresReport) {
  int calls = 0;
  auto fail = [&](const char*, int) {
    ++calls;
    return 0;
  };
  EXPECT_FALSE(configurarWiFi(fail, kAdHoc, "Loja", 12, kWpa, "x"));
  EXPECT_FALSE(configurarWiFi(fail, 2, "Loja", 1, kWpa, "x"));
  EXPECT_FALSE(configurarWiFi(fail, kAdHoc, "Loja", 1, 5, "x"));
  EXPECT_FALSE(configurarWiFi(fail, kAdHoc, std::string(33, 's'), 1, kWpa, "x"));
  EXPECT_FALSE(configurarWiFi(fail, kAdHoc, "Loja", 1, kWpa, std::string(64, 'p')));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(configurarWiFi(fail, kAdHoc, "Loja", 1, kWpa, "x"));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace printer_utility::network
