// TLeBalanca: the reading thread of one started scale, and the eight reader slots.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "protocols/common.h"

namespace weighlib {

// Published values 1 to 7, in publishing order.
enum Published { kGross, kTare, kNet, kAux1, kAux2, kUnitPrice, kTotal, kPublishedCount };

// Makes the decimal separator of gross, tare and net (all nine bytes of each) the regional one.
void align_separators(char* gross, char* tare, char* net, char separator);

// Converts a text with the regional separator the strict way the system's float conversion does:
// blanks around, a sign, digits with at most one separator, an optional exponent; nothing else.
bool regional_to_double(const char* text, char separator, double& out);

// Publishes the seven texts in order through `store` (empty text: the no-value marker) and the
// net text's decimals. Stops at the first text that does not convert and returns its index (the
// values before it stay published, decimals and later values are left), else -1.
int publish_texts(const char* const texts[kPublishedCount], char separator,
                  const std::function<void(int, double)>& store, std::atomic<int>& decimals);

// Longer than the slowest full cycle: a price step of four one-second attempts and four RQX
// attempts of ten seconds each.
inline constexpr std::chrono::milliseconds kFirstCycleLimit{60'000};

class TLeBalanca {
 public:
  TLeBalanca(int model, int port, int baud, Clock& clock, char separator);
  ~TLeBalanca();
  TLeBalanca(const TLeBalanca&) = delete;
  TLeBalanca& operator=(const TLeBalanca&) = delete;

  void* port_handle = nullptr;  // handle value of the open port (ports.h)
  const int model;
  const int port_number;
  const int baud;

  // Starts the cycles on the port that port_handle names.
  void start();
  // Asks the thread to end; the caller has closed the port, so a read in progress fails at once.
  void request_stop();
  bool ended();
  void join();

  // Published value 0: waits for the first finished cycle, the thread's end or `limit`,
  // whichever comes first; without a finished cycle there is no reading (0).
  int wait_status(std::chrono::milliseconds limit = kFirstCycleLimit);
  double value(Published which) const { return values_[which].load(std::memory_order_acquire); }
  int decimals() const { return decimals_.load(std::memory_order_acquire); }

  // Hands a price to the thread and waits for its outcome: true when the scale acknowledged it.
  bool send_price(double price);

 private:
  void execute(std::stop_token stop, std::shared_ptr<platform::SerialPort> port);
  void notify_progress();

  Clock& clock_;
  const char separator_;
  std::atomic<double> values_[kPublishedCount];
  std::atomic<double> price_to_send_{0};
  std::atomic<int> status_{-1000};
  std::atomic<int> decimals_{0};
  std::atomic<int> price_request_{0};

  // Working texts, owned by the thread and kept from cycle to cycle.
  char gross_[9] = {}, tare_[9] = {}, net_[9] = {};
  char aux1_[7] = {}, aux2_[7] = {}, unit_price_[7] = {}, total_[7] = {}, unit_[3] = {};

  std::mutex mutex_;
  std::condition_variable progress_;
  bool ended_ = false;
  std::jthread thread_;
};

// The exports' side of the slots.
bool start_reading(int scale);                       // InicializaLeitura
bool stop_reading(int scale);                        // FinalizaLeitura
double read_information(int scale, unsigned field);  // ObtemInformacao
bool send_price_to_scale(int scale, double price);   // EnviaPrecoZKT

// The regional decimal separator, read once when the library loads.
char library_separator();

// The six digits the ZKT scale takes for a price: "0000.00" without its separator.
std::string price_digits(double price);

}  // namespace weighlib
