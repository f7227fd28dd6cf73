// The per-scale settings files "Sclpars<n>.sys" in the current directory: one line of model
// ("00"), port (one digit) and baud rate ("00000").
#pragma once

#include <optional>
#include <string>

namespace weighlib {

struct ScaleSettings {
  int model = 0;
  int port = 0;
  int baud = 0;
};

std::string settings_file_name(int scale);

// The line as the file holds it, without its CR LF.
std::string settings_line(const ScaleSettings& s);

// Values the fixed layout cannot hold (model above 99, port outside 1 to 9, baud above 99999,
// negative numbers) would shift the fields for every later reader; they are refused.
bool settings_fit(const ScaleSettings& s);

// The settings of a scale, or nothing when its file is missing or its line does not follow the
// layout (shorter than eight characters or not all digits: a damaged file reads as unconfigured).
std::optional<ScaleSettings> read_settings(int scale);

bool write_settings(int scale, const ScaleSettings& s);

// SalvaParametrosBalanca: checks the scale number and the port conflict, writes the file; a
// refusal leaves its last message.
bool save_scale_settings(int scale, const ScaleSettings& s);

// ObtemParametrosBalanca: checks the scale number and reads the file; without one the last
// message is "not configured".
std::optional<ScaleSettings> load_scale_settings(int scale);

// True when a scale other than `except` has a settings file naming `port`.
bool port_in_use(int port, int except);

}  // namespace weighlib
