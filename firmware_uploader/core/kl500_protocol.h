// The KL500 update protocol over a Link: identification, update-mode entry and block transfer.
// Every wait goes through the Sleeper, so tests run it with a fake clock.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "firmware_image.h"
#include "link.h"

namespace firmsend {

enum class Reply { Empty, Ack, Nak1, Nak2, Nak3, Nak4, Nak5, Other };

// Judges a reply by its first two bytes.
Reply classify_reply(std::span<const uint8_t> reply);

struct PrinterInfo {
  std::string version;  // eight characters
  std::array<uint8_t, kIdentificationLength> identification{};
};

enum class ProbeStatus { Found, NotFound, Stopped };

struct ProbeResult {
  ProbeStatus status = ProbeStatus::NotFound;
  PrinterInfo printer;
};

// Identifies the printer. Runs on the probe thread; returns Stopped as soon as stop is requested.
ProbeResult probe_printer(Link& link, Sleeper& sleeper, std::stop_token stop = {});

inline constexpr char kTryAgain[] = "Tente novamente!";

// Update-mode entry, in the steps the window drives: the version query first, then (with the
// probe stopped) the mode command, then the wait for the printer's ready marker.
bool query_version(Link& link, Sleeper& sleeper);
bool send_mode_command(Link& link, Sleeper& sleeper, const PrinterInfo& printer);

// Waits 5 s, then polls every 50 ms for "DEADBEEF" until it comes or `limit` has passed since the
// polling began. Purges either way.
bool wait_ready_marker(Link& link, Sleeper& sleeper, std::chrono::milliseconds limit);

struct TransferOutcome {
  bool success = false;
  std::string message;  // the failure's message; empty on success and on a silent end
};

struct TransferObserver {
  std::function<void(size_t index)> before_block;  // progress: the block about to be sent
  std::function<void()> before_end;                // the blocks are done, the end frame follows
};

// Sends the padded image: start frame, blocks with their resends and restarts, end frame.
TransferOutcome transfer_image(Link& link, Sleeper& sleeper, const PaddedImage& image,
                               const TransferObserver& observer = {});

}  // namespace firmsend
