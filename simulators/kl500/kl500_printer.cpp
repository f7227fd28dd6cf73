#include "kl500_printer.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace kl500sim {

namespace {

const Bytes kAck{0x06, 0x00};
Bytes nak(uint8_t n) { return {0x15, n}; }

std::optional<Bytes> parse_reply(const std::string& text) {
  if (text == "ACK") return kAck;
  if (text.size() == 4 && text.rfind("NAK", 0) == 0 && text[3] >= '1' && text[3] <= '5') {
    return nak(static_cast<uint8_t>(text[3] - '0'));
  }
  if (text == "SILENCE") return Bytes{};
  Bytes out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, '.')) {
    if (item.size() != 2 || !std::isxdigit(static_cast<unsigned char>(item[0])) ||
        !std::isxdigit(static_cast<unsigned char>(item[1]))) {
      return std::nullopt;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(item, nullptr, 16)));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

Printer::Printer(PrinterConfig config) : config_(std::move(config)) {
  config_.version.resize(8, ' ');
  config_.identification.resize(19, ' ');
}

void Printer::script(const std::string& event, Bytes reply) {
  std::lock_guard lock(mutex_);
  script_[event].push_back(std::move(reply));
}

bool Printer::script(const std::string& text) {
  std::stringstream in(text);
  std::string item;
  std::vector<std::pair<std::string, Bytes>> parsed;
  while (std::getline(in, item, ',')) {
    const auto eq = item.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    auto reply = parse_reply(item.substr(eq + 1));
    if (!reply) return false;
    parsed.emplace_back(item.substr(0, eq), std::move(*reply));
  }
  for (auto& [event, reply] : parsed) script(event, std::move(reply));
  return true;
}

Report Printer::report() const {
  std::lock_guard lock(mutex_);
  return report_;
}

void Printer::error(std::string text) { report_.errors.push_back(std::move(text)); }

std::optional<Bytes> Printer::scripted(const std::string& event) {
  auto it = script_.find(event);
  if (it == script_.end() || it->second.empty()) return std::nullopt;
  Bytes b = std::move(it->second.front());
  it->second.pop_front();
  return b;
}

void Printer::reply(std::vector<Action>& out, const std::string& event, Bytes natural) {
  Bytes b = scripted(event).value_or(std::move(natural));
  if (!b.empty()) out.push_back({std::move(b), 0});
}

std::vector<Action> Printer::feed(std::span<const uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<Action> out;
  for (;;) {
    if (pending_.empty()) break;
    const size_t used = report_.update_mode ? handle_update(out) : handle_normal(out);
    if (used == 0) break;  // a frame not yet complete
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  }
  return out;
}

size_t Printer::handle_normal(std::vector<Action>& out) {
  const Bytes& p = pending_;
  if (p[0] == 0x1B) {
    if (p.size() < 2) return 0;
    switch (p[1]) {
      case 0xC3: {
        ++report_.identify_queries;
        reply(out, "identify", {0x02, '2', '0', '0', '0', '3', 'K', 'L', '5', '0', '0'});
        break;
      }
      case 0xC7: {
        ++report_.version_queries;
        Bytes r{0x02};
        r.insert(r.end(), config_.version.begin(), config_.version.end());
        r.insert(r.end(), {0x20, 0x20, 0x20});
        r.insert(r.end(), config_.identification.begin(), config_.identification.end());
        r.push_back(0x03);
        reply(out, "version", std::move(r));
        break;
      }
      case 0xE5:
        ++report_.status_queries;
        reply(out, "status", {0x10, 0x00});
        break;
      default:
        error("unknown command 1B " + std::to_string(p[1]));
    }
    return 2;
  }
  if (p[0] == 0x1C) {
    if (p.size() < 2) return 0;
    if (p[1] != 0x4D) return 1;
    if (p.size() < 23) return 0;
    ++report_.mode_commands;
    uint8_t x = 0;
    for (size_t i = 0; i < 22; ++i) x ^= p[i];
    const bool ident_ok =
        p[2] == 0xC7 &&
        std::equal(config_.identification.begin(), config_.identification.end(), p.begin() + 3,
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    if (x != p[22]) {
      error("mode command check byte wrong");
    } else if (!ident_ok) {
      error("mode command carries a foreign identification");
    } else {
      auto r = scripted("mode");
      if (r && r->empty()) return 23;  // scripted silence: stays in normal mode
      out.push_back({r.value_or(kAck), 0});
      out.push_back({Bytes{'D', 'E', 'A', 'D', 'B', 'E', 'E', 'F'}, config_.marker_delay_ms});
      report_.update_mode = true;
    }
    return 23;
  }
  error("stray byte in normal mode");
  return 1;
}

size_t Printer::handle_update(std::vector<Action>& out) {
  const Bytes& p = pending_;
  switch (p[0]) {
    case 0x02: {
      if (p.size() < 5) return 0;
      ++report_.start_frames;
      report_.announced_blocks = static_cast<size_t>(p[1]) << 8 | p[2];
      report_.announced_checksum = static_cast<uint16_t>(p[3] << 8 | p[4]);
      blocks_.clear();
      expected_index_ = 0;
      reply(out, "start", report_.announced_blocks ? kAck : nak(4));
      return 5;
    }
    case 0x01: {
      if (p.size() < 1028) return 0;
      ++report_.block_frames;
      const size_t index = static_cast<size_t>(p[1]) << 8 | p[2];
      uint8_t sum = 0;
      for (size_t i = 0; i < 1028; ++i) sum = static_cast<uint8_t>(sum + p[i]);
      Bytes natural = kAck;
      if (sum != 0) {
        error("block " + std::to_string(index) + " check byte wrong");
        natural = nak(1);
      } else if (index >= report_.announced_blocks) {
        error("block " + std::to_string(index) + " beyond the " +
              std::to_string(report_.announced_blocks) + " announced");
        natural = nak(4);
      } else if (index != expected_index_) {
        error("block " + std::to_string(index) + " came where " + std::to_string(expected_index_) +
              " was due");
        natural = nak(4);
      }
      auto r = scripted("block:" + std::to_string(index));
      if (!r) r = scripted("block");
      const Bytes answer = r.value_or(natural);
      if (answer == nak(3)) {
        ++report_.restarts;
        expected_index_ = 0;
      } else if (!answer.empty() && answer[0] != 0x15) {
        // ACK, or an answer the host takes as "go on": the block is written.
        blocks_[index] = Bytes(p.begin() + 3, p.begin() + 1027);
        expected_index_ = index + 1;
      }
      if (!answer.empty()) out.push_back({answer, 0});
      return 1028;
    }
    case 0x03: {
      if (p.size() < 3) return 0;
      ++report_.end_frames;
      report_.image.clear();
      uint32_t sum = 0;
      bool complete = report_.announced_blocks > 0;
      for (size_t i = 0; i < report_.announced_blocks; ++i) {
        auto it = blocks_.find(i);
        if (it == blocks_.end()) {
          complete = false;
          break;
        }
        report_.image.insert(report_.image.end(), it->second.begin(), it->second.end());
      }
      for (uint8_t b : report_.image) sum += b;
      Bytes natural = kAck;
      if (!complete) {
        error("end frame before all blocks came");
        natural = nak(4);
      } else if ((sum & 0xFFFF) != report_.announced_checksum) {
        error("image checksum differs from the start frame's");
        natural = nak(4);
      }
      auto r = scripted("end");
      const Bytes answer = r.value_or(natural);
      report_.completed = answer == kAck;
      if (!answer.empty()) out.push_back({answer, 0});
      report_.update_mode = false;  // the printer restarts with its new firmware
      return 3;
    }
    default:
      error("stray byte in update mode");
      return 1;
  }
}

}  // namespace kl500sim
