// Files the driver's tests hand to the library: firmware images of our format and BMP pictures.
#pragma once

#include <cstdint>
#include <string>

#include "core/crc32.h"

namespace vortek::test {

inline std::string le_bytes(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  return s;
}

// "VTFW", the model code, the payload's length and CRC-32, the payload.
inline std::string firmware_image(int model, const std::string& payload) {
  return "VTFW" + le_bytes(static_cast<uint32_t>(model), 4) +
         le_bytes(static_cast<uint32_t>(payload.size()), 4) + le_bytes(crc32(payload), 4) + payload;
}

// A 24-bit bottom-up BMP of w x h grey pixels, grey(x, y) each.
template <typename Grey>
std::string bmp24(int w, int h, Grey grey) {
  const int row = (w * 3 + 3) / 4 * 4;
  const auto size = static_cast<uint32_t>(54 + row * h);
  std::string f = "BM" + le_bytes(size, 4) + le_bytes(0, 4) + le_bytes(54, 4) + le_bytes(40, 4) +
                  le_bytes(static_cast<uint32_t>(w), 4) + le_bytes(static_cast<uint32_t>(h), 4) +
                  le_bytes(1, 2) + le_bytes(24, 2) + le_bytes(0, 4) + le_bytes(size - 54, 4) +
                  le_bytes(2835, 4) + le_bytes(2835, 4) + le_bytes(0, 8);
  for (int y = h - 1; y >= 0; --y) {
    std::string r;
    for (int x = 0; x < w; ++x) r += std::string(3, static_cast<char>(grey(x, y)));
    r.resize(static_cast<size_t>(row), '\0');
    f += r;
  }
  return f;
}

}  // namespace vortek::test
