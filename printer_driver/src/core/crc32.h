// CRC-32 as IEEE 802.3 and zlib compute it (reflected 0xEDB88320, initial and final inversion).
#pragma once

#include <cstdint>
#include <string_view>

namespace vortek {

uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace vortek
