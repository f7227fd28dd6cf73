// The firmware transfer as the worker thread (ThreadUpdateFirmware) runs it: a single image
// (VT-7100 LX, VT-5600 LX) or a file set (VT-7300 LX), over the driver calls it needs. The window
// starts it on a thread, polls progress and running, and reports the result.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace printer_utility::firmware {

// Results of the driver's firmware calls.
enum FirmwareResult {
  kFirmwareDone = 1,
  kCommunicationError = 0,
  kExecutionError = -1,
  kFileNotFound = -2,
  kReadError = -3,
};

// The untranslated lines of the error box for a result, to be translated one by one and joined
// with line breaks; empty for success and for results that show nothing.
std::vector<std::string> firmwareResultMessage(int result, bool vt5600);

// The driver-library calls of a firmware update, with the link the worker opens and closes.
class FirmwareDriver {
 public:
  virtual ~FirmwareDriver() = default;
  // The connect operation of the main window: messages off, model detection on.
  virtual void connect() = 0;
  virtual int FechaPorta() = 0;
  virtual int AtualizaFirmware2(const std::string& file, int* progress) = 0;
  virtual int VortekInitFilesTransmit(int totalBytes) = 0;
  virtual int VortekSendFile(const std::string& file, const std::string& target, int flag,
                             int* progress) = 0;
  virtual int VortekMountBootFile(const std::string& target) = 0;
  virtual int VortekEOT() = 0;
  virtual int ComandoTX(const std::string& bytes) = 0;
};

// What the worker sends (the worker's fields).
struct FirmwareJob {
  bool singleImage = true;
  std::string path;                      // single image, in the driver's text
  int totalSize = 0;                     // file set: every file's bytes
  std::vector<std::string> localPaths;   // file set, in the driver's text
  std::vector<std::string> remoteNames;  // same order
};

// The file set: announce the total, send each file but "version.ver" in order, mount those whose
// remote name holds ".elf" (any case), stop at the first failure; then always end the transfer and
// restart the printer (1D F8 46). Returns the last send's result; kExecutionError when there was
// nothing to send.
int sendFileSet(FirmwareDriver& driver, const FirmwareJob& job, int* progress);

// The worker's whole run: running on, connect, the single image or the file set, close the link,
// result stored, running off.
void runFirmwareWorker(FirmwareDriver& driver, const FirmwareJob& job, int* progress,
                       std::atomic<int>& result, std::atomic<bool>& running);

}  // namespace printer_utility::firmware
