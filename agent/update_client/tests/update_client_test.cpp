#include <gtest/gtest.h>

#include <vector>

#include "support/test_pki.h"
#include "update_client/update_client.h"

using namespace tavrino::update;
using namespace tavrino::testkit;

namespace {

class RecordingLauncher : public platform::Launcher {
 public:
  bool start_program(const fs::path& program, platform::ShowWindow show) override {
    started.push_back({program, show});
    return true;
  }
  bool open_address(const std::string&) override { return true; }
  std::vector<std::pair<fs::path, platform::ShowWindow>> started;
};

TEST(UpdateClient, DownloadsOnlyFromTheProductServersHost) {
  TempDir dir("update-client-host");
  write_file(dir.path() / "site" / "versao.txt", "3.0");
  FolderServer server(dir.path() / "site");
  const std::string port = server.base().substr(server.base().rfind(':'));
  struct Case {
    std::string server_setting;
    std::string url;
    bool fetched;
  };
  const Case cases[] = {
      {server.base(), server.base() + "/versao.txt", true},
      {server.base(), "http://localhost" + port + "/versao.txt", false},
      // A setting that is no address must not let every host through.
      {"", server.base() + "/versao.txt", false},
      {"servidor sem esquema", server.base() + "/versao.txt", false},
  };
  for (const Case& c : cases) {
    RecordingLauncher launcher;
    UpdateClient client(c.server_setting, {kPublisher, ""}, launcher);
    const fs::path dest = dir.path() / "versao_online.txt";
    fs::remove(dest);
    EXPECT_EQ(client.download(c.url, dest), c.fetched) << c.server_setting << " " << c.url;
    if (c.fetched) {
      EXPECT_EQ(read_file(dest), "3.0");
      EXPECT_EQ(client.last_error(), "");
    } else {
      EXPECT_FALSE(fs::exists(dest));
      EXPECT_NE(client.last_error().find("não permitido"), std::string::npos)
          << client.last_error();
    }
  }
}

TEST(UpdateClient, StartsTheProgramExecutableAndShownAsConfigured) {
  TempDir dir("update-client-start");
  const fs::path program = dir.path() / ("Update" + platform::program_suffix());
  write_file(program, "#!/bin/sh\nexit 0\n");
  for (const auto show : {platform::ShowWindow::normal, platform::ShowWindow::maximized}) {
    RecordingLauncher launcher;
    UpdateClient client("http://127.0.0.1:1", {kPublisher, ""}, launcher, {600, show});
    ASSERT_TRUE(client.start(program));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].first, program);
    EXPECT_EQ(launcher.started[0].second, show);
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A program that is not there is never handed to the shell.
    EXPECT_FALSE(client.start(dir.path() / "ausente"));
    EXPECT_EQ(launcher.started.size(), 1u);
  }
}

}  // namespace
