// Barcode and 2-D symbol commands: each symbology's data checked as its standard says, then turned
// into the bytes of PROTOCOL.md. Pure code: no link, no state beyond the arguments.
#pragma once

#include <string>
#include <string_view>

namespace vortek {

enum class Symbology { Ean8, Ean13, Code39, Code93, Code128, UpcA, UpcE, Itf, Codabar, Msi, Isbn, Plessey };

// ConfiguraCodigoBarras's values, as the caller gave them.
struct BarcodeLayout {
  int height = 162;   // dots, 1..255
  int width = 1;      // 0 thin, 1 medium, 2 thick
  int position = 2;   // 0 none, 1 above, 2 below, 3 both
  int font = 0;       // 0 normal, 1 condensed
  int margin = 0;     // dots, 0..255
};

// True when every value is within its range.
bool layout_valid(const BarcodeLayout& layout);

// Result codes of the encoders: 1 bytes written to out, -2 invalid parameter or data (out is left
// empty), -1 execution error.
constexpr int kEncoded = 1;
constexpr int kInvalid = -2;
constexpr int kExecutionError = -1;

// The layout commands followed by the barcode command for data.
int encode_linear(Symbology symbology, std::string_view data, const BarcodeLayout& layout,
                  std::string& out);

// PDF417 with ImprimeCodigoBarrasPDF417's arguments.
int encode_pdf417(int module_width, int row_height, int error_level, int columns,
                  std::string_view data, std::string& out);

// QR code (micro false) or Micro QR code with ImprimeCodigoQRCODE's arguments. The version sent is
// the smallest at least `version` that holds the data in `encoding` at `error_level`.
int encode_qr(int error_level, int module_size, bool micro, int version, int encoding,
              std::string_view data, std::string& out);

// The version encode_qr would choose, or 0 when no symbol holds the data (exposed for tests).
int qr_version_for(int error_level, bool micro, int version, int encoding, std::string_view data);

}  // namespace vortek
