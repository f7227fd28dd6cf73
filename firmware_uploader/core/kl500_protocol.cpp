#include "kl500_protocol.h"

#include <algorithm>
#include <cstring>

namespace firmsend {

namespace {

constexpr char kReadyMarker[] = "DEADBEEF";

std::string transfer_error(int n) {
  return "Erro ao transferir arquivo [" + std::to_string(n) + "].";
}

constexpr char kNoAnswer[] = "Impressora não responde!";

// Sends a frame and reads its reply after the wait; a failed write counts as no reply.
Bytes exchange(Link& link, Sleeper& sleeper, std::span<const uint8_t> frame, int wait_ms,
               std::stop_token stop = {}) {
  if (!link.write(frame)) return {};
  sleeper.sleep_ms(wait_ms, stop);
  return link.read();
}

}  // namespace

Reply classify_reply(std::span<const uint8_t> reply) {
  if (reply.empty()) return Reply::Empty;
  if (reply.size() < 2) return Reply::Other;
  if (reply[0] == 0x06 && reply[1] == 0x00) return Reply::Ack;
  if (reply[0] != 0x15) return Reply::Other;
  switch (reply[1]) {
    case 1:
      return Reply::Nak1;
    case 2:
      return Reply::Nak2;
    case 3:
      return Reply::Nak3;
    case 4:
      return Reply::Nak4;
    case 5:
      return Reply::Nak5;
    default:
      return Reply::Other;
  }
}

ProbeResult probe_printer(Link& link, Sleeper& sleeper, std::stop_token stop) {
  ProbeResult result;
  auto stopped = [&] { return stop.stop_requested(); };
  link.purge();
  sleeper.sleep_ms(200, stop);
  if (stopped()) return {ProbeStatus::Stopped, {}};

  // The first answer may carry whatever the printer had pending; it is discarded.
  if (!link.write(identify_frame())) return result;
  sleeper.sleep_ms(100, stop);
  link.read();
  if (stopped()) return {ProbeStatus::Stopped, {}};

  if (!link.write(identify_frame())) return result;
  sleeper.sleep_ms(100, stop);
  const Bytes id = link.read();
  if (stopped()) return {ProbeStatus::Stopped, {}};
  if (id.size() < 6 || std::memcmp(id.data() + 1, "20003", 5) != 0) return result;

  if (!link.write(version_query_frame())) return result;
  sleeper.sleep_ms(100, stop);
  Bytes version = link.read();
  if (stopped()) return {ProbeStatus::Stopped, {}};
  // A short reply leaves the missing bytes zero rather than reading past it.
  version.resize(std::max<size_t>(version.size(), 12 + kIdentificationLength), 0);
  result.printer.version.assign(version.begin() + 1, version.begin() + 1 + kVersionLength);
  std::copy_n(version.begin() + 12, kIdentificationLength, result.printer.identification.begin());

  if (link.write(status_query_frame())) {
    sleeper.sleep_ms(100, stop);
    link.read();
  }
  if (stopped()) return {ProbeStatus::Stopped, {}};
  result.status = ProbeStatus::Found;
  return result;
}

bool query_version(Link& link, Sleeper& sleeper) {
  return !exchange(link, sleeper, version_query_frame(), 100).empty();
}

bool send_mode_command(Link& link, Sleeper& sleeper, const PrinterInfo& printer) {
  link.purge();
  return !exchange(link, sleeper, mode_command_frame(printer.identification), 100).empty();
}

bool wait_ready_marker(Link& link, Sleeper& sleeper, std::chrono::milliseconds limit) {
  sleeper.sleep_ms(5000);
  const auto start = sleeper.now();
  bool ready = false;
  for (;;) {
    const Bytes reply = link.read();
    if (reply.size() >= 8 && std::memcmp(reply.data(), kReadyMarker, 8) == 0) {
      ready = true;
      break;
    }
    if (sleeper.now() - start >= limit) break;
    sleeper.sleep_ms(50);
  }
  link.purge();
  return ready;
}

TransferOutcome transfer_image(Link& link, Sleeper& sleeper, const PaddedImage& image,
                               const TransferObserver& observer) {
  const size_t n = image.block_count();

  for (;;) {
    const Reply r = classify_reply(exchange(link, sleeper, start_frame(n, image.checksum()), 250));
    if (r == Reply::Nak4) return {false, transfer_error(0)};
    if (r == Reply::Empty) return {false, transfer_error(4)};
    if (r != Reply::Nak2) break;  // ACK and any other answer go on to the blocks
    sleeper.sleep_ms(250);
    link.purge();
  }

  int retry_state = 0;
  size_t index = 0;
  while (index < n) {
    if (observer.before_block) observer.before_block(index);
    Bytes reply;
    if (link.write(block_frame(static_cast<uint16_t>(index), image.block(index)))) {
      for (int attempt = 0; attempt < 5; ++attempt) {
        sleeper.sleep_ms(50);
        reply = link.read();
        if (!reply.empty() || link.is_tcp()) break;
        sleeper.sleep_ms(250);
      }
    }
    switch (classify_reply(reply)) {
      case Reply::Empty:
        return {false, kNoAnswer};
      case Reply::Ack:
        retry_state = 0;
        ++index;
        break;
      case Reply::Nak1:
        sleeper.sleep_ms(200);
        link.purge();
        retry_state = 1;
        break;
      case Reply::Nak2:
        sleeper.sleep_ms(100);
        link.purge();
        retry_state = 2;
        break;
      case Reply::Nak5:
        sleeper.sleep_ms(100);
        link.purge();
        retry_state = 1;
        break;
      case Reply::Nak3:
        sleeper.sleep_ms(5000);
        link.purge();
        retry_state = 3;
        index = 0;
        break;
      case Reply::Nak4:
        return {false, transfer_error(retry_state == 1 ? 1 : retry_state == 2 ? 2 : 3)};
      case Reply::Other:
        ++index;
        break;
    }
  }

  if (observer.before_end) observer.before_end();
  switch (classify_reply(exchange(link, sleeper, end_frame(), 200))) {
    case Reply::Ack:
      return {true, {}};
    case Reply::Nak4:
      return {false, transfer_error(5)};
    default:
      return {false, {}};
  }
}

}  // namespace firmsend
