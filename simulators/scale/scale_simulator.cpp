#include "scale_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace scalesim {

namespace {

void make_raw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
  }
}

}  // namespace

ScaleSimulator::ScaleSimulator(const std::string& model_id, const ScaleState& state, int period_ms)
    : model_(find_model(model_id)), state_(state) {
  if (!model_) throw std::runtime_error("unknown scale model: " + model_id);
  period_ms_ = period_ms > 0 ? period_ms : model_->period_ms;
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  make_raw(master_);
  make_raw(slave_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // The slave stays open here so that a port closing on the other side never hangs up the pty.
  slave_path_ = ::ttyname(slave_);
}

ScaleSimulator::~ScaleSimulator() {
  stop();
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (!link_.empty()) {
    std::error_code ec;
    std::filesystem::remove(link_, ec);
  }
}

void ScaleSimulator::link(const std::string& link) {
  std::error_code ec;
  std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(slave_path_, link);
  link_ = link;
}

void ScaleSimulator::start() {
  stop_ = false;
  thread_ = std::thread([this] { run(); });
}

void ScaleSimulator::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ScaleSimulator::hang_up() {
  stop();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

ScaleState ScaleSimulator::state() {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<std::string> ScaleSimulator::prices() {
  std::lock_guard lock(mutex_);
  return prices_;
}

void ScaleSimulator::send(const std::string& bytes) {
  // A port that is not read fills the pty; frames that do not fit are dropped as a line would.
  if (::write(master_, bytes.data(), bytes.size()) > 0) {
    ++frames_sent_;
    if (on_frame) on_frame(bytes);
  }
}

void ScaleSimulator::handle_input() {
  char buf[256];
  for (;;) {
    const ssize_t r = ::read(master_, buf, sizeof buf);
    if (r <= 0) break;
    input_.append(buf, static_cast<size_t>(r));
  }
  if (input_.size() > 4096) input_.erase(0, input_.size() - 4096);
  for (;;) {
    // Prices for the price-computing scale.
    if (model_->id == "9") {
      const auto stx = input_.find('\x02');
      if (stx != std::string::npos) {
        if (input_.size() - stx < 8) break;  // wait for the rest of the frame
        const auto digits = price_frame(input_.substr(stx, 8));
        input_.erase(0, stx + (digits ? 8 : 1));
        if (digits) {
          bool ack;
          {
            std::lock_guard lock(mutex_);
            prices_.push_back(*digits);
            state_.unit_price = std::stod(*digits) / 100.0;
            ack = state_.acknowledge && !state_.silent;
          }
          if (ack) send("\x06");
        }
        continue;
      }
    }
    if (model_->request.empty()) {
      input_.clear();
      return;
    }
    const auto at = input_.find(model_->request);
    if (at == std::string::npos) return;
    input_.erase(0, at + model_->request.size());
    const ScaleState s = state();
    if (!s.silent) send(model_->frame(s));
  }
}

void ScaleSimulator::run() {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while (!stop_) {
    int wait = 50;
    if (model_->request.empty()) {
      const auto now = Clock::now();
      if (now >= next) {
        const ScaleState s = state();
        if (!s.silent) send(model_->frame(s));
        next = now + std::chrono::milliseconds(period_ms_);
      }
      wait = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count());
      wait = std::max(0, std::min(wait, 50));
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) handle_input();
  }
}

}  // namespace scalesim
