#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "support/test_pki.h"
#include "update_sequence.h"

using namespace tavrino::updater;
using namespace tavrino::testkit;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Every step in one list, so the tests see the order of messages, downloads and starts.
class Journal : public UpdaterMessages {
 public:
  void task_dialog(const std::string& text) override { events.push_back("dialog: " + text); }
  void message(const std::string& text) override { events.push_back("message: " + text); }
  std::vector<std::string> events;
};

class TableServices : public UpdateServices {
 public:
  explicit TableServices(Journal& journal) : journal_(journal) {}
  bool download(const std::string& url, const fs::path& dest) override {
    journal_.events.push_back("download: " + url);
    const auto it = files.find(url);
    if (it == files.end()) return false;
    write_file(dest, it->second);
    return true;
  }
  platform::CodeSignatureResult verify(const fs::path& program) override {
    platform::CodeSignatureResult r;
    r.valid = read_file(program).rfind("assinado", 0) == 0;
    return r;
  }
  bool start(const fs::path& program) override {
    journal_.events.push_back("start: " + program.filename().string());
    return true;
  }
  std::map<std::string, std::string> files;

 private:
  Journal& journal_;
};

class UpdateSequenceTest : public ::testing::Test {
 protected:
  UpdateSequenceTest() : dir_("update-sequence"), services_(journal_) {
    paths_ = {dir_.path(), "https://servidor", "", ".p7s"};
    write_file(paths_.agent(), "agente antigo");
    write_file(paths_.installed_version(), "2.9");
  }
  TempDir dir_;
  UpdaterPaths paths_;
  Journal journal_;
  TableServices services_;
};

TEST_F(UpdateSequenceTest, ServerThatFailsEndsAtTheErrorDialogAfterTheFirstOne) {
  EXPECT_EQ(run_update_sequence(paths_, services_, journal_), UpdateOutcome::download_failed);
  EXPECT_THAT(journal_.events, ElementsAre(std::string("dialog: ") + texts::kWait,
                                           "download: https://servidor/site/files/Tavrino.exe",
                                           std::string("dialog: ") + texts::kDownloadFailed));
  EXPECT_EQ(read_file(paths_.agent()), "agente antigo");
  EXPECT_EQ(read_file(paths_.installed_version()), "2.9");
}

TEST_F(UpdateSequenceTest, UnsignedAgentIsNeitherStartedNorInstalled) {
  services_.files = {{"https://servidor/site/files/Tavrino.exe", "programa trocado"},
                     {"https://servidor/versao.txt", "3.0"}};
  EXPECT_EQ(run_update_sequence(paths_, services_, journal_), UpdateOutcome::verification_failed);
  ASSERT_FALSE(journal_.events.empty());
  EXPECT_EQ(journal_.events.back().rfind(std::string("message: ") + texts::kRefused, 0), 0u);
  for (const auto& e : journal_.events) EXPECT_EQ(e.rfind("start:", 0), std::string::npos) << e;
  EXPECT_EQ(read_file(paths_.agent()), "agente antigo");
  EXPECT_EQ(read_file(paths_.installed_version()), "2.9");
  EXPECT_FALSE(fs::exists(paths_.agent().string() + ".novo"));
}

TEST_F(UpdateSequenceTest, GoodAgentIsStartedBeforeTheVersionFileIsReplaced) {
  services_.files = {{"https://servidor/site/files/Tavrino.exe", "assinado: agente novo"},
                     {"https://servidor/site/files/Tavrino.exe.p7s", "assinatura"},
                     {"https://servidor/versao.txt", "3.0\r\n"}};
  EXPECT_EQ(run_update_sequence(paths_, services_, journal_), UpdateOutcome::done);
  EXPECT_THAT(journal_.events,
              ElementsAreArray(
                  {std::string("dialog: ") + texts::kWait,
                   std::string("download: https://servidor/site/files/Tavrino.exe"),
                   std::string("download: https://servidor/site/files/Tavrino.exe.p7s"),
                   std::string("message: ") + texts::kDownloaded, std::string("start: Tavrino"),
                   std::string("download: https://servidor/versao.txt"),
                   std::string("message: ") + texts::kDone}));
  EXPECT_EQ(read_file(paths_.agent()), "assinado: agente novo");
  EXPECT_EQ(read_file(paths_.agent().string() + ".p7s"), "assinatura");
  EXPECT_EQ(read_file(paths_.installed_version()), "3.0\r\n");
}

TEST_F(UpdateSequenceTest, MissingVersionFileOnTheServerIsNotReported) {
  services_.files = {{"https://servidor/site/files/Tavrino.exe", "assinado: agente novo"},
                     {"https://servidor/site/files/Tavrino.exe.p7s", "assinatura"}};
  EXPECT_EQ(run_update_sequence(paths_, services_, journal_), UpdateOutcome::done);
  EXPECT_EQ(journal_.events.back(), std::string("message: ") + texts::kDone);
  EXPECT_EQ(read_file(paths_.installed_version()), "2.9");
}

class RecordingLauncher : public platform::Launcher {
 public:
  bool start_program(const fs::path& program, platform::ShowWindow show) override {
    started.push_back(program);
    maximized = show == platform::ShowWindow::maximized;
    return true;
  }
  bool open_address(const std::string&) override { return true; }
  std::vector<fs::path> started;
  bool maximized = false;
};

TEST(UpdateSequenceSigned, OnlyTheAgentSignedByThePublisherIsStarted) {
  TempDir dir("update-sequence-signed");
  SigningKit kit(dir.path() / "kit");
  for (const Signer signer : {Signer::publisher, Signer::other_name, Signer::untrusted}) {
    const fs::path site = dir.path() / "site";
    const fs::path install = dir.path() / "install";
    fs::remove_all(site);
    fs::remove_all(install);
    write_file(install / "versao.txt", "2.9");
    write_file(site / "versao.txt", "3.0");
    const fs::path agent = site / "site" / "files" / "Tavrino.exe";
    write_file(agent, "#!/bin/sh\nexit 0\n");
    kit.sign(agent, signer);

    FolderServer server(site);
    RecordingLauncher launcher;
    tavrino::update::UpdateClient services(server.base(), {kPublisher, kit.ca_file().string()},
                                           launcher, {600, platform::ShowWindow::maximized});
    Journal journal;
    const UpdaterPaths paths{install, server.base(), platform::program_suffix(),
                             platform::detached_signature_suffix()};
    const auto outcome = run_update_sequence(paths, services, journal);
    if (signer == Signer::publisher) {
      EXPECT_EQ(outcome, UpdateOutcome::done);
      ASSERT_EQ(launcher.started.size(), 1u);
      EXPECT_EQ(launcher.started[0], paths.agent());
      EXPECT_TRUE(launcher.maximized);
      EXPECT_EQ(read_file(paths.agent()), read_file(agent));
      EXPECT_EQ(read_file(install / "versao.txt"), "3.0");
    } else {
      EXPECT_EQ(outcome, UpdateOutcome::verification_failed);
      EXPECT_TRUE(launcher.started.empty());
      EXPECT_FALSE(fs::exists(paths.agent()));
      EXPECT_EQ(read_file(install / "versao.txt"), "2.9");
    }
  }
}

}  // namespace
