// Raw output to a printer path: the bytes reach the printer exactly as given, no driver in between.
//
// A path is either a shared printer "\\host\share" (forward slashes accepted in the same places)
// or anything the operating system opens as a file: a port name (COM3, LPT1, through the device
// map elsewhere than Windows) or a device path.
//
// Windows: CreateFile on the path and WriteFile. Elsewhere: a share becomes one raw IPP job
// (application/vnd.cups-raw) to ipp://host:PORT/printers/share; other paths are opened as files,
// and a terminal device is put into raw mode first so no byte is translated on the way.
//
// Which paths a caller may hand over is the caller's rule; this layer writes where it is told.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

struct PrinterShare {
  std::string host;
  std::string share;
};

// "\\host\share" or "//host/share" (separators may be mixed) with exactly two non-empty
// components; nullopt for anything else.
std::optional<PrinterShare> parse_printer_share(std::string_view path);

struct RawPrintOptions {
  int ipp_port = 631;        // where shares are reached elsewhere than Windows
  int timeout_seconds = 30;  // connecting and writing; a printer that stops reading fails
  std::string job_name = "Tavrino";
};

// Failure to open or write; the message (UTF-8) names the path and the reason.
struct RawPrintError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes and closes the target; throws RawPrintError when the path cannot be opened or
// the bytes cannot all be written.
void write_raw(std::string_view path, std::string_view bytes, const RawPrintOptions& options = {});

}  // namespace platform
