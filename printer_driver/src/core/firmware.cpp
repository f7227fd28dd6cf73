#include "core/firmware.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/crc32.h"

namespace vortek {

namespace {

uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

}  // namespace

int check_firmware_image(std::string_view image, int model) {
  if (image.size() < kFirmwareHeader || image.substr(0, 4) != "VTFW") return -3;
  const int code = static_cast<uint8_t>(image[4]);
  if (code != 5 && code != 6 && code != 8) return -3;
  if (model != 0 && code != model) return -3;
  const std::string_view payload = image.substr(kFirmwareHeader);
  if (le32(image, 8) != payload.size() || le32(image, 12) != crc32(payload)) return -3;
  return 1;
}

int read_whole_file(const std::string& path, std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (path.empty() || !fs::exists(p, ec)) return -2;
  if (!fs::is_regular_file(p, ec)) return -3;
  std::ifstream in(p, std::ios::binary);
  if (!in) return -3;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? -3 : 1;
}

}  // namespace vortek
