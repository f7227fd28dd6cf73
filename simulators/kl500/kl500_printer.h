// A simulated KL500 thermal printer as its firmware updater sees it: identification, version and
// status answers, the update-mode command, and the block transfer with its checks. Replies can be
// scripted per frame to play a printer that refuses, asks for resends or restarts, or stays silent.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kl500sim {

using Bytes = std::vector<uint8_t>;

struct Action {
  Bytes bytes;
  int delay_ms = 0;  // wait this long before sending
};

// What the printer took in, for tests and the simulator's report.
struct Report {
  int identify_queries = 0;
  int version_queries = 0;
  int status_queries = 0;
  int mode_commands = 0;
  bool update_mode = false;
  int start_frames = 0;
  int block_frames = 0;
  int restarts = 0;  // NAK 3 sent
  int end_frames = 0;
  bool completed = false;  // the end frame was acknowledged
  size_t announced_blocks = 0;
  uint16_t announced_checksum = 0;
  Bytes image;  // the blocks accepted, in index order (padding included)
  std::vector<std::string> errors;
};

struct PrinterConfig {
  std::string version = "03.11.09";
  std::string identification = "KL500-0123456789ABC";  // 19 characters
  int marker_delay_ms = 1000;  // from the mode command's answer to "DEADBEEF"
};

class Printer {
 public:
  explicit Printer(PrinterConfig config = {});

  // Queues a reply for the next occurrences of an event, in order, in place of the printer's own
  // answer. Events: "identify", "version", "status", "mode", "start", "end", "block" (any block)
  // and "block:<index>". An empty reply is silence.
  void script(const std::string& event, Bytes reply);
  // Parses "start=NAK2,block:3=NAK1,end=SILENCE"; replies: ACK, NAK1..NAK5, SILENCE, or hex bytes
  // "15.04". Returns false on a malformed script.
  bool script(const std::string& text);

  // Bytes from the host; returns what the printer sends back.
  std::vector<Action> feed(std::span<const uint8_t> bytes);

  Report report() const;

 private:
  std::optional<Bytes> scripted(const std::string& event);
  size_t handle_normal(std::vector<Action>& out);
  size_t handle_update(std::vector<Action>& out);
  void reply(std::vector<Action>& out, const std::string& event, Bytes natural);
  void error(std::string text);

  PrinterConfig config_;
  mutable std::mutex mutex_;
  Bytes pending_;
  std::map<std::string, std::deque<Bytes>> script_;
  Report report_;
  std::map<size_t, Bytes> blocks_;
  size_t expected_index_ = 0;
};

}  // namespace kl500sim
