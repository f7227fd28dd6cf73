#include "board_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace printer_utility::network {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal 0..limit, digits only; nullopt otherwise.
std::optional<unsigned> decimal(std::string_view text, unsigned limit) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > limit) return std::nullopt;
  return value;
}

std::string dotted(const uint8_t* b) {
  return std::to_string(b[0]) + '.' + std::to_string(b[1]) + '.' + std::to_string(b[2]) + '.' +
         std::to_string(b[3]);
}

// The datagram as the reader's fixed buffer sees it: at most size bytes, the rest zero.
std::array<uint8_t, 50> firstBytes(std::string_view datagram, size_t size) {
  std::array<uint8_t, 50> b{};
  std::memcpy(b.data(), datagram.data(), std::min({datagram.size(), size, b.size()}));
  return b;
}

bool startsWith(const std::array<uint8_t, 50>& b, std::string_view text) {
  return std::memcmp(b.data(), text.data(), text.size()) == 0;
}

std::string bytes(std::initializer_list<uint8_t> list) {
  return std::string(list.begin(), list.end());
}

// The board settings of a default VT-7100 LX record, offsets 25 to 48.
constexpr uint8_t kSelvarSettings[24] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x08,
                                         0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr size_t kComparedOffsets[] = {10, 31, 32, 33, 34, 35, 43};

}  // namespace

std::string macToText(const uint8_t* mac) {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    if (i) text += ':';
    text += kHex[mac[i] >> 4];
    text += kHex[mac[i] & 0x0F];
  }
  return text;
}

Mac macFromText(std::string_view text) {
  Mac mac{};
  for (size_t i = 0; i < mac.size(); ++i) {
    const size_t at = i * 3;
    if (at >= text.size()) break;
    const std::string_view pair = text.substr(at, 2);
    unsigned value = 0;
    bool ok = true;
    for (char c : pair) {
      const int d = hexDigit(c);
      if (d < 0) ok = false;
      value = value * 16 + static_cast<unsigned>(std::max(d, 0));
    }
    mac[i] = ok ? static_cast<uint8_t>(value) : 0;
  }
  return mac;
}

std::string ipv4ToText(const Ipv4& ip) { return dotted(ip.data()); }

std::optional<Ipv4> ipv4FromText(std::string_view text) {
  Ipv4 ip{};
  for (size_t i = 0; i < ip.size(); ++i) {
    const size_t dot = text.find('.');
    if ((i < 3) != (dot != std::string_view::npos)) return std::nullopt;
    const auto value = decimal(text.substr(0, dot), 255);
    if (!value) return std::nullopt;
    ip[i] = static_cast<uint8_t>(*value);
    text.remove_prefix(i < 3 ? dot + 1 : text.size());
  }
  return ip;
}

// ---- TBoardInfo -----------------------------------------------------------------------------

TBoardInfo::TBoardInfo() {
  record_.fill(0);
  std::memcpy(record_.data(), "SETT", 4);
  record_[10] = 0x02;
  std::memcpy(record_.data() + 25, kSelvarSettings, sizeof kSelvarSettings);
}

TBoardInfo::TBoardInfo(uint16_t port, std::string_view macText) : TBoardInfo() {
  setMAC(macText);
  setPort(static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF));
}

TBoardInfo::TBoardInfo(const uint8_t* answer) { std::memcpy(record_.data(), answer, kRecordSize); }

void TBoardInfo::setIP(const Ipv4& ip) { std::copy(ip.begin(), ip.end(), record_.begin() + 11); }
void TBoardInfo::setMask(const Ipv4& mask) {
  std::copy(mask.begin(), mask.end(), record_.begin() + 15);
}
void TBoardInfo::setGateway(const Ipv4& gateway) {
  std::copy(gateway.begin(), gateway.end(), record_.begin() + 19);
}
void TBoardInfo::setPort(uint8_t high, uint8_t low) {
  record_[23] = high;
  record_[24] = low;
}
void TBoardInfo::setMAC(std::string_view macText) {
  const Mac mac = macFromText(macText);
  std::copy(mac.begin(), mac.end(), record_.begin() + 4);
}

std::string TBoardInfo::request() const {
  std::string out(record_.begin(), record_.begin() + kRequestSize);
  std::memcpy(out.data(), "SETT", 4);
  return out;
}

bool TBoardInfo::hasDefaultSettings() const {
  static const TBoardInfo defaults;
  return std::all_of(std::begin(kComparedOffsets), std::end(kComparedOffsets),
                     [&](size_t at) { return record_[at] == defaults.record_[at]; });
}

// ---- VT-7300 LX and VT-5600 LX --------------------------------------------------------------

namespace detail {

BoardFields::BoardFields(uint16_t port, std::string_view macText) {
  setMAC(macText);
  setPort(static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF));
}

std::string BoardFields::fields() const {
  std::string out;
  out.append(mac_.begin(), mac_.end());
  out.append(pair_.begin(), pair_.end());
  out.append(ip_.begin(), ip_.end());
  out.append(mask_.begin(), mask_.end());
  out.append(gateway_.begin(), gateway_.end());
  out.append(port_.begin(), port_.end());
  out += static_cast<char>(dhcp_);
  return out;
}

}  // namespace detail

std::string TZephraBoardInfo::request() const { return "VT7300SAVE" + fields() + bytes({0x00}); }

std::string TOrkanBoardInfo::request() const { return "VORTSAVE" + fields(); }

// ---- Datagrams ------------------------------------------------------------------------------

std::string searchRequest(BoardModel model) {
  switch (model) {
    case BoardModel::VT7100:
      return "FIND";
    case BoardModel::VT7300:
      return "VT7300FIND";
    case BoardModel::VT5600:
      return "VORTFIND";
  }
  return {};
}

namespace {

struct AnswerLayout {
  size_t mac, mask, gateway, port;
  bool portLowFirst;
};

BoardAnswer readFields(const std::array<uint8_t, 50>& b, const AnswerLayout& at, bool withDhcp) {
  BoardAnswer row;
  row.mac = macToText(b.data() + at.mac);
  row.mask = dotted(b.data() + at.mask);
  row.gateway = dotted(b.data() + at.gateway);
  const uint8_t first = b[at.port], second = b[at.port + 1];
  row.port = at.portLowFirst ? static_cast<uint16_t>(second << 8 | first)
                             : static_cast<uint16_t>(first << 8 | second);
  if (withDhcp) row.dhcp = b[33] != 0;
  return row;
}

BoardDatagram readSelvar(std::string_view datagram, const BoardPrefixes& prefixes) {
  const auto b = firstBytes(datagram, 50);
  const bool firstPrefix = std::equal(prefixes.first.begin(), prefixes.first.end(), b.begin() + 4);
  const bool secondPrefix =
      std::equal(prefixes.second.begin(), prefixes.second.end(), b.begin() + 4);
  if (!(firstPrefix && b[7] >= 0x20) && !secondPrefix) return {};

  BoardDatagram out;
  if (startsWith(b, "IMIN")) {
    out.kind = BoardDatagram::Kind::Found;
    out.board = readFields(b, {4, 15, 19, 23, false}, false);
    out.board.status = TBoardInfo(b.data()).hasDefaultSettings() ? 0 : 1;
  } else if (startsWith(b, "SETC")) {
    out.kind = BoardDatagram::Kind::Confirmed;
    out.confirmedMac = macToText(b.data() + 4);
  }
  return out;
}

BoardDatagram readFamily(std::string_view datagram, std::string_view signature,
                         const AnswerLayout& layout) {
  const auto b = firstBytes(datagram, 34);
  if (!startsWith(b, signature)) return {};
  BoardDatagram out;
  out.kind = BoardDatagram::Kind::Found;
  out.board = readFields(b, layout, true);
  return out;
}

}  // namespace

BoardDatagram readBoardDatagram(BoardModel model, std::string_view datagram,
                                const BoardPrefixes& prefixes) {
  switch (model) {
    case BoardModel::VT7100:
      return readSelvar(datagram, prefixes);
    case BoardModel::VT7300:
      return readFamily(datagram, "VT7300FOU", {11, 23, 27, 31, true});
    case BoardModel::VT5600:
      // A longer datagram is not read at all.
      if (datagram.size() > 34) return {};
      return readFamily(datagram, "VORTFOUND", {9, 21, 25, 29, false});
  }
  return {};
}

int rowToConfirm(const std::vector<std::string>& macColumn, int current, std::string_view mac) {
  const int count = static_cast<int>(macColumn.size());
  auto same = [&](const std::string& text) {
    return std::equal(text.begin(), text.end(), mac.begin(), mac.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) ==
             std::toupper(static_cast<unsigned char>(b));
    });
  };
  const int start = current >= 0 && current < count ? current + 1 : 0;
  for (int step = 0; step < count; ++step) {
    const int row = (start + step) % count;
    if (same(macColumn[static_cast<size_t>(row)])) return row;
  }
  return -1;
}

std::optional<std::string> setRequestForRow(BoardModel model, const BoardRow& row) {
  const auto ip = ipv4FromText(row.ip);
  const auto mask = ipv4FromText(row.mask);
  const auto gateway = ipv4FromText(row.gateway);
  const auto port = decimal(row.port, 0xFFFF);
  if (!ip || !mask || !gateway || !port) return std::nullopt;
  const auto p = static_cast<uint16_t>(*port);

  auto build = [&](auto record) {
    record.setIP(*ip);
    record.setMask(*mask);
    record.setGateway(*gateway);
    if constexpr (!std::is_same_v<decltype(record), TBoardInfo>) record.setDHCP(row.dhcp);
    return record.request();
  };
  switch (model) {
    case BoardModel::VT7100:
      return build(TBoardInfo(p, row.mac));
    case BoardModel::VT7300:
      return build(TZephraBoardInfo(p, row.mac));
    case BoardModel::VT5600:
      return build(TOrkanBoardInfo(p, row.mac));
  }
  return std::nullopt;
}

}  // namespace printer_utility::network
