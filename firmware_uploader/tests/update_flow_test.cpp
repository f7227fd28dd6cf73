#include <gtest/gtest.h>

#include "fakes.h"
#include "update_flow.h"

namespace firmsend {
namespace {

using testing::FakeSleeper;
using testing::ScriptedLink;

struct RecordingDialogs final : Dialogs {
  std::vector<bool> answers;  // Yes/No, in order
  std::vector<std::string> shown;
  bool ask(const std::string& title, const std::string& text, Icon icon, bool default_no) override {
    shown.push_back("ask " + title + ": " + text + (icon == Icon::Information ? " [i]" : " [?]") +
                    (default_no ? " [no]" : ""));
    const bool a = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  }
  void show(const std::string& title, const std::string& text, Icon icon) override {
    shown.push_back("show " + title + ": " + text + (icon == Icon::Error ? " [x]" : " [i]"));
  }
};

struct RecordingView final : UpdateView {
  std::vector<std::string> events;
  void stop_probe() override { events.push_back("stop_probe"); }
  void enter_busy() override { events.push_back("busy"); }
  void show_progress(size_t max) override { events.push_back("progress/" + std::to_string(max)); }
  void set_progress(size_t i) override { events.push_back("at " + std::to_string(i)); }
  void hide_progress() override { events.push_back("hide"); }
  void quit() override { events.push_back("quit"); }
};

const Bytes kAck{0x06, 0x00};
const Bytes kReady{'D', 'E', 'A', 'D', 'B', 'E', 'E', 'F'};

struct Fixture {
  ScriptedLink link;
  FakeSleeper sleeper;
  RecordingDialogs dialogs;
  RecordingView view;
  PrinterInfo printer{"03.11.09", {}};
  FirmwareImage image{Bytes(1500, 7), "03.12.01", false};
  UpdateEnd run() { return run_update(link, sleeper, dialogs, view, printer, image); }
};

TEST(UpdateFlow, OlderPrinterGoesStraightToConfirmationAndEndsAfterSuccess) {
  Fixture f;
  f.dialogs.answers = {true};
  for (const auto& r : {kAck, kAck, kReady, kAck, kAck, kAck, kAck}) f.link.reply(r);
  EXPECT_EQ(f.run(), UpdateEnd::Finished);
  EXPECT_EQ(f.dialogs.shown,
            (std::vector<std::string>{
                "ask Confirmação: Confirma atualização? [?]",
                "show Aviso: Arquivo transferido com sucesso!\n\nA impressora se reiniciará "
                "automaticamente! [i]"}));
  EXPECT_EQ(f.view.events, (std::vector<std::string>{"stop_probe", "busy", "progress/2", "at 0",
                                                     "at 1", "hide", "quit"}));
}

TEST(UpdateFlow, SameVersionAsksFirstAndNoLeavesEverything) {
  struct Case {
    const char* version;
    std::vector<bool> answers;
    size_t questions;
  };
  const Case cases[] = {
      {"03.12.01", {false}, 1},        // No to "já possui versão atualizada"
      {"03.12.01", {true, false}, 2},  // Yes, then No to the confirmation
      {"03.11.09", {false}, 1},        // straight to the confirmation, No
  };
  for (const auto& c : cases) {
    Fixture f;
    f.printer.version = c.version;
    f.dialogs.answers = c.answers;
    EXPECT_EQ(f.run(), UpdateEnd::Cancelled) << c.version;
    EXPECT_EQ(f.dialogs.shown.size(), c.questions);
    EXPECT_TRUE(f.link.writes.empty());
    EXPECT_TRUE(f.view.events.empty());
  }
  Fixture f;
  f.printer.version = "03.12.01";
  f.dialogs.answers = {false};
  f.run();
  EXPECT_EQ(f.dialogs.shown[0],
            "ask Aviso: Impressora já possui versão atualizada!\n\nDeseja continuar? [i] [no]");
}

TEST(UpdateFlow, ModeEntryFailuresSayTryAgainAndKeepTheProgram) {
  // Silence to the version query; then silence to the mode command.
  for (int answered : {0, 1}) {
    Fixture f;
    f.dialogs.answers = {true};
    if (answered) f.link.reply(kAck);
    EXPECT_EQ(f.run(), UpdateEnd::TryAgain);
    EXPECT_EQ(f.dialogs.shown.back(), "show Erro: Tente novamente! [x]");
    EXPECT_EQ(f.view.events, std::vector<std::string>{"stop_probe"});
    EXPECT_EQ(f.link.writes.size(), 1u + answered);
  }
}

TEST(UpdateFlow, PrinterNeverReadyEndsWithMessage) {
  Fixture f;
  f.dialogs.answers = {true};
  f.link.reply(kAck);
  f.link.reply(kAck);
  EXPECT_EQ(f.run(), UpdateEnd::Finished);
  EXPECT_EQ(f.dialogs.shown.back(), std::string("show Erro: ") + kNotReady + " [x]");
  EXPECT_EQ(f.view.events, (std::vector<std::string>{"stop_probe", "busy", "quit"}));
}

TEST(UpdateFlow, TransferFailureShowsItsMessageAndEnds) {
  Fixture f;
  f.dialogs.answers = {true};
  for (const auto& r : {kAck, kAck, kReady, Bytes{0x15, 0x04}}) f.link.reply(r);
  EXPECT_EQ(f.run(), UpdateEnd::Finished);
  EXPECT_EQ(f.dialogs.shown.back(), "show Erro: Erro ao transferir arquivo [0]. [x]");
  EXPECT_EQ(f.view.events.back(), "quit");
}

}  // namespace
}  // namespace firmsend
