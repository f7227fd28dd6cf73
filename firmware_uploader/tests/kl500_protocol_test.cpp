#include <gtest/gtest.h>

#include "fakes.h"
#include "kl500_protocol.h"

namespace firmsend {
namespace {

using testing::FakeSleeper;
using testing::ScriptedLink;

const Bytes kAck{0x06, 0x00};
Bytes nak(uint8_t n) { return {0x15, n}; }

// The frame kinds written, by first byte: S start, B<i> block, E end.
std::vector<std::string> frames(const ScriptedLink& link) {
  std::vector<std::string> out;
  for (const auto& w : link.writes) {
    if (w[0] == 0x02) out.push_back("S");
    if (w[0] == 0x01) out.push_back("B" + std::to_string(w[1] << 8 | w[2]));
    if (w[0] == 0x03) out.push_back("E");
  }
  return out;
}

TEST(ClassifyReply, ByFirstTwoBytes) {
  const std::pair<Bytes, Reply> cases[] = {
      {{}, Reply::Empty},          {{0x06, 0x00}, Reply::Ack},   {{0x06, 0x00, 0x41}, Reply::Ack},
      {{0x06}, Reply::Other},      {{0x06, 0x01}, Reply::Other}, {{0x15, 0x01}, Reply::Nak1},
      {{0x15, 0x03}, Reply::Nak3}, {{0x15, 0x05}, Reply::Nak5},  {{0x15, 0x06}, Reply::Other},
      {{'9', '9'}, Reply::Other},
  };
  for (const auto& [bytes, want] : cases) {
    EXPECT_EQ(classify_reply(bytes), want) << bytes.size();
  }
}

struct TransferCase {
  const char* name;
  bool tcp;
  std::vector<Bytes> replies;  // one per read, in order
  bool success;
  std::string message;
  std::vector<std::string> frames;
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class Transfer : public ::testing::TestWithParam<TransferCase> {};

TEST_P(Transfer, FollowsThePrintersReplies) {
  const auto& c = GetParam();
  ScriptedLink link(c.tcp);
  for (const auto& r : c.replies) link.reply(r);
  FakeSleeper sleeper;
  const PaddedImage image(Bytes(3 * 1024 - 100, 0xAB));  // three blocks
  const auto outcome = transfer_image(link, sleeper, image);
  EXPECT_EQ(outcome.success, c.success);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(frames(link), c.frames);
  EXPECT_EQ(link.pending_replies(), 0u) << "the transfer stopped before the printer's script did";
}

const Bytes kNone{};
const Bytes kJunk{0x41, 0x42};

INSTANTIATE_TEST_SUITE_P(
    Replies, Transfer,
    ::testing::Values(
        TransferCase{"AllAck",
                     false,
                     {kAck, kAck, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B1", "B2", "E"}},
        TransferCase{"StartNak4", false, {nak(4)}, false, "Erro ao transferir arquivo [0].", {"S"}},
        TransferCase{
            "StartSilent", false, {kNone}, false, "Erro ao transferir arquivo [4].", {"S"}},
        TransferCase{"StartNak2Repeats",
                     false,
                     {nak(2), nak(2), kAck, kAck, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "S", "S", "B0", "B1", "B2", "E"}},
        TransferCase{"StartOtherGoesOn",
                     false,
                     {kJunk, kAck, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B1", "B2", "E"}},
        TransferCase{"Nak1Nak2Nak5Resend",
                     false,
                     {kAck, nak(1), kAck, nak(2), kAck, nak(5), kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B0", "B1", "B1", "B2", "B2", "E"}},
        TransferCase{"Nak4AfterNak1IsError1",
                     false,
                     {kAck, kAck, nak(1), nak(4)},
                     false,
                     "Erro ao transferir arquivo [1].",
                     {"S", "B0", "B1", "B1"}},
        TransferCase{"Nak4AfterNak5IsError1",
                     false,
                     {kAck, nak(5), nak(4)},
                     false,
                     "Erro ao transferir arquivo [1].",
                     {"S", "B0", "B0"}},
        TransferCase{"Nak4AfterNak2IsError2",
                     false,
                     {kAck, nak(2), nak(4)},
                     false,
                     "Erro ao transferir arquivo [2].",
                     {"S", "B0", "B0"}},
        TransferCase{"Nak4FirstSendIsError3",
                     false,
                     {kAck, kAck, nak(4)},
                     false,
                     "Erro ao transferir arquivo [3].",
                     {"S", "B0", "B1"}},
        // After a resend was accepted, the retry state is back to 0.
        TransferCase{"Nak4AfterAcceptedResendIsError3",
                     false,
                     {kAck, nak(1), kAck, nak(4)},
                     false,
                     "Erro ao transferir arquivo [3].",
                     {"S", "B0", "B0", "B1"}},
        TransferCase{"Nak3RestartsThenNak4IsError3",
                     false,
                     {kAck, kAck, kAck, nak(3), kAck, nak(4)},
                     false,
                     "Erro ao transferir arquivo [3].",
                     {"S", "B0", "B1", "B2", "B0", "B1"}},
        TransferCase{"Nak3RestartCompletes",
                     false,
                     {kAck, kAck, nak(3), kAck, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B1", "B0", "B1", "B2", "E"}},
        TransferCase{"OtherReplyGoesOn",
                     false,
                     {kAck, kJunk, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B1", "B2", "E"}},
        // Over serial a block gets five reads before the printer counts as silent.
        TransferCase{"SerialBlockLateReply",
                     false,
                     {kAck, kNone, kNone, kNone, kNone, kAck, kAck, kAck, kAck},
                     true,
                     "",
                     {"S", "B0", "B1", "B2", "E"}},
        TransferCase{"SerialBlockSilent",
                     false,
                     {kAck, kAck, kNone, kNone, kNone, kNone, kNone},
                     false,
                     "Impressora não responde!",
                     {"S", "B0", "B1"}},
        TransferCase{
            "TcpBlockSilent", true, {kAck, kNone}, false, "Impressora não responde!", {"S", "B0"}},
        TransferCase{"EndNak4IsError5",
                     false,
                     {kAck, kAck, kAck, kAck, nak(4)},
                     false,
                     "Erro ao transferir arquivo [5].",
                     {"S", "B0", "B1", "B2", "E"}},
        TransferCase{"EndOtherEndsSilently",
                     false,
                     {kAck, kAck, kAck, kAck, nak(1)},
                     false,
                     "",
                     {"S", "B0", "B1", "B2", "E"}},
        TransferCase{"EndSilentEndsSilently",
                     false,
                     {kAck, kAck, kAck, kAck, kNone},
                     false,
                     "",
                     {"S", "B0", "B1", "B2", "E"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transfer, FramesCarryTheImageAndTheWaitsAreTheProtocols) {
  ScriptedLink link;
  for (int i = 0; i < 3; ++i) link.reply(kAck);
  link.reply(nak(3));  // the restart costs 5 s
  for (int i = 0; i < 3; ++i) link.reply(kAck);
  link.reply(kAck);
  FakeSleeper sleeper;
  Bytes raw(2 * 1024 + 5);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i % 251);
  const PaddedImage image(raw);
  std::vector<size_t> progress;
  bool end_announced = false;
  TransferObserver obs{[&](size_t i) { progress.push_back(i); }, [&] { end_announced = true; }};
  ASSERT_TRUE(transfer_image(link, sleeper, image, obs).success);

  EXPECT_EQ(link.writes.front(), start_frame(3, image.checksum()));
  EXPECT_EQ(link.writes[1], block_frame(0, image.block(0)));
  EXPECT_EQ(link.writes[3], block_frame(2, image.block(2)));
  EXPECT_EQ(link.writes.back(), end_frame());
  EXPECT_EQ(progress, (std::vector<size_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_TRUE(end_announced);
  // start 250, six blocks at 50 each, restart 5000, end 200.
  EXPECT_EQ(sleeper.sleeps, (std::vector<int>{250, 50, 50, 50, 5000, 50, 50, 50, 200}));
}

TEST(Transfer, SilentSerialBlockWaitsFiveRounds) {
  ScriptedLink link;
  link.reply(kAck);
  FakeSleeper sleeper;
  transfer_image(link, sleeper, PaddedImage(Bytes(10, 1)));
  EXPECT_EQ(sleeper.sleeps, (std::vector<int>{250, 50, 250, 50, 250, 50, 250, 50, 250, 50, 250}));
}

Bytes version_reply(const std::string& version, const std::string& ident) {
  Bytes r{0x02};
  r.insert(r.end(), version.begin(), version.end());
  r.insert(r.end(), {' ', ' ', ' '});
  r.insert(r.end(), ident.begin(), ident.end());
  return r;
}

const Bytes kIdentReply{0x02, '2', '0', '0', '0', '3', 'K'};

TEST(Probe, FindsPrinterAndReadsVersionAndIdentification) {
  ScriptedLink link;
  link.reply(Bytes{0x55});  // whatever answers the first identify is discarded
  link.reply(kIdentReply);
  link.reply(version_reply("03.11.09", "KL500-0123456789ABC"));
  link.reply(Bytes{0x10, 0x00});
  FakeSleeper sleeper;
  const auto r = probe_printer(link, sleeper);
  ASSERT_EQ(r.status, ProbeStatus::Found);
  EXPECT_EQ(r.printer.version, "03.11.09");
  EXPECT_EQ(std::string(r.printer.identification.begin(), r.printer.identification.end()),
            "KL500-0123456789ABC");
  EXPECT_EQ(link.writes, (std::vector<Bytes>{identify_frame(), identify_frame(),
                                             version_query_frame(), status_query_frame()}));
  EXPECT_EQ(link.log.front(), "purge");
  EXPECT_EQ(sleeper.sleeps, (std::vector<int>{200, 100, 100, 100, 100}));
}

TEST(Probe, NoPrinterCases) {
  struct Case {
    const char* name;
    Bytes ident;
    size_t failing_write;  // writes from this one on fail (0: none)
  };
  const Case cases[] = {
      {"silence", {}, 0},
      {"other device", {0x02, '2', '0', '0', '0', '4'}, 0},
      {"short answer", {0x02, '2', '0', '0'}, 0},
      {"first write fails", kIdentReply, 1},
      {"version query write fails", kIdentReply, 3},
  };
  for (const auto& c : cases) {
    ScriptedLink link;
    link.reply(Bytes{});
    link.reply(c.ident);
    link.reply(version_reply("03.11.09", "KL500-0123456789ABC"));
    if (c.failing_write) link.fail_writes_from(c.failing_write - 1);
    FakeSleeper sleeper;
    EXPECT_EQ(probe_printer(link, sleeper).status, ProbeStatus::NotFound) << c.name;
  }
}

TEST(Probe, ShortVersionReplyLeavesZeros) {
  ScriptedLink link;
  link.reply(Bytes{});
  link.reply(kIdentReply);
  link.reply(Bytes{0x02, '0', '3'});
  FakeSleeper sleeper;
  const auto r = probe_printer(link, sleeper);
  ASSERT_EQ(r.status, ProbeStatus::Found);
  EXPECT_EQ(r.printer.version, std::string("03\0\0\0\0\0\0", 8));
}

TEST(Probe, StopRequestEndsItAtOnce) {
  ScriptedLink link;
  link.reply(kIdentReply);
  link.reply(kIdentReply);
  FakeSleeper sleeper;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_EQ(probe_printer(link, sleeper, stop.get_token()).status, ProbeStatus::Stopped);
  EXPECT_TRUE(link.writes.empty());
}

TEST(UpdateMode, ModeCommandCarriesIdentificationAfterPurge) {
  ScriptedLink link;
  link.reply(kAck);
  FakeSleeper sleeper;
  PrinterInfo p;
  p.identification.fill('Z');
  ASSERT_TRUE(send_mode_command(link, sleeper, p));
  EXPECT_EQ(link.log, (std::vector<std::string>{"purge", "write", "read"}));
  EXPECT_EQ(link.writes[0], mode_command_frame(p.identification));
  ScriptedLink silent;
  EXPECT_FALSE(send_mode_command(silent, sleeper, p));
  EXPECT_FALSE(query_version(silent, sleeper));
}

TEST(UpdateMode, ReadyMarkerAfterFiveSecondsThenPurge) {
  ScriptedLink link;
  link.reply(Bytes{});
  link.reply(Bytes{'D', 'E', 'A', 'D'});  // not the marker
  link.reply(Bytes{'D', 'E', 'A', 'D', 'B', 'E', 'E', 'F', 0x0D});
  FakeSleeper sleeper;
  EXPECT_TRUE(wait_ready_marker(link, sleeper, std::chrono::seconds(60)));
  EXPECT_EQ(sleeper.sleeps, (std::vector<int>{5000, 50, 50}));
  EXPECT_EQ(link.log.back(), "purge");
}

TEST(UpdateMode, ReadyMarkerWaitEndsAtItsLimit) {
  ScriptedLink link;  // never ready
  FakeSleeper sleeper;
  EXPECT_FALSE(wait_ready_marker(link, sleeper, std::chrono::milliseconds(1000)));
  EXPECT_EQ(sleeper.total(), 5000 + 1000);
  EXPECT_EQ(link.log.back(), "purge");
}

}  // namespace
}  // namespace firmsend
