#include "LogJ74.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace j74 {

TimeOfDay local_time_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) %
                  std::chrono::seconds(1);
  TimeOfDay t;
  // The library runs on its caller's thread only, so the shared buffer of localtime is safe here.
  if (const std::tm* tm = std::localtime(&secs)) {
    t.hour = tm->tm_hour;
    t.minute = tm->tm_min;
    t.second = tm->tm_sec;
  }
  t.millisecond = static_cast<int>(ms.count());
  return t;
}

std::string log_line(const TimeOfDay& t, std::string_view message) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%03d - ", t.hour, t.minute, t.second,
                t.millisecond);
  std::string line(stamp);
  line.append(message);
  return line;
}

LogJ74::LogJ74(std::filesystem::path file, Clock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {}

void LogJ74::write(std::string_view message) const {
  try {
    // A last line left without its line break (by an editor, say) keeps its own line.
    bool needs_break = false;
    if (std::ifstream in(file_, std::ios::binary); in && in.seekg(-1, std::ios::end)) {
      needs_break = in.get() != '\n';
    }
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (!out) return;
    if (needs_break) out << "\r\n";
    out << log_line(clock_(), message) << "\r\n";
  } catch (...) {
    // Logging is best effort.
  }
}

}  // namespace j74
