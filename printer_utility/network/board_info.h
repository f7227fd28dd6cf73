// Network boards of the Vortek printers (unitIP): the three record classes in wire order, the
// search and set datagrams of each board family and the reading of their answers. Pure code: the
// window owns the sockets and hands every datagram here.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printer_utility::network {

using Mac = std::array<uint8_t, 6>;
using Ipv4 = std::array<uint8_t, 4>;  // dotted order: a.b.c.d is {a, b, c, d}

// The board family chosen in the window (rbSelvar, rbZephra, rbOrkan).
enum class BoardModel { VT7100, VT7300, VT5600 };

// The two vendor prefixes that VT-7100 LX boards carry in their MAC. They are the board maker's and
// belong to the utility's settings; these are the values used when the settings hold none.
struct BoardPrefixes {
  std::array<uint8_t, 3> first{0x02, 0x56, 0x54};
  std::array<uint8_t, 3> second{0x02, 0x56, 0x58};
};

// Where the searches go and listen; all of it comes from the settings.
struct NetworkSettings {
  std::string broadcastAddress = "255.255.255.255";
  uint16_t boardPort = 1460;
  uint16_t listenPort = 5001;
  BoardPrefixes prefixes;
  // How long a search listens (the wait window's 50 ticks at its shortest timer period) and how
  // long the window waits for "SETC" after sending (50 ticks of 340 ms).
  std::chrono::milliseconds searchTime{800};
  std::chrono::milliseconds setWaitTime{17000};
};

// "AA:BB:CC:DD:EE:FF": two upper-case hexadecimal digits per byte.
std::string macToText(const uint8_t* mac);
inline std::string macToText(const Mac& mac) { return macToText(mac.data()); }
// The pairs at positions 0, 3, 6, 9, 12 and 15 of the text as hexadecimal; a pair that does not
// convert (or is missing) gives 00.
Mac macFromText(std::string_view text);

std::string ipv4ToText(const Ipv4& ip);
// Four decimal fields of 0..255 separated by dots; nullopt for anything else.
std::optional<Ipv4> ipv4FromText(std::string_view text);

// VT-7100 LX: the 49-byte record shared by the answer "IMIN" and the request "SETT".
class TBoardInfo {
 public:
  static constexpr size_t kRecordSize = 49;
  static constexpr size_t kRequestSize = 48;  // the last board setting is never sent

  TBoardInfo();
  TBoardInfo(uint16_t port, std::string_view macText);
  // From the first 49 bytes of an answer, signature included.
  explicit TBoardInfo(const uint8_t* answer);

  void setIP(const Ipv4& ip);
  void setMask(const Ipv4& mask);
  void setGateway(const Ipv4& gateway);
  void setPort(uint8_t high, uint8_t low);
  void setMAC(std::string_view macText);

  // The "SETT" request as it goes on the wire (48 bytes).
  std::string request() const;
  const std::array<uint8_t, kRecordSize>& record() const { return record_; }
  // True when the board settings the utility compares (offsets 10, 31 to 35, 43) are the defaults.
  bool hasDefaultSettings() const;

 private:
  std::array<uint8_t, kRecordSize> record_;
};

namespace detail {
// The fields the VT-7300 LX and VT-5600 LX records share, in wire order: MAC, a fixed pair, IP,
// mask, gateway, port (high byte first), DHCP.
class BoardFields {
 public:
  void setIP(const Ipv4& ip) { ip_ = ip; }
  void setMask(const Ipv4& mask) { mask_ = mask; }
  void setGateway(const Ipv4& gateway) { gateway_ = gateway; }
  void setPort(uint8_t high, uint8_t low) { port_ = {high, low}; }
  void setMAC(std::string_view macText) { mac_ = macFromText(macText); }
  void setDHCP(bool on) { dhcp_ = on ? 1 : 0; }

 protected:
  BoardFields() = default;
  BoardFields(uint16_t port, std::string_view macText);
  std::string fields() const;  // 23 bytes

 private:
  Mac mac_{};
  std::array<uint8_t, 2> pair_{0x0F, 0x00};
  Ipv4 ip_{};
  Ipv4 mask_{};
  Ipv4 gateway_{};
  std::array<uint8_t, 2> port_{0x23, 0x8C};  // 9100
  uint8_t dhcp_ = 0;
};
}  // namespace detail

// VT-7300 LX (also the Wi-Fi board's set request).
class TZephraBoardInfo : public detail::BoardFields {
 public:
  static constexpr size_t kRequestSize = 34;
  TZephraBoardInfo() = default;
  TZephraBoardInfo(uint16_t port, std::string_view macText) : BoardFields(port, macText) {}
  // "VT7300SAVE" request (34 bytes).
  std::string request() const;
};

// VT-5600 LX: the same fields under its own signature.
class TOrkanBoardInfo : public detail::BoardFields {
 public:
  static constexpr size_t kRequestSize = 31;
  TOrkanBoardInfo() = default;
  TOrkanBoardInfo(uint16_t port, std::string_view macText) : BoardFields(port, macText) {}
  // "VORTSAVE" request (31 bytes).
  std::string request() const;
};

// The search request of a family: "FIND", "VT7300FIND" or "VORTFIND".
std::string searchRequest(BoardModel model);

// One board as a search answer describes it: a row of the window's list.
struct BoardAnswer {
  std::string mac;  // macToText
  std::string mask;
  std::string gateway;
  uint16_t port = 0;
  bool dhcp = false;  // VT-7100 LX answers carry none
  int status = 0;     // 1 when the board's settings differ from the defaults
};

// What a datagram means to the window of the chosen family.
struct BoardDatagram {
  enum class Kind { Ignored, Found, Confirmed };
  Kind kind = Kind::Ignored;
  BoardAnswer board;         // Found
  std::string confirmedMac;  // Confirmed ("SETC", VT-7100 LX only)
};

// Applies the acceptance rules of the chosen family to a datagram as it arrived.
BoardDatagram readBoardDatagram(BoardModel model, std::string_view datagram,
                                const BoardPrefixes& prefixes);

// The row a "SETC" confirms: the first whose MAC text equals mac (case ignored), searching from
// the row after current to the end and then from the first row; -1 when none.
int rowToConfirm(const std::vector<std::string>& macColumn, int current, std::string_view mac);

// One row of the list as the user left it: texts that may not convert.
struct BoardRow {
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string mac;
  std::string port;
  bool dhcp = false;
};

// The set request of the chosen family built from one row's own values; nullopt when a value
// does not convert (the row is then skipped).
std::optional<std::string> setRequestForRow(BoardModel model, const BoardRow& row);

}  // namespace printer_utility::network
