// The protocol readers against scripted ports: frames, silence, failures, malformed frames,
// unstable and out-of-range readings, previous texts put back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "protocols/readers.h"
#include "scripted_port.h"

namespace weighlib {
namespace {

using test::FakeClock;
using test::ScriptedPort;

const std::string kSilence = "<silence>";
const std::string kFail = "<fail>";
const std::string S(1, STX), E(1, ETX), C(1, CR);

void play(ScriptedPort& port, const std::vector<std::string>& script) {
  for (const auto& chunk : script) {
    if (chunk == kSilence) {
      port.silence();
    } else if (chunk == kFail) {
      port.failure();
    } else {
      port.bytes(chunk);
    }
  }
}

struct Texts {
  std::string gross, tare, net, unit;
};

struct GenericCase {
  const char* what;
  std::vector<std::string> script;
  int result;
  Texts want;
  Texts previous = {};  // what the buffers held before the call
  std::string written = "<any>";
  int reads = -1;  // -1: not checked
};

using Reader = std::function<int(platform::SerialPort&, Clock&, const GenericTexts&)>;

void run_generic(const Reader& reader, const std::vector<GenericCase>& cases) {
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, c.script);
    char gross[9] = {}, tare[9] = {}, net[9] = {}, unit[3] = {};
    put_text(gross, 9, c.previous.gross);
    put_text(tare, 9, c.previous.tare);
    put_text(net, 9, c.previous.net);
    put_text(unit, 3, c.previous.unit);
    EXPECT_EQ(reader(port, clock, {gross, tare, net, unit}), c.result) << c.what;
    EXPECT_EQ(std::string(gross), c.want.gross) << c.what;
    EXPECT_EQ(std::string(tare), c.want.tare) << c.what;
    EXPECT_EQ(std::string(net), c.want.net) << c.what;
    EXPECT_EQ(std::string(unit), c.want.unit) << c.what;
    if (c.written != "<any>") {
      EXPECT_EQ(port.written, c.written) << c.what;
    }
    if (c.reads >= 0) {
      EXPECT_EQ(port.reads, c.reads) << c.what;
    }
  }
}

// ---- Continuous --------------------------------------------------------------------------

std::string cont(int a, int b, const std::string& weight, const std::string& tare) {
  return S + char(a) + char(b) + ' ' + weight + tare + C + 'x';
}

TEST(ContinuousReader, Frames) {
  const Texts kg1234{"00013,34", "00001,00", "00012,34", "kg"};
  run_generic(
      read_continuous,
      {
          {"code 4, stable", {cont(0x24, 0x10, "001234", "000100")}, 2, kg1234},
          {"in motion", {cont(0x24, 0x18, "001234", "000100")}, 1, kg1234},
          {"out of range", {cont(0x24, 0x14, "001234", "000100")}, 3, kg1234},
          {"negative",
           {cont(0x24, 0x12, "001234", "000100")},
           2,
           {"-0011,34", "00001,00", "-0012,34", "kg"}},
          {"pounds, code 0",
           {cont(0x20, 0x00, "001234", "000000")},
           2,
           {"00001200", "00000000", "00001200", "lb"}},
          {"code 1",
           {cont(0x21, 0x10, "001234", "000000")},
           2,
           {"00001230", "00000000", "00001230", "kg"}},
          {"code 2",
           {cont(0x22, 0x10, "001234", "000010")},
           2,
           {"00001244", "00000010", "00001234", "kg"}},
          {"code 7",
           {cont(0x27, 0x10, "001234", "000000")},
           2,
           {"00,01234", "00,00000", "00,01234", "kg"}},
          {"blanks become zeros", {cont(0x24, 0x10, "  1234", "000100")}, 2, kg1234},
          {"last complete frame of a burst",
           {cont(0x22, 0x10, "000001", "000000") + cont(0x22, 0x10, "000002", "000000") +
            cont(0x22, 0x10, "000003", "000000") + S + "\x22\x10 0000"},
           2,
           {"00000003", "00000000", "00000003", "kg"}},
          {"first STX without CR: attempt lost",
           {S + "junk" + cont(0x24, 0x10, "001234", "000100"), kSilence, kSilence, kSilence},
           0,
           {"", "", "", ""},
           {},
           "<any>",
           4},
          {"silence", {}, 0, {"", "", "", ""}, {"1", "2", "3", "kg"}, "", 4},
          {"failures then frame", {kFail, kFail, cont(0x24, 0x10, "001234", "000100")}, 2, kg1234},
          {"weight fails the digit check",
           {cont(0x24, 0x10, "0012A4", "000100")},
           0,
           {"", "", "", "kg"}},
      });
}

// ---- IQ Plus -----------------------------------------------------------------------------

std::string iq(char polarity, const std::string& weight, char unit, char gn, char status) {
  return S + polarity + weight + unit + gn + status + C;
}

TEST(IqPlusReader, Frames) {
  run_generic(read_iqplus,
              {
                  {"net, negative",
                   {iq('-', "  12.34", 'K', 'N', ' ')},
                   2,
                   {"00000000", "00000000", "-0012,34", "kg"}},
                  {"gross, pounds",
                   {iq(' ', "   5.00", 'L', 'G', ' ')},
                   2,
                   {"00005,00", "00000000", "00000000", "lb"}},
                  {"in motion",
                   {iq(' ', "   5.00", 'T', 'G', 'M')},
                   1,
                   {"00005,00", "00000000", "00000000", "t "}},
                  {"invalid keeps texts",
                   {iq(' ', "   5.00", ' ', 'G', 'I')},
                   0,
                   {"00005,00", "00000000", "00000000", "g "}},
                  {"overload",
                   {iq(' ', "   5.00", 'O', 'G', 'O')},
                   3,
                   {"00005,00", "00000000", "00000000", "o "}},
                  {"plus sign ends at once",
                   {iq('+', "   5.00", 'K', 'G', ' '), iq(' ', "   5.00", 'K', 'G', ' ')},
                   0,
                   {"", "00000000", "", ""},
                   {},
                   "<any>",
                   1},
                  {"malformed then good",
                   {iq(' ', "   5.00", 'X', 'G', ' '), iq(' ', "   7.00", 'K', 'G', ' ')},
                   2,
                   {"00007,00", "00000000", "00000000", "kg"}},
                  {"letters in the weight",
                   {iq(' ', "  1A.00", 'K', 'G', ' '), kSilence, kSilence, kSilence},
                   0,
                   {"", "", "", ""}},
                  {"silence", {}, 0, {"", "", "", ""}, {}, "", 4},
                  {"failure", {kFail}, 0, {"", "", "", ""}, {}, "", 1},
              });
}

// ---- QXL ---------------------------------------------------------------------------------

std::string qxl_line() {
  std::string line(46, ' ');
  line.replace(0, 5, "BRUTO");
  line.replace(5, 8, "  12.340");
  line.replace(14, 3, "TAR");
  line.replace(19, 8, "   0.340");
  line.replace(27, 5, "LIQ. ");
  line.replace(33, 8, "  12.000");
  line.replace(42, 2, "kg");
  line.replace(44, 2, "\r\n");
  return line;
}

TEST(QxlReader, PrintedLines) {
  std::string pcs = qxl_line();
  pcs.replace(14, 3, "PCS");
  const std::string total = "TOTAL  0003 ITENS00045.60\r\n";
  std::string long_line = qxl_line() + std::string(300, '=');
  run_generic(read_qxl,
              {
                  {"weights",
                   {qxl_line().substr(0, 30), qxl_line().substr(30)},
                   2,
                   {"0012,340", "0000,340", "0012,000", "kg"}},
                  {"pieces", {pcs}, 2, {"00000000", "00000000", "0012,340", "PC"}},
                  {"total", {total}, 2, {"00045,60", "00000000", "00000003", "TO"}},
                  {"a scale that never goes quiet: the reading ends with the full area",
                   {long_line.substr(0, 50), long_line.substr(50, 50), long_line.substr(100, 50),
                    long_line.substr(150, 50), long_line.substr(200, 50), long_line.substr(250, 50),
                    long_line.substr(300)},
                   2,
                   {"0012,340", "0000,340", "0012,000", "kg"},
                   {},
                   "",
                   4},
                  {"silence for a second", {}, 0, {"", "", "", ""}, {}, "", 2},
                  {"failure", {kFail}, 0, {"", "", "", ""}},
                  {"failure after the first bytes", {"BRUTO  12", kFail}, 0, {"", "", "", ""}},
              });
}

// ---- On demand ---------------------------------------------------------------------------

std::string demand(const std::string& gross, const std::string& tare, const std::string& net) {
  std::string f(82, ' ');
  f[0] = STX;
  f[81] = CR;
  f.replace(39, gross.size(), gross);
  f.replace(50, tare.size(), tare);
  f.replace(67, net.size(), net);
  return f;
}

TEST(OnDemandReader, Replies) {
  const Texts prev{"00001,00", "00000,00", "00001,00", ""};
  run_generic(
      read_on_demand,
      {
          {"point in the field",
           {demand("0012.34", "0000.00", "0012.34")},
           2,
           {"00012,34", "00000,00", "00012,34", "kg"},
           {},
           std::string(1, ENQ)},
          {"comma closes a six-byte field",
           {demand("001234,", "000000,", "001234,")},
           2,
           {"00001234", "00000000", "00001234", "kg"}},
          {"tare above gross",
           {demand("0001.00", "0002.00", "0001.00")},
           2,
           {"00001,00", "00002,00", "-0001,00", "kg"}},
          {"tare above gross by a fraction",
           {demand("0000.50", "0000.70", "0000.20")},
           2,
           {"00000,50", "00000,70", "-0000,20", "kg"}},
          {"reply in pieces",
           {demand("0012.34", "0000.00", "0012.34").substr(0, 40),
            demand("0012.34", "0000.00", "0012.34").substr(40)},
           2,
           {"00012,34", "00000,00", "00012,34", "kg"}},
          {"silence puts the previous texts back",
           {},
           1,
           {"00001,00", "00000,00", "00001,00", "kg"},
           prev,
           std::string(1, ENQ)},
          {"malformed asks again",
           {demand("00X2.34", "0000.00", "0012.34"), demand("0012.34", "0000.00", "0012.34")},
           2,
           {"00012,34", "00000,00", "00012,34", "kg"},
           {},
           std::string(2, ENQ)},
          {"failure", {kFail}, 0, {"", "", "", ""}, prev},
          {"garbage without end: ten malformed frames end the call as silence does",
           std::vector<std::string>(12, demand("00X2.34", "0000.00", "0012.34")),
           1,
           {"00001,00", "00000,00", "00001,00", "kg"},
           prev,
           std::string(10, ENQ)},
      });
}

// ---- WQT ---------------------------------------------------------------------------------

TEST(WqtReader, Replies) {
  const Texts prev{"00000123", "", "", ""};
  const std::string enq(1, ENQ);
  run_generic(read_wqt,
              {
                  {"negative", {S + "-1234" + E}, 2, {"-0001234", "", "", "kg"}, {}, enq},
                  {"positive with point", {S + "12.34" + E}, 2, {"00012,34", "", "", "kg"}},
                  {"unstable keeps the previous gross",
                   {S + "I1234" + E},
                   1,
                   {"00000123", "", "", "kg"},
                   prev},
                  {"overload", {S + "S1234" + E}, 3, {"", "", "", "kg"}, prev},
                  {"malformed four times",
                   {S + "X1234" + E, S + "X1234" + E, S + "X1234" + E, S + "X1234" + E},
                   0,
                   {"", "", "", ""},
                   {},
                   enq + enq + enq + enq},
                  {"silence ends after one attempt", {}, 0, {"", "", "", ""}, prev, enq},
                  {"failure", {kFail}, 0, {"", "", "", ""}, prev},
              });
}

// ---- GVN ---------------------------------------------------------------------------------

TEST(GvnReader, Replies) {
  const std::string request = std::string(1, ENQ) + E;
  run_generic(
      read_gvn,
      {
          {"weight only, no previous tare",
           {S + " 01.500" + E},
           2,
           {"0001,500", "0000,000", "0001,500", "kg"},
           {},
           request},
          {"weight only keeps a previous tare",
           {S + " 01.500" + E},
           2,
           {"0001,750", "0000,250", "0001,500", "kg"},
           {"", "0000,250", "", ""}},
          {"weight and tare",
           {S + " 01.500 00.500" + E},
           2,
           {"0002,000", "0000,500", "0001,500", "kg"}},
          {"negative", {S + "-01.500" + E}, 2, {"-001,500", "0000,000", "-001,500", "kg"}},
          {"overload", {S + "S01.500" + E}, 3, {"", "", "", ""}},
          {"unstable puts the previous texts back",
           {S + "I01.500" + E},
           1,
           {"0002,000", "0000,500", "0001,500", "kg"},
           {"0002,000", "0000,500", "0001,500", ""}},
          {"reply in pieces",
           {S + " 01.", "500" + E},
           2,
           {"0001,500", "0000,000", "0001,500", "kg"}},
          {"silence", {}, 0, {"", "", "", ""}, {}, request},
          {"failure", {kFail}, 0, {"", "", "", ""}},
          {"malformed leaves nothing behind", {S + " 0X.500" + E, kFail}, 0, {"", "", "", ""}},
      });
}

// ---- SR2000 ------------------------------------------------------------------------------

TEST(Sr2000Reader, Replies) {
  run_generic(read_sr2000,
              {
                  {"unstable negative",
                   {"[U-12.5]"},
                   1,
                   {"-00012.5", "     0.0", "-00012,5", "kg"},
                   {},
                   "{RW}"},
                  {"stable", {"[12.34]"}, 2, {"00012.34", "    0.00", "00012,34", "kg"}},
                  {"integer", {"[120]"}, 2, {"00000120", "       0", "00000120", "kg"}},
                  {"in pieces", {"[12", ".34]"}, 2, {"00012.34", "    0.00", "00012,34", "kg"}},
                  {"no opening bracket four times",
                   {"12]", "12]", "12]", "12]"},
                   0,
                   {"", "", "", ""},
                   {},
                   "{RW}{RW}{RW}{RW}"},
                  {"too long a weight",
                   {"[123456.78]", "[1]"},
                   2,
                   {"00000001", "       0", "00000001", "kg"}},
                  {"silence", {}, 0, {"", "", "", ""}, {}, "{RW}"},
                  {"failure", {kFail}, 0, {"", "", "", ""}},
              });
}

// ---- RQX ---------------------------------------------------------------------------------

struct RqxCase {
  const char* what;
  std::vector<std::string> script;
  int result;
  std::vector<std::string> want;  // gross, tare, net, aux1, aux2
  std::vector<std::string> previous = {"", "", "", "", ""};
};

TEST(RqxReader, Frames) {
  const std::vector<std::string> zero = {"00000000", "00000000", "00000000", "00000", "00000"};
  const std::vector<std::string> prev = {"0001,334", "0000,100", "0001,234", "00000", "00007"};
  const RqxCase cases[] = {
      {"length 17",
       {S + "P 01,234 00,100" + E},
       2,
       {"0001,334", "0000,100", "0001,234", "00000", "00000"}},
      {"noise before the frame",
       {"xx" + S + "P 01,234 00,100" + E},
       2,
       {"0001,334", "0000,100", "0001,234", "00000", "00000"}},
      {"length 10, negative",
       {S + "C-01,234" + E},
       2,
       {"-001,234", "0000,000", "-001,234", "00000", "00000"}},
      {"length 23",
       {S + "P 01,234 00,100 00042" + E},
       2,
       {"0001,334", "0000,100", "0001,234", "00000", "00042"}},
      {"length 28",
       {S + "C-0012 00,500 00,100 00042" + E},
       2,
       {"0000,600", "0000,100", "0000,500", "-0012", "00042"}},
      {"length 15",
       {S + "P 0012 01,234" + E},
       2,
       {"0001,234", "0000,000", "0001,234", "00012", "00000"}},
      {"unknown length", {S + "P 01,234 0" + E}, 0, zero},
      {"unstable puts the previous texts back", {S + "I 01,234 00,100" + E}, 1, prev, prev},
      {"overload", {S + "S 01,234 00,100" + E}, 3, zero, prev},
      {"bad digits", {S + "P 01,2A4 00,100" + E}, 0, zero},
      {"silence is no reading", {}, 0, {"", "", "", "", ""}, prev},
      {"failures use up the attempts", {kFail, kFail, kFail, kFail}, 0, {"", "", "", "", ""}},
      {"failure, then a frame",
       {kFail, S + "P 01,234 00,100" + E},
       2,
       {"0001,334", "0000,100", "0001,234", "00000", "00000"}},
      {"overlong frame fails the attempt",
       {S + std::string(250, '1'), S + "P 01,234 00,100" + E},
       2,
       {"0001,334", "0000,100", "0001,234", "00000", "00000"}},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, c.script);
    char gross[9] = {}, tare[9] = {}, net[9] = {}, aux1[6] = {}, aux2[6] = {};
    put_text(gross, 9, c.previous[0]);
    put_text(tare, 9, c.previous[1]);
    put_text(net, 9, c.previous[2]);
    put_text(aux1, 6, c.previous[3]);
    put_text(aux2, 6, c.previous[4]);
    EXPECT_EQ(read_rqx(port, clock, {gross, tare, net, aux1, aux2}), c.result) << c.what;
    EXPECT_EQ((std::vector<std::string>{gross, tare, net, aux1, aux2}), c.want) << c.what;
  }
}

// ---- ZKT ---------------------------------------------------------------------------------

struct ZktCase {
  const char* what;
  std::vector<std::string> script;
  int result;
  std::vector<std::string> want;  // weight, unit price, total, aux
  std::vector<std::string> previous = {"", "", "", ""};
  int reads = -1;
};

TEST(ZktReader, Replies) {
  const std::string short_reply = S + " 01.23 001250 001538" + E;
  const std::string long_reply = S + "-01.23 001250 001538 0042" + E;
  const std::vector<std::string> prev = {"000,50", "001000", "000500", "0000"};
  const ZktCase cases[] = {
      {"short reply", {short_reply}, 2, {"001,23", "001250", "001538", "0000"}},
      {"long reply", {long_reply}, 2, {"-01,23", "001250", "001538", "0042"}},
      {"reply in pieces",
       {short_reply.substr(0, 10), short_reply.substr(10)},
       2,
       {"001,23", "001250", "001538", "0000"}},
      {"unstable puts the previous texts back", {S + "I01.23 001250 001538" + E}, 1, prev, prev},
      {"out of range", {S + "S01.23 001250 001538" + E}, 3, {"", "", "", ""}, prev},
      {"no STX: at once", {"x" + short_reply.substr(1)}, 0, {"", "", "", ""}, prev, 1},
      {"long reply not complete at the first check",
       {long_reply.substr(0, 24)},
       0,
       {"", "", "", ""}},
      {"letters in the price", {S + " 01.23 0012A0 001538" + E}, 0, {"", "", "", ""}, prev},
      {"silence", {}, 0, {"", "", "", ""}, prev},
      {"failure", {kFail}, 0, {"", "", "", ""}, prev},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, c.script);
    char weight[7] = {}, price[7] = {}, total[7] = {}, aux[5] = {};
    put_text(weight, 7, c.previous[0]);
    put_text(price, 7, c.previous[1]);
    put_text(total, 7, c.previous[2]);
    put_text(aux, 5, c.previous[3]);
    EXPECT_EQ(read_zkt(port, clock, {weight, price, total, aux}), c.result) << c.what;
    EXPECT_EQ((std::vector<std::string>{weight, price, total, aux}), c.want) << c.what;
    EXPECT_EQ(port.written, std::string(1, ENQ)) << c.what;
    if (c.reads >= 0) {
      EXPECT_EQ(port.reads, c.reads) << c.what;
    }
  }
}

TEST(ZktWriter, PricesAndAcknowledgements) {
  const std::string frame = S + "001250" + E;
  struct Case {
    const char* what;
    const char* digits;
    std::vector<std::string> script;
    int result;
    std::string written;
  } cases[] = {
      {"acknowledged", "001250", {std::string(1, ACK)}, 1, frame},
      {"other bytes ignored", "001250", {"\x15", "x", std::string(1, ACK)}, 1, frame},
      {"never acknowledged", "001250", {}, 0, frame + frame + frame + frame},
      {"failure", "001250", {kFail}, 0, frame},
      {"short text refused", "1250", {std::string(1, ACK)}, 0, ""},
      {"letters refused", "00125A", {std::string(1, ACK)}, 0, ""},
      {"long text refused", "0012500", {std::string(1, ACK)}, 0, ""},
      {"no text", nullptr, {}, 0, ""},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, c.script);
    EXPECT_EQ(write_zkt(port, clock, c.digits), c.result) << c.what;
    EXPECT_EQ(port.written, c.written) << c.what;
  }
}

// ---- Hosts' buffers ----------------------------------------------------------------------

#if !defined(_WIN32)
// A buffer of `size` bytes that ends where an unreadable page begins, filled without a
// terminating NUL as a host's fresh local array may be: reading past it faults.
class EdgeBuffer {
 public:
  explicit EdgeBuffer(size_t size) : page_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    base_ = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ::mprotect(static_cast<char*>(base_) + page_, page_, PROT_NONE);
    data_ = static_cast<char*>(base_) + page_ - size;
    std::memset(data_, 'x', size);
  }
  ~EdgeBuffer() { ::munmap(base_, 2 * page_); }
  EdgeBuffer(const EdgeBuffer&) = delete;
  EdgeBuffer& operator=(const EdgeBuffer&) = delete;
  char* data() { return data_; }

 private:
  size_t page_;
  void* base_;
  char* data_;
};

TEST(HostBuffers, UnterminatedPreviousTextsAreReadWithinTheirSize) {
  {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, {S + "I 01,234 00,100" + E});
    EdgeBuffer g(9), t(9), n(9), a1(6), a2(6);
    EXPECT_EQ(read_rqx(port, clock, {g.data(), t.data(), n.data(), a1.data(), a2.data()}), 1);
    EXPECT_STREQ(n.data(), "xxxxxxxx");
    EXPECT_STREQ(a2.data(), "xxxxx");
  }
  {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, {S + "I01.23 001250 001538" + E});
    EdgeBuffer w(7), p(7), t(7), a(5);
    EXPECT_EQ(read_zkt(port, clock, {w.data(), p.data(), t.data(), a.data()}), 1);
    EXPECT_STREQ(w.data(), "xxxxxx");
    EXPECT_STREQ(a.data(), "xxxx");
  }
  struct Generic {
    const char* what;
    Reader reader;
    std::vector<std::string> script;
  } generic[] = {
      {"on demand, silent", read_on_demand, {}},
      {"WQT, unstable", read_wqt, {S + "I1234" + E}},
      {"GVN, unstable", read_gvn, {S + "I01.500" + E}},
  };
  for (const auto& c : generic) {
    FakeClock clock;
    ScriptedPort port(clock);
    play(port, c.script);
    EdgeBuffer g(9), t(9), n(9), u(3);
    EXPECT_EQ(c.reader(port, clock, {g.data(), t.data(), n.data(), u.data()}), 1) << c.what;
    EXPECT_STREQ(g.data(), "xxxxxxxx") << c.what;
  }
}
#endif

// ---- Shared pieces -----------------------------------------------------------------------

TEST(DigitCheck, ReplacesAndStops) {
  struct Case {
    const char* in;
    size_t n;
    bool ok;
    const char* out;
  } cases[] = {
      {" 12.34-,", 8, true, "012,34-,"},
      {"12A4 .", 6, false, "12A4 ."},
      {"  1", 3, true, "001"},
      {"1 +", 3, false, "10+"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(digit_check(s.data(), c.n), c.ok) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(ReadScale, ModelsWithoutAGenericReaderLeaveTheBuffers) {
  for (unsigned model : {9u, 10u, 11u, 13u, 0xFFFFFFFFu}) {
    FakeClock clock;
    ScriptedPort port(clock);
    port.bytes(cont(0x24, 0x10, "001234", "000100"));
    char gross[9] = "keep", tare[9] = "keep", net[9] = "keep", unit[3] = "kg";
    EXPECT_EQ(read_scale(port, clock, model, {gross, tare, net, unit}), 0) << model;
    EXPECT_STREQ(gross, "keep");
    EXPECT_STREQ(net, "keep");
    EXPECT_EQ(port.reads, 0);
    EXPECT_EQ(port.written, "");
  }
}

TEST(ReadScale, DispatchesByModel) {
  struct Case {
    unsigned model;
    std::string reply;
    std::string request;
  } cases[] = {
      {0, cont(0x24, 0x10, "001234", "000100"), ""},
      {1, iq(' ', "  12.34", 'K', 'N', ' '), ""},
      {2, cont(0x24, 0x10, "001234", "000100"), ""},
      {3, cont(0x24, 0x10, "001234", "000100"), ""},
      {4, demand("0012.34", "0000.00", "0012.34"), std::string(1, ENQ)},
      {5, S + "12.34" + E, std::string(1, ENQ)},
      {6, S + " 12.340" + E, std::string(1, ENQ) + E},
      {7, qxl_line(), ""},
      {8, S + " 12.340" + E, std::string(1, ENQ) + E},
      {12, "[12.34]", "{RW}"},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    ScriptedPort port(clock);
    port.bytes(c.reply);
    char gross[9] = {}, tare[9] = {}, net[9] = {}, unit[3] = {};
    EXPECT_EQ(read_scale(port, clock, c.model, {gross, tare, net, unit}), 2) << c.model;
    EXPECT_EQ(port.written, c.request) << c.model;
    EXPECT_NE((std::string(gross) + net).find("12"), std::string::npos) << c.model;
  }
}

}  // namespace
}  // namespace weighlib
