#include "firmware_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace printer_utility::firmware {
namespace {

// Records every call in order; VortekSendFile answers from a table by target name.
class RecordingDriver : public FirmwareDriver {
 public:
  std::vector<std::string> calls;
  std::map<std::string, int> sendResults;  // default 1
  int imageResult = 1;
  std::atomic<bool>* running = nullptr;
  std::vector<bool> runningSeen;

  void connect() override { note("connect"); }
  int FechaPorta() override { return note("FechaPorta"), 1; }
  int AtualizaFirmware2(const std::string& file, int* progress) override {
    if (progress) *progress = 100;
    return note("AtualizaFirmware2 " + file), imageResult;
  }
  int VortekInitFilesTransmit(int total) override {
    return note("VortekInitFilesTransmit " + std::to_string(total)), 1;
  }
  int VortekSendFile(const std::string& file, const std::string& target, int flag,
                     int* progress) override {
    if (progress) *progress += 10;
    note("VortekSendFile " + file + " " + target + " " + std::to_string(flag));
    const auto it = sendResults.find(target);
    return it == sendResults.end() ? 1 : it->second;
  }
  int VortekMountBootFile(const std::string& target) override {
    return note("VortekMountBootFile " + target), 1;
  }
  int VortekEOT() override { return note("VortekEOT"), 1; }
  int ComandoTX(const std::string& bytes) override {
    std::string hex;
    for (unsigned char c : bytes) hex += " " + std::to_string(c);
    return note("ComandoTX" + hex), 1;
  }

 private:
  void note(const std::string& call) {
    calls.push_back(call);
    if (running) runningSeen.push_back(*running);
  }
};

FirmwareJob threeFiles() {
  FirmwareJob job;
  job.singleImage = false;
  job.totalSize = 300;
  job.localPaths = {"/t/a.bin", "/t/fw/app.elf", "/t/c.bin"};
  job.remoteNames = {"a.bin", "flash/tmp/app.elf", "c.bin"};
  return job;
}

TEST(SendFileSet, SkipsVersionFileAndMountsBootFiles) {
  RecordingDriver driver;
  FirmwareJob job;
  job.totalSize = 42;
  job.localPaths = {"/t/fw/app.elf", "/t/version.ver", "/t/boot/LOADER.ELF"};
  job.remoteNames = {"flash/tmp/app.elf", "version.ver", "boot/LOADER.ELF"};
  int progress = 77;
  EXPECT_EQ(sendFileSet(driver, job, &progress), kFirmwareDone);
  EXPECT_THAT(driver.calls,
              testing::ElementsAre(
                  "VortekInitFilesTransmit 42", "VortekSendFile /t/fw/app.elf flash/tmp/app.elf 0",
                  "VortekMountBootFile flash/tmp/app.elf",
                  "VortekSendFile /t/boot/LOADER.ELF boot/LOADER.ELF 0",
                  "VortekMountBootFile boot/LOADER.ELF", "VortekEOT", "ComandoTX 29 248 70"));
  EXPECT_EQ(progress, 20);  // reset to 0 before the transfer
}

TEST(SendFileSet, FailureOnTheSecondFileStopsThereAndStillEnds) {
  RecordingDriver driver;
  driver.sendResults["flash/tmp/app.elf"] = kReadError;
  int progress = 0;
  EXPECT_EQ(sendFileSet(driver, threeFiles(), &progress), kReadError);
  EXPECT_THAT(driver.calls,
              testing::ElementsAre("VortekInitFilesTransmit 300", "VortekSendFile /t/a.bin a.bin 0",
                                   "VortekSendFile /t/fw/app.elf flash/tmp/app.elf 0", "VortekEOT",
                                   "ComandoTX 29 248 70"));
}

TEST(SendFileSet, NothingToSendIsNoSuccess) {
  RecordingDriver driver;
  FirmwareJob job;
  job.localPaths = {"/t/version.ver"};
  job.remoteNames = {"version.ver"};
  EXPECT_EQ(sendFileSet(driver, job, nullptr), kExecutionError);
  EXPECT_THAT(driver.calls, testing::Contains("VortekEOT"));
}

TEST(FirmwareResultMessage, Table) {
  using V = std::vector<std::string>;
  EXPECT_EQ(firmwareResultMessage(kReadError, false), V{"Read error"});
  EXPECT_EQ(firmwareResultMessage(kReadError, true),
            (V{"Read error", "The selected file is not valid."}));
  EXPECT_EQ(firmwareResultMessage(kFileNotFound, true), V{"File not found"});
  EXPECT_EQ(firmwareResultMessage(kExecutionError, false), V{"Execution error"});
  EXPECT_EQ(firmwareResultMessage(kCommunicationError, false), V{"Communication error"});
  EXPECT_TRUE(firmwareResultMessage(kFirmwareDone, false).empty());
  EXPECT_TRUE(firmwareResultMessage(7, false).empty());
}

TEST(FirmwareWorker, RunsBetweenConnectAndCloseWithRunningRaised) {
  for (const bool single : {true, false}) {
    RecordingDriver driver;
    std::atomic<bool> running{false};
    std::atomic<int> result{99};
    driver.running = &running;
    driver.imageResult = kCommunicationError;
    driver.sendResults["c.bin"] = kFileNotFound;
    FirmwareJob job = threeFiles();
    job.singleImage = single;
    job.path = "/t/image.bin";
    int progress = 0;
    runFirmwareWorker(driver, job, &progress, result, running);

    EXPECT_FALSE(running);
    EXPECT_EQ(result, single ? kCommunicationError : kFileNotFound);
    EXPECT_EQ(driver.calls.front(), "connect");
    EXPECT_EQ(driver.calls.back(), "FechaPorta");
    EXPECT_THAT(driver.runningSeen, testing::Each(true));
    if (single)
      EXPECT_THAT(driver.calls,
                  testing::ElementsAre("connect", "AtualizaFirmware2 /t/image.bin", "FechaPorta"));
    else
      EXPECT_EQ(driver.calls.size(), 9u);  // connect, 6 of the set, FechaPorta
  }
}

}  // namespace
}  // namespace printer_utility::firmware
