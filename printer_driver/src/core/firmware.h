// Vortek firmware image files: "VTFW", model code, 00 00 00, payload length, CRC-32 of the
// payload (little-endian), payload.
#pragma once

#include <string>
#include <string_view>

namespace vortek {

constexpr size_t kFirmwareHeader = 16;

// 1 when image is a whole, intact image for model (0: any model), else -3.
int check_firmware_image(std::string_view image, int model);

// Reads a whole file: 1, -2 missing, -3 unreadable (or not a regular file).
int read_whole_file(const std::string& path, std::string& out);

}  // namespace vortek
