#include "firmware_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace firmsend {

FirmwareImage make_test_pattern(size_t size) {
  FirmwareImage image;
  image.version = "00.00.00";
  image.test_pattern = true;
  image.bytes.resize(size);
  // A counter mixed with the block number, so a block sent at the wrong index or a lost block
  // shows up as a different checksum.
  for (size_t i = 0; i < size; ++i) {
    image.bytes[i] = static_cast<uint8_t>((i * 31u) ^ (i >> 10) ^ 0x5Au);
  }
  static constexpr char kLabel[] = "TESTE - IMAGEM DE TESTE TAVRINO FIRMSEND - NAO GRAVAR";
  std::memcpy(image.bytes.data(), kLabel, std::min(size, sizeof kLabel - 1));
  return image;
}

PaddedImage::PaddedImage(std::span<const uint8_t> image) {
  const size_t blocks = (image.size() + kBlockSize - 1) / kBlockSize;
  if (blocks > 0xFFFF) throw std::length_error("firmware image too large for 16-bit block indexes");
  data_.assign(blocks * kBlockSize, 0);
  std::copy(image.begin(), image.end(), data_.begin());
  uint32_t sum = 0;
  for (uint8_t b : data_) sum += b;
  checksum_ = static_cast<uint16_t>(sum & 0xFFFF);
}

std::span<const uint8_t> PaddedImage::block(size_t index) const {
  return std::span<const uint8_t>(data_).subspan(index * kBlockSize, kBlockSize);
}

Bytes identify_frame() { return {0x1B, 0xC3}; }
Bytes version_query_frame() { return {0x1B, 0xC7}; }
Bytes status_query_frame() { return {0x1B, 0xE5}; }

uint8_t xor_check(std::span<const uint8_t> bytes) {
  uint8_t x = 0;
  for (uint8_t b : bytes) x ^= b;
  return x;
}

uint8_t sum_check(std::span<const uint8_t> bytes) {
  uint8_t s = 0;
  for (uint8_t b : bytes) s = static_cast<uint8_t>(s + b);
  return static_cast<uint8_t>(-s);
}

Bytes mode_command_frame(std::span<const uint8_t, kIdentificationLength> identification) {
  Bytes f(3 + kIdentificationLength + 1);
  f[0] = 0x1C;
  f[1] = 0x4D;
  f[2] = 0xC7;
  std::copy(identification.begin(), identification.end(), f.begin() + 3);
  f.back() = xor_check(std::span<const uint8_t>(f).first(f.size() - 1));
  return f;
}

Bytes start_frame(size_t block_count, uint16_t checksum) {
  return {0x02, static_cast<uint8_t>(block_count >> 8), static_cast<uint8_t>(block_count),
          static_cast<uint8_t>(checksum >> 8), static_cast<uint8_t>(checksum)};
}

Bytes block_frame(uint16_t index, std::span<const uint8_t> block) {
  if (block.size() != kBlockSize) throw std::invalid_argument("a block frame carries 1024 bytes");
  Bytes f;
  f.reserve(kBlockFrameSize);
  f.push_back(0x01);
  f.push_back(static_cast<uint8_t>(index >> 8));
  f.push_back(static_cast<uint8_t>(index));
  f.insert(f.end(), block.begin(), block.end());
  f.push_back(sum_check(f));
  return f;
}

Bytes end_frame() { return {0x03, 0x00, 0x00}; }

bool version_is_older(std::string_view printer, std::string_view built_in) {
  for (size_t i = 0; i < kVersionLength; ++i) {
    const auto p = static_cast<unsigned char>(i < printer.size() ? printer[i] : 0);
    const auto b = static_cast<unsigned char>(i < built_in.size() ? built_in[i] : 0);
    if (p != b) return p < b;
  }
  return false;
}

}  // namespace firmsend
