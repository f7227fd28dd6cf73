// The scrambled text form shared with the credit bureau's service: each clear byte becomes two
// characters of a 16-character alphabet, the alphabets (key rows) taken in rotation from a row
// drawn per message, and the starting row's letter closes the message.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace credquery {

inline constexpr int kKeyRows = 20;
inline constexpr int kRowLength = 16;
using KeyRow = std::array<char, kRowLength>;
using KeyTable = std::array<KeyRow, kKeyRows>;

// The key rows this library was built with (a build input, see the README).
const KeyTable& key_table();

// Results that take the place of the clear text when unscrambling fails.
inline constexpr std::string_view kBadRowLetter = "falha(41)";
inline constexpr std::string_view kBadHighCharacter = "falha(42) - A ";
inline constexpr std::string_view kBadLowCharacter = "falha(42) - B ";

// A starting row drawn uniformly from 0 to 19.
int random_row();

// Scrambles `clear` starting at row `first_row` (0 to 19): 2n + 1 characters for n bytes.
std::string scramble(std::string_view clear, int first_row, const KeyTable& keys = key_table());

// Gives back the clear text, or one of the failure texts above.
std::string unscramble(std::string_view scrambled, const KeyTable& keys = key_table());

}  // namespace credquery
