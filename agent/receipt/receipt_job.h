// Receipts: the web system's line markup translated into printer bytes, ESC/POS or VORTEK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/command.h"

namespace tavrino {

enum class PrinterFamily { EscPos, Vortek };

// "VORTEK" exactly selects the VORTEK family; every other word (empty too) ESC/POS.
PrinterFamily printer_family(std::string_view word);

// The markup's items: "\n" (backslash, n) is a line break, lines are split at CR, a line that
// starts with a double quote is a quoted string ("" for one quote) and whatever follows its
// closing quote is an item of its own.
std::vector<std::string> markup_items(std::string_view markup);

// The most bytes a QR code holds (version 40, byte mode, error correction L).
inline constexpr size_t kMaxQrBytes = 2953;

// The whole job for one markup: 1B 40, then the bytes of every item. Pure. Throws CommandFailure
// for a QR value longer than kMaxQrBytes: its length would not fit the printer command and the
// rest would reach the printer as commands of their own.
std::string receipt_job(PrinterFamily family, std::string_view markup);

// The QR code bytes of one family for the given data (code page 1252 bytes, at most
// kMaxQrBytes).
std::string qr_code_bytes(PrinterFamily family, std::string_view data);

// imprimir: 1 family, 2 printer path, 3 markup. Writes the job and two CR LF pairs.
Command imprimir_command(int share_ipp_port);

}  // namespace tavrino
