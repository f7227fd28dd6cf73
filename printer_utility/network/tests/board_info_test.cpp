#include "board_info.h"

#include <gtest/gtest.h>

namespace printer_utility::network {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// A datagram of size bytes (zeros) with the given bytes written at their offsets.
std::string datagram(size_t size, std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string out(size, '\0');
  for (const auto& [at, text] : parts) out.replace(at, text.size(), text);
  return out;
}

const BoardPrefixes kPrefixes;

TEST(MacText, ConvertsBothWays) {
  const Mac mac{0x02, 0x56, 0x54, 0xA0, 0x0B, 0xFF};
  EXPECT_EQ(macToText(mac), "02:56:54:A0:0B:FF");
  EXPECT_EQ(macFromText("02:56:54:a0:0b:ff"), mac);
  // A pair that does not convert, and pairs beyond the text, give 00.
  EXPECT_EQ(macFromText("02:XY:54:A0"), (Mac{0x02, 0x00, 0x54, 0xA0, 0x00, 0x00}));
  EXPECT_EQ(macFromText(""), Mac{});
}

TEST(TBoardInfo, SetRequestIsTheRecordWithSett) {
  TBoardInfo info(9100, "02:56:54:20:01:02");
  info.setIP({192, 168, 1, 50});
  info.setMask({255, 255, 255, 0});
  info.setGateway({192, 168, 1, 1});
  const std::string expected = "SETT" + bytes({0x02, 0x56, 0x54, 0x20, 0x01, 0x02,  // MAC
                                               0x02,                                // board mode
                                               192,  168,  1,    50,   255,  255,  255,
                                               0,    192,  168,  1,    1,  // IP, mask, gateway
                                               0x23, 0x8C,                 // port, high byte first
                                               0,    0,    0,    0,    0,    0,    0xFE,
                                               0x08, 0x00, 0x01, 0x02, 0x00,  // offsets 25-36
                                               0,    0,    0,    0,    0,    0,    0x01,
                                               0,    0,    0,    0});  // offsets 37-47
  EXPECT_EQ(info.request(), expected);
  EXPECT_EQ(info.record().size(), 49u);
  EXPECT_EQ(info.record()[48], 0x00);
}

TEST(TZephraBoardInfo, SetRequestBytes) {
  TZephraBoardInfo info(9100, "00:11:22:33:44:55");
  info.setIP({10, 0, 0, 7});
  info.setMask({255, 0, 0, 0});
  info.setGateway({10, 0, 0, 1});
  info.setDHCP(true);
  EXPECT_EQ(info.request(), "VT7300SAVE" + bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x0F, 0x00,
                                                  10,   0,    0,    7,    255,  0,    0,    0,
                                                  10,   0,    0,    1,    0x23, 0x8C, 0x01, 0x00}));
  // Defaults: port 9100, DHCP off, addresses 0.0.0.0.
  EXPECT_EQ(TZephraBoardInfo().request(),
            "VT7300SAVE" + bytes({0, 0, 0, 0, 0, 0, 0x0F, 0, 0,    0,    0, 0,
                                  0, 0, 0, 0, 0, 0, 0,    0, 0x23, 0x8C, 0, 0}));
}

TEST(TOrkanBoardInfo, SetRequestBytes) {
  TOrkanBoardInfo info(9101, "AA:BB:CC:DD:EE:FF");
  info.setIP({172, 16, 0, 9});
  info.setMask({255, 255, 0, 0});
  info.setGateway({172, 16, 0, 1});
  EXPECT_EQ(info.request(),
            "VORTSAVE" + bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x0F, 0x00, 172,  16,   0,   9,
                                255,  255,  0,    0,    172,  16,   0,    1,    0x23, 0x8D, 0x00}));
}

TEST(SearchRequest, PerModel) {
  EXPECT_EQ(searchRequest(BoardModel::VT7100), "FIND");
  EXPECT_EQ(searchRequest(BoardModel::VT7300), "VT7300FIND");
  EXPECT_EQ(searchRequest(BoardModel::VT5600), "VORTFIND");
}

// An IMIN answer as a board with default settings sends it.
std::string iminAnswer(std::initializer_list<int> mac) {
  TBoardInfo record(9100, "");
  std::string answer = record.request() + '\0';
  answer.replace(0, 4, "IMIN");
  answer.replace(4, 6, bytes(mac));
  answer.replace(15, 8, bytes({255, 255, 255, 0, 192, 168, 0, 1}));
  return answer;
}

TEST(ReadSelvar, VendorPrefixAndFourthByte) {
  struct Case {
    std::initializer_list<int> mac;
    bool listed;
  } cases[] = {
      {{0x02, 0x56, 0x54, 0x1F, 0x00, 0x01}, false},  // first prefix, fourth byte below 20
      {{0x02, 0x56, 0x54, 0x20, 0x00, 0x01}, true},  {{0x02, 0x56, 0x54, 0xFF, 0x00, 0x01}, true},
      {{0x02, 0x56, 0x58, 0x00, 0x00, 0x01}, true},   // second prefix, any fourth byte
      {{0x02, 0x56, 0x59, 0x20, 0x00, 0x01}, false},  // another vendor
  };
  for (const auto& c : cases) {
    const auto read = readBoardDatagram(BoardModel::VT7100, iminAnswer(c.mac), kPrefixes);
    EXPECT_EQ(read.kind == BoardDatagram::Kind::Found, c.listed) << iminAnswer(c.mac).substr(4, 6);
  }
}

TEST(ReadSelvar, IminFieldsAndStatus) {
  auto answer = iminAnswer({0x02, 0x56, 0x54, 0x20, 0xAB, 0xCD});
  answer[23] = 0x1F;  // port 8080, high byte first
  answer[24] = static_cast<char>(0x90);
  auto read = readBoardDatagram(BoardModel::VT7100, answer, kPrefixes);
  ASSERT_EQ(read.kind, BoardDatagram::Kind::Found);
  EXPECT_EQ(read.board.mac, "02:56:54:20:AB:CD");
  EXPECT_EQ(read.board.mask, "255.255.255.0");
  EXPECT_EQ(read.board.gateway, "192.168.0.1");
  EXPECT_EQ(read.board.port, 8080);
  EXPECT_EQ(read.board.status, 0);

  // Any compared board setting that differs marks the row; one that is not compared does not.
  for (size_t at : {10, 31, 32, 33, 34, 35, 43}) {
    auto changed = answer;
    changed[at] = static_cast<char>(changed[at] ^ 0x40);
    EXPECT_EQ(readBoardDatagram(BoardModel::VT7100, changed, kPrefixes).board.status, 1) << at;
  }
  answer[36] = 0x7F;
  EXPECT_EQ(readBoardDatagram(BoardModel::VT7100, answer, kPrefixes).board.status, 0);
}

TEST(ReadSelvar, SetcConfirmsItsMacAndOtherSignaturesAreIgnored) {
  const std::string setc = "SETC" + bytes({0x02, 0x56, 0x58, 0x01, 0x02, 0x0A});
  const auto read = readBoardDatagram(BoardModel::VT7100, setc, kPrefixes);
  ASSERT_EQ(read.kind, BoardDatagram::Kind::Confirmed);
  EXPECT_EQ(read.confirmedMac, "02:56:58:01:02:0A");

  auto other = iminAnswer({0x02, 0x56, 0x58, 0x01, 0x02, 0x0A});
  other.replace(0, 4, "IMIX");
  EXPECT_EQ(readBoardDatagram(BoardModel::VT7100, other, kPrefixes).kind,
            BoardDatagram::Kind::Ignored);
}

TEST(ReadZephra, PortLowByteFirstAndDhcp) {
  const auto answer = datagram(34, {{0, "VT7300FOUND"},
                                    {11, bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55})},
                                    {23, bytes({255, 255, 255, 0, 10, 1, 1, 254})},
                                    {31, bytes({0x8C, 0x23, 0x01})}});
  const auto read = readBoardDatagram(BoardModel::VT7300, answer, kPrefixes);
  ASSERT_EQ(read.kind, BoardDatagram::Kind::Found);
  EXPECT_EQ(read.board.mac, "00:11:22:33:44:55");
  EXPECT_EQ(read.board.mask, "255.255.255.0");
  EXPECT_EQ(read.board.gateway, "10.1.1.254");
  EXPECT_EQ(read.board.port, 9100);
  EXPECT_TRUE(read.board.dhcp);

  EXPECT_EQ(readBoardDatagram(BoardModel::VT7300, "VT7300FIND", kPrefixes).kind,
            BoardDatagram::Kind::Ignored);
  // A VT-5600 LX answer means nothing to the VT-7300 LX reader.
  EXPECT_EQ(readBoardDatagram(BoardModel::VT7300, datagram(34, {{0, "VORTFOUND"}}), kPrefixes).kind,
            BoardDatagram::Kind::Ignored);
}

TEST(ReadOrkan, PortHighByteFirstAndLongAnswersIgnored) {
  auto answer = datagram(34, {{0, "VORTFOUND"},
                              {9, bytes({0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03})},
                              {21, bytes({255, 255, 0, 0, 172, 16, 0, 1})},
                              {29, bytes({0x23, 0x8C})},
                              {33, bytes({0x00})}});
  const auto read = readBoardDatagram(BoardModel::VT5600, answer, kPrefixes);
  ASSERT_EQ(read.kind, BoardDatagram::Kind::Found);
  EXPECT_EQ(read.board.mac, "AA:BB:CC:01:02:03");
  EXPECT_EQ(read.board.mask, "255.255.0.0");
  EXPECT_EQ(read.board.gateway, "172.16.0.1");
  EXPECT_EQ(read.board.port, 9100);
  EXPECT_FALSE(read.board.dhcp);

  EXPECT_EQ(readBoardDatagram(BoardModel::VT5600, answer + '\0', kPrefixes).kind,
            BoardDatagram::Kind::Ignored);
}

TEST(RowToConfirm, SearchesAfterTheCurrentRowThenFromTheFirst) {
  const std::vector<std::string> macs = {"02:56:54:20:00:01", "02:56:58:00:00:0A",
                                         "02:56:54:20:00:01"};
  EXPECT_EQ(rowToConfirm(macs, 0, "02:56:54:20:00:01"), 2);
  EXPECT_EQ(rowToConfirm(macs, 2, "02:56:54:20:00:01"), 0);
  EXPECT_EQ(rowToConfirm(macs, 2, "02:56:58:00:00:0a"), 1);  // case ignored
  EXPECT_EQ(rowToConfirm(macs, -1, "02:56:58:00:00:0A"), 1);
  EXPECT_EQ(rowToConfirm(macs, 0, "02:56:58:00:00:0B"), -1);
  EXPECT_EQ(rowToConfirm({}, 0, "02:56:58:00:00:0A"), -1);
}

TEST(SetRequestForRow, BuildsFromTheRowOrSkipsIt) {
  BoardRow row{"192.168.0.20", "255.255.255.0", "192.168.0.1", "AA:BB:CC:DD:EE:01", "9100", true};
  TZephraBoardInfo expected(9100, row.mac);
  expected.setIP({192, 168, 0, 20});
  expected.setMask({255, 255, 255, 0});
  expected.setGateway({192, 168, 0, 1});
  expected.setDHCP(true);
  EXPECT_EQ(setRequestForRow(BoardModel::VT7300, row), expected.request());
  EXPECT_EQ(setRequestForRow(BoardModel::VT5600, row)->size(), 31u);
  EXPECT_EQ(setRequestForRow(BoardModel::VT7100, row)->size(), 48u);

  const BoardRow bad[] = {
      {"192.168.0", row.mask, row.gateway, row.mac, row.port, false},
      {row.ip, "255.255.256.0", row.gateway, row.mac, row.port, false},
      {row.ip, row.mask, "a.b.c.d", row.mac, row.port, false},
      {row.ip, row.mask, row.gateway, row.mac, "65536", false},
      {row.ip, row.mask, row.gateway, row.mac, "", false},
  };
  for (const auto& r : bad) EXPECT_FALSE(setRequestForRow(BoardModel::VT7300, r)) << r.ip;
}

}  // namespace
}  // namespace printer_utility::network
