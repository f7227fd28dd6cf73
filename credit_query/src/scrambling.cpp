#include "credquery/scrambling.h"

#include <random>

namespace credquery {

namespace {

int position_in(const KeyRow& row, char c) {
  for (int p = 0; p < kRowLength; ++p) {
    if (row[p] == c) return p;
  }
  return -1;
}

}  // namespace

int random_row() {
  // One generator per thread, seeded once from the system's entropy source.
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, kKeyRows - 1)(generator);
}

std::string scramble(std::string_view clear, int first_row, const KeyTable& keys) {
  first_row = ((first_row % kKeyRows) + kKeyRows) % kKeyRows;
  const std::size_t n = clear.size();
  const auto row_of = [&](std::size_t i) { return keys[(first_row + i) % kKeyRows]; };
  std::string out(2 * n + 1, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(clear[i]);
    // High characters in order at even places; the low character of byte i sits at the odd place
    // mirrored from the end.
    out[2 * i] = row_of(i)[byte >> 4];
    out[2 * (n - 1 - i) + 1] = row_of(i)[byte & 0x0F];
  }
  out[2 * n] = static_cast<char>('A' + first_row);
  return out;
}

std::string unscramble(std::string_view scrambled, const KeyTable& keys) {
  if (scrambled.empty()) return std::string(kBadRowLetter);
  const int first_row = scrambled.back() - 'A';
  if (first_row < 0 || first_row >= kKeyRows) return std::string(kBadRowLetter);
  const std::size_t n = (scrambled.size() - 1) / 2;
  std::string clear(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    const KeyRow& row = keys[(first_row + i) % kKeyRows];
    const int high = position_in(row, scrambled[2 * i]);
    if (high < 0) return std::string(kBadHighCharacter);
    const int low = position_in(row, scrambled[2 * (n - 1 - i) + 1]);
    if (low < 0) return std::string(kBadLowCharacter);
    clear[i] = static_cast<char>(high * 16 + low);
  }
  return clear;
}

}  // namespace credquery
