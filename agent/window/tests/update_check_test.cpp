#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "support/test_pki.h"
#include "update_check.h"

using namespace tavrino::window;
using namespace tavrino::testkit;
using ::testing::ElementsAreArray;

namespace {

class RecordingBoxes : public MessageBoxes {
 public:
  void message(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

// Serves a table of addresses; a file verifies when its bytes start with "assinado".
class TableServices : public UpdateServices {
 public:
  bool download(const std::string& url, const fs::path& dest) override {
    downloads.push_back(url);
    const auto it = files.find(url);
    if (it == files.end()) return false;
    write_file(dest, it->second);
    return true;
  }
  platform::CodeSignatureResult verify(const fs::path& program) override {
    platform::CodeSignatureResult r;
    r.valid = read_file(program).rfind("assinado", 0) == 0;
    if (!r.valid) r.message = "sem assinatura";
    return r;
  }
  bool start(const fs::path& program) override {
    started.push_back(program);
    return true;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> downloads;
  std::vector<fs::path> started;
};

TEST(VersionText, ComparesByCharacterCodesNotNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {{"2.10", "2.9", -1}, {"2.9", "2.10", 1}, {"2.9", "2.9", 0},
                        {"", "1.0", -1},     {"1.0", "", 1},     {"1.0", "1.0.1", -1},
                        {"10", "9", -1},     {"2.9a", "2.9", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(compare_version_text(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(VersionText, OnlyTheFirstLineCounts) {
  EXPECT_EQ(first_line("2.9\r\n3.0\r\n"), "2.9");
  EXPECT_EQ(first_line("2.9\n"), "2.9");
  EXPECT_EQ(first_line("\xEF\xBB\xBF"
                       "3.1"),
            "3.1");
  EXPECT_EQ(first_line(""), "");
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  UpdateCheckTest() : dir_("update-check") {
    paths_.install_folder = dir_.path();
    paths_.server = "https://servidor";
    paths_.signature_suffix = ".p7s";
  }
  UpdateCheckResult run() { return run_update_check(paths_, services_, boxes_); }

  TempDir dir_;
  UpdatePaths paths_;
  TableServices services_;
  RecordingBoxes boxes_;
};

TEST_F(UpdateCheckTest, FailedVersionDownloadStopsAfterItsMessage) {
  EXPECT_EQ(run(), UpdateCheckResult::version_download_failed);
  EXPECT_THAT(boxes_.shown, ElementsAreArray({texts::kVersionDownloadFailed}));
  EXPECT_FALSE(fs::exists(paths_.installed_version()));
  EXPECT_TRUE(services_.started.empty());
}

TEST_F(UpdateCheckTest, SameOrTextuallySmallerOnlineVersionIsUpToDate) {
  struct Case {
    std::optional<std::string> installed;  // nothing: no versao.txt yet
    std::string online;
  };
  const Case cases[] = {{"2.9", "2.10\r\n"}, {"2.9", "2.9"}, {std::nullopt, ""}, {"1.0", "1.0"}};
  for (const Case& c : cases) {
    fs::remove(paths_.installed_version());
    if (c.installed) write_file(paths_.installed_version(), *c.installed);
    services_.files = {{"https://servidor/versao.txt", c.online}};
    boxes_.shown.clear();
    EXPECT_EQ(run(), UpdateCheckResult::up_to_date) << c.online;
    EXPECT_THAT(boxes_.shown, ElementsAreArray({texts::kVersionDownloaded, texts::kUpToDate}));
    EXPECT_EQ(read_file(paths_.online_version()), c.online);
    EXPECT_EQ(read_file(paths_.installed_version()), c.installed.value_or("1.0"));
  }
  EXPECT_TRUE(services_.started.empty());
}

TEST_F(UpdateCheckTest, MissingUpdaterIsFetchedVerifiedAndStarted) {
  services_.files = {{"https://servidor/versao.txt", "3.0\r\n"},
                     {"https://servidor/site/files/Update.exe", "assinado: atualizador"},
                     {"https://servidor/site/files/Update.exe.p7s", "assinatura"}};
  EXPECT_EQ(run(), UpdateCheckResult::updater_started);
  EXPECT_THAT(boxes_.shown, ElementsAreArray({texts::kVersionDownloaded, texts::kOlderVersion,
                                              texts::kUpdaterMissing}));
  EXPECT_EQ(read_file(paths_.installed_version()), "1.0");  // created, never rewritten
  ASSERT_EQ(services_.started.size(), 1u);
  EXPECT_EQ(services_.started[0], paths_.updater());
  EXPECT_EQ(read_file(paths_.updater()), "assinado: atualizador");
  EXPECT_EQ(read_file(paths_.updater().string() + ".p7s"), "assinatura");
  EXPECT_FALSE(fs::exists(paths_.updater().string() + ".novo"));
}

TEST_F(UpdateCheckTest, InstalledUpdaterIsStartedWithoutDownloadingIt) {
  write_file(paths_.installed_version(), "2.9");
  write_file(paths_.updater(), "assinado: antigo");
  services_.files = {{"https://servidor/versao.txt", "3.0"}};
  EXPECT_EQ(run(), UpdateCheckResult::updater_started);
  EXPECT_THAT(boxes_.shown, ElementsAreArray({texts::kVersionDownloaded, texts::kOlderVersion}));
  EXPECT_THAT(services_.downloads, ElementsAreArray({"https://servidor/versao.txt"}));
  EXPECT_EQ(services_.started.size(), 1u);
}

TEST_F(UpdateCheckTest, UnsignedUpdaterIsNeverStartedNorLeftInPlace) {
  struct Case {
    bool installed_before;
    bool served;
  };
  for (const Case c : {Case{false, true}, Case{false, false}, Case{true, false}}) {
    fs::remove(paths_.updater());
    if (c.installed_before) write_file(paths_.updater(), "programa qualquer");
    services_.files = {{"https://servidor/versao.txt", "3.0"}};
    if (c.served) services_.files["https://servidor/site/files/Update.exe"] = "programa trocado";
    boxes_.shown.clear();
    EXPECT_EQ(run(), UpdateCheckResult::updater_refused);
    ASSERT_FALSE(boxes_.shown.empty());
    EXPECT_EQ(boxes_.shown.back().rfind(texts::kUpdaterRefused, 0), 0u) << boxes_.shown.back();
    EXPECT_FALSE(fs::exists(paths_.updater()));
    EXPECT_FALSE(fs::exists(paths_.updater().string() + ".novo"));
  }
  EXPECT_TRUE(services_.started.empty());
}

// Real signatures over a loopback web server: only the publisher's updater is started.
class RecordingLauncher : public platform::Launcher {
 public:
  bool start_program(const fs::path& program, platform::ShowWindow) override {
    started.push_back(program);
    return true;
  }
  bool open_address(const std::string&) override { return true; }
  std::vector<fs::path> started;
};

TEST(UpdateCheckSigned, OnlyThePublishersUpdaterIsStarted) {
  TempDir dir("update-check-signed");
  SigningKit kit(dir.path() / "kit");
  for (const Signer signer : {Signer::publisher, Signer::other_name}) {
    const fs::path site = dir.path() / "site";
    const fs::path install = dir.path() / "install";
    fs::remove_all(site);
    fs::remove_all(install);
    fs::create_directories(install);
    write_file(site / "versao.txt", "3.0\r\n");
    const fs::path updater = site / "site" / "files" / "Update.exe";
    write_file(updater, "#!/bin/sh\nexit 0\n");
    kit.sign(updater, signer);

    FolderServer server(site);
    RecordingLauncher launcher;
    tavrino::update::UpdateClient services(server.base(), {kPublisher, kit.ca_file().string()},
                                           launcher);
    RecordingBoxes boxes;
    UpdatePaths paths{install, server.base(), platform::program_suffix(),
                      platform::detached_signature_suffix()};
    const auto result = run_update_check(paths, services, boxes);
    if (signer == Signer::publisher) {
      EXPECT_EQ(result, UpdateCheckResult::updater_started);
      ASSERT_EQ(launcher.started.size(), 1u);
      EXPECT_EQ(launcher.started[0], paths.updater());
      EXPECT_EQ(read_file(paths.updater()), read_file(updater));
      EXPECT_NE(fs::status(paths.updater()).permissions() & fs::perms::owner_exec, fs::perms::none);
    } else {
      EXPECT_EQ(result, UpdateCheckResult::updater_refused);
      EXPECT_TRUE(launcher.started.empty());
      EXPECT_FALSE(fs::exists(paths.updater()));
      EXPECT_NE(boxes.shown.back().find("Outra Empresa Ltda"), std::string::npos);
    }
  }
}

}  // namespace
