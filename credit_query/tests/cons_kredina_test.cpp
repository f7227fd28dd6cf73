// ConsKredina as a host sees it: the library loaded by file name, talking to libmqsim, the queue
// manager and credit bureau simulator, bound as its MQ client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "credquery/credquery.h"
#include "mqsim.h"
#include "platform/cp1252.h"
#include "platform/dynamic_library.h"
#include "platform/install_dir.h"

namespace {

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

void unset_env(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

std::string cp1252(const std::string& utf8) { return platform::utf8_to_cp1252(utf8); }

const char* const kSimulatorSettings[] = {"MQSIM_QMGR",  "MQSIM_QUEUES", "MQSIM_FAULT",
                                          "MQSIM_PARTS", "MQSIM_ANSWER", "MQSIM_MAX_WAIT_MS"};

// What the simulator names the first dynamic queue after a reset.
const std::string kDyn = "DYN0000000000000001";

class ConsKredinaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = platform::executable_folder();
    const std::string simulator = (folder / MQSIM_FILE_NAME).string();
    set_env("CREDQUERY_MQI_LIBRARY", simulator);
    for (const char* name : kSimulatorSettings) unset_env(name);
    // A broken exchange fails the test in seconds instead of the real 150-second wait.
    set_env("MQSIM_MAX_WAIT_MS", "10000");

    ASSERT_TRUE(mqsim_.open(simulator)) << mqsim_.error();
    reset_ = mqsim_.function<mqsim_reset_fn>("mqsim_reset");
    journal_ = mqsim_.function<mqsim_journal_fn>("mqsim_journal");
    open_objects_ = mqsim_.function<mqsim_count_fn>("mqsim_open_objects");
    connections_ = mqsim_.function<mqsim_count_fn>("mqsim_connections");
    ASSERT_TRUE(reset_ && journal_ && open_objects_ && connections_);
    reset_();

    ASSERT_TRUE(credquery_.open((folder / CREDQUERY_FILE_NAME).string())) << credquery_.error();
    cons_kredina_ = credquery_.function<ConsKredinaFn>("ConsKredina");
    ASSERT_NE(cons_kredina_, nullptr);
  }

  void TearDown() override {
    if (reset_) reset_();
  }

  // One call with the fields laid out as a till program lays them out.
  std::string call(const std::string& queue_manager10, const std::string& stem15,
                   const std::string& query) {
    std::string request = queue_manager10 + stem15 + query;
    std::vector<char> buffer(1 << 20, '\x7F');
    request.copy(buffer.data(), request.size());
    buffer[request.size()] = '\0';
    char* returned = cons_kredina_(buffer.data());
    EXPECT_EQ(returned, buffer.data());
    return std::string(buffer.data());
  }

  std::vector<std::string> journal() {
    std::string text(static_cast<std::size_t>(journal_(nullptr, 0)) + 1, '\0');
    journal_(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> lines;
    std::istringstream in(text.c_str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Expected lines are whole, or pieces joined by "..." that must appear in order, the first at
  // the start and the last at the end.
  static bool matches(const std::string& line, const std::string& expected) {
    std::vector<std::string> pieces;
    for (std::size_t from = 0;;) {
      const auto dots = expected.find("...", from);
      pieces.push_back(expected.substr(from, dots - from));
      if (dots == std::string::npos) break;
      from = dots + 3;
    }
    if (pieces.size() == 1) return line == expected;
    if (line.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
    std::size_t at = pieces.front().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
      at = line.find(pieces[i], at);
      if (at == std::string::npos) return false;
      at += pieces[i].size();
    }
    const std::string& last = pieces.back();
    return line.size() >= at + last.size() &&
           line.compare(line.size() - last.size(), last.size(), last) == 0;
  }

  void expect_journal(const std::vector<std::string>& expected) {
    const auto lines = journal();
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(matches(lines[i], expected[i])) << lines[i] << "\n  expected " << expected[i];
    }
  }

  void expect_everything_closed() {
    EXPECT_EQ(open_objects_(), 0);
    EXPECT_EQ(connections_(), 0);
  }

  platform::DynamicLibrary mqsim_;
  platform::DynamicLibrary credquery_;
  mqsim_reset_fn reset_ = nullptr;
  mqsim_journal_fn journal_ = nullptr;
  mqsim_count_fn open_objects_ = nullptr;
  mqsim_count_fn connections_ = nullptr;
  ConsKredinaFn cons_kredina_ = nullptr;
};

TEST_F(ConsKredinaTest, AnswerInOnePartWithTheDocumentedDescriptors) {
  EXPECT_EQ(call("QMSIM     ", "CONSULTA       ", "CPF=12345678909"),
            "CONSULTA RECEBIDA: CPF=12345678909\x03");
  expect_journal({
      "MQCONN qmgr='QMSIM' cc=0 rc=0",
      "MQOPEN 'CONSULTA.INPUT.FILA' options=8208 cc=0 rc=0",
      "MQOPEN 'SYSTEM.MQSC.REPLY.QUEUE' options=8193 dynamic='DYN*' -> '" + kDyn + "' cc=0 rc=0",
      "MQPUT 'CONSULTA.INPUT.FILA' report=0 type=8 expiry=-1 encoding=546 ccsid=0 "
      "format='MQSTR' priority=-1 persistence=2 msgid=none correlid=none replyto='" +
          kDyn + "' replytoqmgr='' pmo.options=0 pmo.timeout=-1 length=31 cc=0 rc=0",
      "MQGET '" + kDyn +
          "' options=16385 wait=150000 buffer=49999 encoding=546 ccsid=0 msgid=none "
          "correlid=none -> length=71 cc=0 rc=0",
      "MQCLOSE 'CONSULTA.INPUT.FILA' options=0 cc=0 rc=0",
      "MQCLOSE '" + kDyn + "' options=0 cc=0 rc=0",
      "MQDISC cc=0 rc=0",
  });
  expect_everything_closed();
}

TEST_F(ConsKredinaTest, AnswersAreCollectedAndTheFieldsTakenByPosition) {
  std::string longest;
  for (int i = 0; i < 1000; ++i) longest += static_cast<char>(1 + i % 0x7F);
  const struct {
    const char* what;
    std::string queue_manager10, stem15, query;
    const char* parts;
    const char* queues;
    std::string connect_line, open_line;
    std::size_t gets;
  } cases[] = {
      {"one part", "QMSIM     ", "CONSULTA       ", "CPF=1", "1", "", "MQCONN qmgr='QMSIM'...",
       "MQOPEN 'CONSULTA.INPUT.FILA' options=8208...", 1},
      {"three parts", "QMSIM     ", "CONSULTA       ", "CPF=2", "3", "", "MQCONN qmgr='QMSIM'...",
       "MQOPEN 'CONSULTA.INPUT.FILA' options=8208...", 3},
      {"blank queue manager", "          ", "CONSULTA       ", "CPF=3", "1", "",
       "MQCONN qmgr='' cc=0 rc=0", "MQOPEN 'CONSULTA.INPUT.FILA' options=8208...", 1},
      {"four-letter stem", "QMSIM     ", "KRED           ", "CPF=4", "2", "KRED.INPUT.FILA",
       "MQCONN qmgr='QMSIM'...", "MQOPEN 'KRED.INPUT.FILA' options=8208 cc=0 rc=0", 2},
      {"longest query, every clear byte", "QMSIM     ", "CONSULTA       ", longest, "5", "",
       "MQCONN qmgr='QMSIM'...", "MQOPEN 'CONSULTA.INPUT.FILA' options=8208...", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_();
    set_env("MQSIM_PARTS", c.parts);
    if (*c.queues)
      set_env("MQSIM_QUEUES", c.queues);
    else
      unset_env("MQSIM_QUEUES");

    EXPECT_EQ(call(c.queue_manager10, c.stem15, c.query), "CONSULTA RECEBIDA: " + c.query + "\x03");
    std::vector<std::string> expected = {
        c.connect_line, c.open_line, "MQOPEN 'SYSTEM.MQSC.REPLY.QUEUE'... cc=0 rc=0",
        "MQPUT ...length=" + std::to_string(2 * c.query.size() + 1) + " cc=0 rc=0"};
    for (std::size_t i = 0; i < c.gets; ++i)
      expected.push_back("MQGET '" + kDyn + "'...msgid=none correlid=none -> ... cc=0 rc=0");
    expected.insert(expected.end(), {"MQCLOSE ...", "MQCLOSE '" + kDyn + "' options=0 cc=0 rc=0",
                                     "MQDISC cc=0 rc=0"});
    expect_journal(expected);
    expect_everything_closed();
  }
}

TEST_F(ConsKredinaTest, FailuresReportTheStepAndCloseWhatWasOpened) {
  const std::string put_line = "MQPUT 'CONSULTA.INPUT.FILA'...";
  const std::string open_request = "MQOPEN 'CONSULTA.INPUT.FILA' options=8208 cc=0 rc=0";
  const std::string open_reply = "MQOPEN 'SYSTEM.MQSC.REPLY.QUEUE' options=8193...cc=0 rc=0";
  const std::string close_request = "MQCLOSE 'CONSULTA.INPUT.FILA' options=0 cc=0 rc=0";
  const std::string close_reply = "MQCLOSE '" + kDyn + "' options=0 cc=0 rc=0";
  const std::string close_request_failed = "MQCLOSE 'CONSULTA.INPUT.FILA' options=0 cc=2 rc=2009";
  const std::string close_reply_failed = "MQCLOSE '" + kDyn + "' options=0 cc=2 rc=2009";
  const std::string get_line = "MQGET '" + kDyn + "'...cc=0 rc=0";
  const std::string connect = "MQCONN qmgr='QMSIM' cc=0 rc=0";
  const struct {
    const char* what;
    const char* fault;
    std::string queue_manager10, stem15;
    std::string text;
    std::vector<std::string> journal;
  } cases[] = {
      {"connection refused",
       "connect_refused",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XCONNECT. Código de erro: 2059",
       {"MQCONN qmgr='QMSIM' cc=2 rc=2059"}},
      {"unknown queue manager",
       "",
       "OUTRO     ",
       "CONSULTA       ",
       "Erro [1] no XCONNECT. Código de erro: 2058",
       {"MQCONN qmgr='OUTRO' cc=2 rc=2058"}},
      {"unknown request queue: nothing put",
       "",
       "QMSIM     ",
       "NADA           ",
       "Erro [1] no XOPEN. Código de erro: 2085",
       {connect, "MQOPEN 'NADA.INPUT.FILA' options=8208 cc=2 rc=2085", "MQDISC cc=0 rc=0"}},
      {"request queue missing on the queue manager",
       "unknown_queue",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XOPEN. Código de erro: 2085",
       {connect, "MQOPEN 'CONSULTA.INPUT.FILA' options=8208 cc=2 rc=2085", "MQDISC cc=0 rc=0"}},
      {"model queue missing",
       "no_model_queue",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XOPENRESP. Código de erro: 2085",
       {connect, open_request, "MQOPEN 'SYSTEM.MQSC.REPLY.QUEUE'...cc=2 rc=2085", close_request,
        "MQDISC cc=0 rc=0"}},
      {"put refused",
       "put_inhibited",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XPUT. Código de erro: 2051",
       {connect, open_request, open_reply, put_line + " cc=2 rc=2051", close_request, close_reply,
        "MQDISC cc=0 rc=0"}},
      {"reply larger than the get buffer",
       "truncated",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [2] no XGET. Mensagem truncada. ",
       {connect, open_request, open_reply, put_line + " cc=0 rc=0",
        "MQGET '" + kDyn + "'...buffer=49999...-> length=60003 cc=2 rc=2080", close_request,
        close_reply, "MQDISC cc=0 rc=0"}},
      {"no reply within the wait interval",
       "no_reply",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [3] no XGET. Tempo de espera esgotado.",
       {connect, open_request, open_reply, put_line + " cc=0 rc=0",
        "MQGET '" + kDyn + "' options=16385 wait=150000...cc=2 rc=2033", close_request, close_reply,
        "MQDISC cc=0 rc=0"}},
      // Closing after a whole answer: each failure replaces the one before.
      {"both closes fail",
       "close_failed",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [2] no XCLOSE. Código de erro: 2009",
       {connect, open_request, open_reply, put_line + " cc=0 rc=0", get_line, close_request_failed,
        close_reply_failed, "MQDISC cc=0 rc=0"}},
      {"closes and disconnect fail",
       "close_failed,disc_failed",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XDISC. Código de erro: 2009",
       {connect, open_request, open_reply, put_line + " cc=0 rc=0", get_line, close_request_failed,
        close_reply_failed, "MQDISC cc=2 rc=2009"}},
      // Closing after a failure: the cleanup's own failures do not hide it.
      {"put refused, then closes and disconnect fail",
       "put_inhibited,close_failed,disc_failed",
       "QMSIM     ",
       "CONSULTA       ",
       "Erro [1] no XPUT. Código de erro: 2051",
       {connect, open_request, open_reply, put_line + " cc=2 rc=2051", close_request_failed,
        close_reply_failed, "MQDISC cc=2 rc=2009"}},
  };
  set_env("MQSIM_MAX_WAIT_MS", "100");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_();
    set_env("MQSIM_FAULT", c.fault);
    EXPECT_EQ(call(c.queue_manager10, c.stem15, "CPF=12345678909"), cp1252(c.text));
    expect_journal(c.journal);
    expect_everything_closed();
  }
}

TEST_F(ConsKredinaTest, BadInputIsRefusedBeforeAnythingIsSent) {
  // More than the 1000 characters a query may have: nothing reaches the queue manager.
  EXPECT_EQ(call("QMSIM     ", "CONSULTA       ", std::string(1001, 'Q')),
            cp1252("Erro [1] na consulta. Texto da consulta com mais de 1000 caracteres."));
  expect_journal({});

  // A buffer that ends inside the name fields is read up to its end, no further.
  std::vector<char> buffer(64, '\0');
  std::string("QMSIM").copy(buffer.data(), 5);
  EXPECT_EQ(std::string(cons_kredina_(buffer.data())),
            cp1252("Erro [1] no XOPEN. Código de erro: 2085"));
  expect_journal({"MQCONN qmgr='QMSIM' cc=0 rc=0", "MQOPEN '.INPUT.FILA' options=8208 cc=2 rc=2085",
                  "MQDISC cc=0 rc=0"});
  expect_everything_closed();
}

TEST_F(ConsKredinaTest, AlreadyConnectedLeavesTheHostsConnectionAlone) {
  set_env("MQSIM_FAULT", "already_connected");
  EXPECT_EQ(call("QMSIM     ", "CONSULTA       ", "CPF=5"), "CONSULTA RECEBIDA: CPF=5\x03");
  const auto lines = journal();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "MQCONN qmgr='QMSIM' cc=1 rc=2002");
  EXPECT_EQ(lines.back(), "MQCLOSE '" + kDyn + "' options=0 cc=0 rc=0");
  EXPECT_EQ(open_objects_(), 0);
  EXPECT_EQ(connections_(), 1);
}

TEST_F(ConsKredinaTest, PartThatFailsToUnscrambleStandsInTheAnswer) {
  set_env("MQSIM_FAULT", "bad_part");
  set_env("MQSIM_PARTS", "2");
  set_env("MQSIM_ANSWER", "ABCDEFG");
  // "ABCDEFG" and ETX split in halves; the first half arrives with a wrong row letter.
  EXPECT_EQ(call("QMSIM     ", "CONSULTA       ", "CPF=6"), "falha(41)EFG\x03");
  expect_everything_closed();
}

}  // namespace
