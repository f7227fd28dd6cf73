// The library's log: one line per event, "hh:nn:ss:zzz - message", appended to a file that is never
// trimmed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace j74 {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TimeOfDay local_time_of_day();

// "hh:nn:ss:zzz - message"
std::string log_line(const TimeOfDay& t, std::string_view message);

class LogJ74 {
 public:
  using Clock = std::function<TimeOfDay()>;

  // A relative file name is taken against the current directory at each write, as hosts expect.
  explicit LogJ74(std::filesystem::path file, Clock clock = local_time_of_day);

  // Appends one line (CR LF, the file's Windows form everywhere). A log that cannot be written
  // never stops an exchange.
  void write(std::string_view message) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  Clock clock_;
};

}  // namespace j74
