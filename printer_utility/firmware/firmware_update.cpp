#include "firmware_update.h"

#include <algorithm>
#include <cctype>

namespace printer_utility::firmware {

namespace {

bool holdsElf(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find(".elf") != std::string::npos;
}

}  // namespace

std::vector<std::string> firmwareResultMessage(int result, bool vt5600) {
  switch (result) {
    case kReadError:
      if (vt5600) return {"Read error", "The selected file is not valid."};
      return {"Read error"};
    case kFileNotFound:
      return {"File not found"};
    case kExecutionError:
      return {"Execution error"};
    case kCommunicationError:
      return {"Communication error"};
    default:
      return {};
  }
}

int sendFileSet(FirmwareDriver& driver, const FirmwareJob& job, int* progress) {
  if (progress) *progress = 0;
  driver.VortekInitFilesTransmit(job.totalSize);
  // Nothing sent is no success: an earlier update's result must not be reported for this one.
  int result = kExecutionError;
  const size_t count = std::min(job.localPaths.size(), job.remoteNames.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string& remote = job.remoteNames[i];
    if (remote == "version.ver") continue;
    result = driver.VortekSendFile(job.localPaths[i], remote, 0, progress);
    if (result != kFirmwareDone) break;
    if (holdsElf(remote)) driver.VortekMountBootFile(remote);
  }
  // The printer leaves transfer mode and restarts even after a failed file.
  driver.VortekEOT();
  driver.ComandoTX(std::string("\x1D\xF8\x46", 3));
  return result;
}

void runFirmwareWorker(FirmwareDriver& driver, const FirmwareJob& job, int* progress,
                       std::atomic<int>& result, std::atomic<bool>& running) {
  running = true;
  driver.connect();
  int outcome = kExecutionError;
  if (job.singleImage) {
    if (!job.path.empty()) outcome = driver.AtualizaFirmware2(job.path, progress);
  } else {
    outcome = sendFileSet(driver, job, progress);
  }
  driver.FechaPorta();
  result = outcome;  // stored before running drops, which is when the window reads it
  running = false;
}

}  // namespace printer_utility::firmware
