#include "text.h"

#include <gtest/gtest.h>

using namespace printer_utility;

TEST(Utf8ParaLatin1, WalksTheTextAsTheConversionTableSays) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"S\xC3\xA3o", "S\xE3o"},  // a with tilde
      {"\xC3\x85", ""},          // A with ring: dropped
      {"ab\xC3", "ab"},          // lone lead byte at the end
      {"\xC2\xB0", "\xC2\xB0"},  // degree sign copied as it is
      {"\xC3\x80\xC3\x84\xC3\x87\xC3\x8F", "\xC0\xC4\xC7\xCF"},
      {"\xC3\x91\xC3\x96\xC3\x99\xC3\x9C", "\xD1\xD6\xD9\xDC"},
      {"\xC3\xA0\xC3\xA7\xC3\xB1\xC3\xB6\xC3\xB9\xC3\xBC", "\xE0\xE7\xF1\xF6\xF9\xFC"},
      {"\xC3\x86\xC3\x90\xC3\x97\xC3\x98\xC3\x9D\xC3\x9E\xC3\x9F", ""},
      {"\xC3\xA5\xC3\xA6\xC3\xB0\xC3\xB7\xC3\xB8\xC3\xBD\xC3\xBE\xC3\xBF", ""},
      {"\xC3"
       "A",
       ""},                              // invalid pair: both bytes dropped
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},  // euro sign: other sequences copied
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ParaLatin1(c.in), c.out) << c.in;
}

TEST(PortNames, CheckAndNormalise) {
  EXPECT_EQ(normalizarPortaCom("com05"), "COM5");
  EXPECT_EQ(normalizarPortaCom("Com12"), "COM12");
  EXPECT_EQ(normalizarPortaCom("COM0"), "COM0");
  for (const char* bad : {"COMX", "COM", "", "LPT1", "COM1a", "COM-1", " COM1"}) {
    EXPECT_FALSE(portaComValida(bad)) << bad;
    EXPECT_EQ(normalizarPortaCom(bad), "") << bad;
  }
  EXPECT_EQ(numeroPorta("COM12"), 12);
  EXPECT_EQ(numeroPorta("COM65537"), 1);  // low 16 bits
}

TEST(Addresses, DottedIpv4AsTypedByUsers) {
  for (const char* ok : {"192.168.0.10", "10.1.1.250", "1.0.0.0", "10.00.0.1", "8.8.8.0000"})
    EXPECT_FALSE(ipInvalido(ok)) << ok;
  for (const char* bad :
       {"", "192.168.0", "192.168.0.1.2", "256.1.1.1", "0.1.1.1", "1.01.1.1", "1.1.1.01", "1.1.1.",
        "1..1.1", "a.b.c.d", "1.1.1.99999999999", "1.1.1.-1", "1000.1.1.1"})
    EXPECT_TRUE(ipInvalido(bad)) << bad;
}

TEST(Addresses, DottedSplit) {
  EXPECT_EQ(dividirPontos("192.168.0.10"), (std::array<std::string, 4>{"192", "168", "0", "10"}));
  EXPECT_EQ(dividirPontos("1.2.3.4.5"), (std::array<std::string, 4>{"1", "2", "3", "4.5"}));
  EXPECT_EQ(dividirPontos("1.2"), (std::array<std::string, 4>{"1", "2", "", ""}));
}
