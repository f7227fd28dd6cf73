#include <gtest/gtest.h>

#include "platform/cp1252.h"

using platform::cp1252_to_utf8;
using platform::utf8_to_cp1252;

TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp1252_to_utf8(all);
  EXPECT_EQ(utf8_to_cp1252(utf8), all);
}

TEST(Cp1252, KnownCharacters) {
  struct Case {
    const char* utf8;
    std::string cp1252;
  } cases[] = {
      {"\xE2\x82\xAC", "\x80"},            // euro sign
      {"\xC5\xA0", "\x8A"},                // S with caron
      {"\xE2\x80\x9C", "\x93"},            // left double quotation mark
      {"\xC3\xA7\xC3\xA3o", "\xE7\xE3o"},  // "ção" minus the c
      {"\xC3\xBF", "\xFF"},
      {"\xC2\x81", "\x81"},  // unassigned byte, kept as its C1 control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8);
  }
}

TEST(Cp1252, OutsideThePageBecomesQuestionMark) {
  EXPECT_EQ(utf8_to_cp1252("a\xE4\xB8\xAD"
                           "b"),
            "a?b");                                    // CJK character
  EXPECT_EQ(utf8_to_cp1252("\xF0\x9F\x98\x80"), "?");  // emoji: one character, one "?"
  EXPECT_EQ(utf8_to_cp1252("x\xC3"), "x?");            // truncated sequence
  EXPECT_EQ(utf8_to_cp1252("\xC0\xAF"), "??");         // overlong form
}
