#include "untLeBal.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "configuration.h"
#include "library.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/module_pin.h"
#include "platform/regional.h"
#include "ports.h"
#include "protocols/readers.h"

namespace weighlib {

namespace {

const char g_separator = platform::regional_decimal_separator();

// Forwards to the thread's port and notes whether the port failed, or was used at all, during a
// cycle.
class WatchedPort final : public platform::SerialPort {
 public:
  explicit WatchedPort(platform::SerialPort& port) : port_(port) {}
  bool failed = false;
  bool used = false;

  bool set_settings(const platform::SerialSettings& s) override { return port_.set_settings(s); }
  bool set_timeouts(const platform::SerialTimeouts& t) override { return port_.set_timeouts(t); }
  bool set_flow_control(platform::FlowControl f) override { return port_.set_flow_control(f); }
  bool set_modem_lines(bool dtr, bool rts) override { return port_.set_modem_lines(dtr, rts); }
  bool purge() override { return port_.purge(); }
  long read(void* buf, size_t n) override { return note(port_.read(buf, n)); }
  long write(const void* buf, size_t n) override { return note(port_.write(buf, n)); }
  long bytes_available() override { return port_.bytes_available(); }
  bool close() override { return port_.close(); }

 private:
  long note(long r) {
    used = true;
    if (r < 0) failed = true;
    return r;
  }
  platform::SerialPort& port_;
};

// A port that failed (unplugged, closed) makes every read fail at once, and a model number
// without a reader (a settings file may hold up to 99) returns at once without the port; the
// thread then waits this long between cycles instead of spinning.
constexpr auto kFailedPortPause = std::chrono::milliseconds(200);

}  // namespace

char library_separator() { return g_separator; }

void align_separators(char* gross, char* tare, char* net, char separator) {
  const char from = separator == ',' ? '.' : ',';
  const char to = separator == ',' ? ',' : '.';
  for (char* text : {gross, tare, net})
    for (int i = 0; i < 9; ++i)
      if (text[i] == from) text[i] = to;
}

bool regional_to_double(const char* text, char separator, double& out) {
  const char* p = text;
  while (*p == ' ') ++p;
  std::string number;
  if (*p == '-' || *p == '+') {
    if (*p == '-') number.push_back('-');
    ++p;
  }
  size_t digits = 0;
  while (*p >= '0' && *p <= '9') number.push_back(*p++), ++digits;
  if (*p == separator) {
    number.push_back('.');
    ++p;
    while (*p >= '0' && *p <= '9') number.push_back(*p++), ++digits;
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    number.push_back('e');
    ++p;
    if (*p == '-' || *p == '+') number.push_back(*p++);
    if (!(*p >= '0' && *p <= '9')) return false;
    while (*p >= '0' && *p <= '9') number.push_back(*p++);
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return false;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), out);
  return ec == std::errc() && end == number.data() + number.size();
}

int publish_texts(const char* const texts[kPublishedCount], char separator,
                  const std::function<void(int, double)>& store, std::atomic<int>& decimals) {
  for (int i = 0; i < kPublishedCount; ++i) {
    const char* text = texts[i];
    if (text[0] == '\0') {
      store(i, kNoValue);
      continue;
    }
    double value;
    if (!regional_to_double(text, separator, value)) return i;
    store(i, value);
    if (i == kNet) {
      const char* sep = std::strchr(text, separator);
      // Characters after the separator: 7 minus its place for the eight-character texts, and
      // still right for the six-character weight of the price-computing scale.
      const int after = sep ? static_cast<int>(std::strlen(sep + 1)) : 0;
      decimals.store(after, std::memory_order_release);
    }
  }
  return -1;
}

std::string price_digits(double price) {
  char text[32];
  std::snprintf(text, sizeof text, "%06lld", std::llround(price * 100));
  return text;
}

TLeBalanca::TLeBalanca(int model_, int port_, int baud_, Clock& clock, char separator)
    : model(model_), port_number(port_), baud(baud_), clock_(clock), separator_(separator) {
  for (auto& v : values_) v.store(kNoValue);
}

TLeBalanca::~TLeBalanca() = default;  // the jthread asks to stop and joins

void TLeBalanca::start() {
  // The port is looked up here: the host may empty port_handle while the thread runs.
  thread_ = std::jthread(
      [this, port = port_of(port_handle)](std::stop_token stop) { execute(stop, port); });
}

void TLeBalanca::request_stop() {
  thread_.request_stop();
  notify_progress();
}

bool TLeBalanca::ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

void TLeBalanca::join() {
  if (thread_.joinable()) thread_.join();
}

void TLeBalanca::notify_progress() {
  { std::lock_guard lock(mutex_); }
  progress_.notify_all();
}

int TLeBalanca::wait_status(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  progress_.wait_for(lock, limit,
                     [this] { return status_.load(std::memory_order_acquire) != -1000 || ended_; });
  const int status = status_.load(std::memory_order_acquire);
  return status == -1000 ? kNoReading : status;
}

bool TLeBalanca::send_price(double price) {
  // The price first, then the request: the thread reads the request first, then the price.
  price_to_send_.store(price, std::memory_order_relaxed);
  price_request_.store(-1, std::memory_order_release);
  std::unique_lock lock(mutex_);
  progress_.wait(lock,
                 [this] { return price_request_.load(std::memory_order_acquire) != -1 || ended_; });
  // A thread that ended with the price still pending never sent it.
  return price_request_.load(std::memory_order_acquire) == 1;
}

void TLeBalanca::execute(std::stop_token stop, std::shared_ptr<platform::SerialPort> port) {
  if (port) {
    WatchedPort watched(*port);
    std::mutex pause_mutex;
    std::condition_variable_any pause;
    while (!stop.stop_requested()) {
      watched.failed = false;
      watched.used = false;
      if (price_request_.load(std::memory_order_acquire) == -1) {
        const double price = price_to_send_.load(std::memory_order_relaxed);
        const int sent = write_zkt(watched, clock_, price_digits(price).c_str());
        price_request_.store(sent, std::memory_order_release);
        notify_progress();
      }
      int result;
      if (model == 9) {
        result = read_zkt(watched, clock_, {net_, unit_price_, total_, aux2_});
      } else if (model == 10 || model == 11) {
        result = read_rqx(watched, clock_, {gross_, tare_, net_, aux1_, aux2_});
      } else {
        result =
            read_scale(watched, clock_, static_cast<unsigned>(model), {gross_, tare_, net_, unit_});
      }
      align_separators(gross_, tare_, net_, separator_);
      const char* const texts[kPublishedCount] = {gross_, tare_,       net_,  aux1_,
                                                  aux2_,  unit_price_, total_};
      const int bad = publish_texts(
          texts, separator_,
          [this](int i, double v) { values_[i].store(v, std::memory_order_release); }, decimals_);
      if (bad >= 0) {
        const std::string text =
            std::string("'") + texts[bad] + "' is not a valid floating point value";
        platform::show_message_box(owner_window(), text, "Erro", platform::MessageIcon::Error);
      } else {
        status_.store(result, std::memory_order_release);
        notify_progress();
      }
      if ((watched.failed || !watched.used) && !stop.stop_requested()) {
        std::unique_lock lock(pause_mutex);
        pause.wait_for(lock, stop, kFailedPortPause, [] { return false; });
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  progress_.notify_all();
}

// ---- Slots -------------------------------------------------------------------------------

namespace {

struct Slots {
  std::mutex mutex;
  std::shared_ptr<TLeBalanca> running[kScaleCount];
  // Stopped threads finish their cycle on their own; they are joined once ended.
  std::vector<std::shared_ptr<TLeBalanca>> stopping;

  void reap() {
    std::erase_if(stopping, [](const std::shared_ptr<TLeBalanca>& t) {
      if (!t->ended()) return false;
      t->join();
      return true;
    });
  }

  ~Slots() {
    // A host that unloads the library without stopping its scales: stop them, so no thread runs
    // code that is about to be unmapped.
    for (auto& t : running) {
      if (!t) continue;
      dettach_scale(&t->port_handle);
      t->request_stop();
      stopping.push_back(std::move(t));
    }
    for (auto& t : stopping) {
      for (int i = 0; i < 100 && !t->ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (t->ended()) {
        t->join();
      } else {
        platform::debug_output("WeighLib: a reading thread did not end before unloading");
        new std::shared_ptr<TLeBalanca>(std::move(t));  // never freed under a running thread
      }
    }
  }
};

Slots& slots() {
  static Slots s;
  return s;
}

std::shared_ptr<TLeBalanca> running(int scale) {
  auto& s = slots();
  std::lock_guard lock(s.mutex);
  return s.running[scale];
}

}  // namespace

bool start_reading(int scale) {
  if (!check_scale(scale)) return false;
  auto& s = slots();
  std::lock_guard lock(s.mutex);
  s.reap();
  if (s.running[scale]) {
    set_message(msg::kAlreadyStarted);
    return false;
  }
  const auto settings = read_settings(scale);
  if (!settings) {
    set_message(msg::kSettingsMissing);
    return false;
  }
  auto t = std::make_shared<TLeBalanca>(settings->model, settings->port, settings->baud,
                                        system_clock(), g_separator);
  const bool seven_even = settings->model == 0 || settings->model == 2 || settings->model == 3;
  const int r = attach_scale(&t->port_handle, t->port_number, t->baud, seven_even ? 7 : 8,
                             seven_even ? 2 : 0, seven_even ? 2 : 0);
  if (r < 0) {
    set_message(open_error_message(r));
    return false;
  }
  // Stopped threads end on their own, possibly after the host has unloaded the library; on
  // Windows its unloading could not wait for them.
  platform::pin_this_module();
  t->start();
  s.running[scale] = std::move(t);
  return true;
}

bool stop_reading(int scale) {
  if (!check_scale(scale)) return false;
  auto& s = slots();
  std::lock_guard lock(s.mutex);
  if (auto t = std::move(s.running[scale])) {
    dettach_scale(&t->port_handle);
    t->request_stop();
    s.stopping.push_back(std::move(t));
  }
  s.reap();
  return true;
}

double read_information(int scale, unsigned field) {
  if (!check_scale(scale)) return kNoValue;
  const auto t = running(scale);
  if (!t) {
    set_message(msg::kNotStarted);
    return kNoValue;
  }
  if (field == 0) return t->wait_status();
  if (field <= 7) return t->value(static_cast<Published>(field - 1));
  if (field == 8) return t->decimals();
  set_message(msg::kBadField);
  return kNoValue;
}

bool send_price_to_scale(int scale, double price) {
  if (!check_scale(scale)) return false;
  const auto t = running(scale);
  if (!t) {
    set_message(msg::kZktNotStarted);
    return false;
  }
  const auto settings = read_settings(scale);
  if (!settings) {
    set_message(msg::kZktSettings);
    return false;
  }
  if (settings->model != 9) {
    set_message(msg::kZktOnly);
    return false;
  }
  if (!(price >= 0 && price <= 9999.99)) {
    set_message(msg::kPriceRange);
    return false;
  }
  if (!t->send_price(price)) {
    set_message(msg::kPriceFailed);
    return false;
  }
  return true;
}

}  // namespace weighlib
