// The firmware image carried to the KL500 and the frames of its update protocol.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace firmsend {

using Bytes = std::vector<uint8_t>;

constexpr size_t kBlockSize = 1024;
constexpr size_t kBlockFrameSize = kBlockSize + 4;
constexpr size_t kVersionLength = 8;
constexpr size_t kIdentificationLength = 19;

struct FirmwareImage {
  Bytes bytes;
  std::string version;  // eight characters, e.g. "03.12.01"
  bool test_pattern = false;
};

// The image built into this program (see firmware_uploader/CMakeLists.txt).
const FirmwareImage& built_in_image();

// The generated image of builds without a real one: deterministic, labelled inside as a test
// image, never meant for a printer.
FirmwareImage make_test_pattern(size_t size);

// The image cut into 1024-byte blocks, the last one filled up with zeros.
class PaddedImage {
 public:
  explicit PaddedImage(std::span<const uint8_t> image);

  size_t block_count() const { return data_.size() / kBlockSize; }
  uint16_t checksum() const { return checksum_; }  // sum of all padded bytes modulo 65536
  std::span<const uint8_t> block(size_t index) const;
  const Bytes& data() const { return data_; }

 private:
  Bytes data_;
  uint16_t checksum_ = 0;
};

// Frames sent to the printer.
Bytes identify_frame();       // 1B C3
Bytes version_query_frame();  // 1B C7
Bytes status_query_frame();   // 1B E5
Bytes mode_command_frame(std::span<const uint8_t, kIdentificationLength> identification);
Bytes start_frame(size_t block_count, uint16_t checksum);
Bytes block_frame(uint16_t index, std::span<const uint8_t> block);
Bytes end_frame();

// The check byte of a mode command: XOR of the bytes before it.
uint8_t xor_check(std::span<const uint8_t> bytes);
// The check byte of a block frame: makes the sum of the whole frame 0 modulo 256.
uint8_t sum_check(std::span<const uint8_t> bytes);

// True when the printer's version is older than ours: the eight characters compared byte by byte
// as unsigned values. A shorter text counts as filled up with zero bytes.
bool version_is_older(std::string_view printer, std::string_view built_in);

}  // namespace firmsend
