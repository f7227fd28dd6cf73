#include <gtest/gtest.h>

#include <set>
#include <string>

#include "credquery/scrambling.h"

namespace {

using credquery::KeyRow;
using credquery::KeyTable;

KeyRow row(const char (&chars)[17]) {
  KeyRow r;
  for (int i = 0; i < 16; ++i) r[i] = chars[i];
  return r;
}

// A table small enough to scramble by hand: rows 0, 1 and 19 differ, the others repeat row 0.
KeyTable hand_table() {
  KeyTable t;
  t.fill(row("0123456789ABCDEF"));
  t[1] = row("ghijklmnopqrstuv");
  t[19] = row("GHIJKLMNOPQRSTUV");
  return t;
}

std::string all_clear_bytes() {
  std::string text;
  for (int b = 1; b <= 0x7F; ++b) text += static_cast<char>(b);
  return text;
}

TEST(Scrambling, KnownVectorAcrossTheWrapFromRow19ToRow0) {
  // "H" (48) in row 19, "i" (69) in row 0, DEL (7F) in row 1; high characters in order, low ones
  // mirrored: H0 L2 H1 L1 H2 L0, then the letter of row 19.
  EXPECT_EQ(credquery::scramble("Hi\x7F", 19, hand_table()), "Kv69nOT");
  EXPECT_EQ(credquery::unscramble("Kv69nOT", hand_table()), "Hi\x7F");
}

TEST(Scrambling, RoundTripFromEveryStartingRow) {
  const std::string clear = all_clear_bytes();
  for (int first = 0; first < credquery::kKeyRows; ++first) {
    const std::string scrambled = credquery::scramble(clear, first);
    ASSERT_EQ(scrambled.size(), 2 * clear.size() + 1) << "row " << first;
    EXPECT_EQ(scrambled.back(), 'A' + first);
    for (char c : scrambled) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "row " << first;
    EXPECT_EQ(credquery::unscramble(scrambled), clear) << "row " << first;
  }
}

TEST(Scrambling, UnscramblingFailuresAndShortTexts) {
  const struct {
    const char* scrambled;
    std::string clear;
  } cases[] = {
      {"", "falha(41)"},
      {"Kv69nO@", "falha(41)"},  // just below "A"
      {"Kv69nOU", "falha(41)"},  // row 20 does not exist
      {"Kv69nOa", "falha(41)"},
      {"Kv!9nOT", "falha(42) - A "},  // high character of byte 1 not in row 0
      {"Kv6!nOT", "falha(42) - B "},  // low character of byte 1 not in row 0
      {"!v69nOT", "falha(42) - A "},
      {"T", ""},                  // a row letter alone
      {"Kv69nOxT", "Hi\x7F"},     // a character left over at the end is ignored
      {"KvT", "falha(42) - B "},  // "v" is no low character of row 19
  };
  for (const auto& c : cases) {
    EXPECT_EQ(credquery::unscramble(c.scrambled, hand_table()), c.clear) << c.scrambled;
  }
}

TEST(Scrambling, OneByteAndEmptyClearText) {
  EXPECT_EQ(credquery::scramble("", 7), "H");
  EXPECT_EQ(credquery::unscramble(credquery::scramble("", 7)), "");
  const std::string one = credquery::scramble("Z", 3, hand_table());
  EXPECT_EQ(one, "5AD");  // "Z" is 5A: high and low from row 3, then the letter of row 3
  EXPECT_EQ(credquery::unscramble(one, hand_table()), "Z");
}

TEST(Scrambling, RandomRowCoversAllRowsAndNothingElse) {
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int r = credquery::random_row();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, credquery::kKeyRows);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(credquery::kKeyRows));
}

}  // namespace
