// What the reading thread does with the readers' texts: separators, publishing, decimals, and
// the price digits it sends.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "library.h"
#include "untLeBal.h"

namespace weighlib {
namespace {

struct Published {
  std::vector<double> values = std::vector<double>(kPublishedCount, 7.0);  // 7.0: untouched
  std::atomic<int> decimals{5};
};

int publish(const std::vector<std::string>& texts, char separator, Published& out) {
  const char* t[kPublishedCount];
  for (int i = 0; i < kPublishedCount; ++i) t[i] = texts[i].c_str();
  return publish_texts(
      t, separator, [&](int i, double v) { out.values[i] = v; }, out.decimals);
}

TEST(PublishTexts, RegionalSeparatorAndDecimals) {
  struct Case {
    char separator;
    const char* net_from_reader;
    double value;
    int decimals;
  } cases[] = {
      {',', "-0012.34", -12.34, 2},
      {',', "-0012,34", -12.34, 2},
      {'.', "0012,345", 12.345, 3},
      {'.', "00001234", 1234, 0},
      {',', "00,01234", 0.01234, 5},
      {',', "001,23", 1.23, 2},  // the price-computing scale's six-character weight
  };
  for (const auto& c : cases) {
    char gross[9] = "00001,00", tare[9] = "0000.000", net[9] = {};
    std::strncpy(net, c.net_from_reader, 8);
    align_separators(gross, tare, net, c.separator);
    EXPECT_EQ(std::strchr(net, c.separator == ',' ? '.' : ','), nullptr) << c.net_from_reader;
    Published out;
    ASSERT_EQ(publish({gross, tare, net, "", "", "", ""}, c.separator, out), -1)
        << c.net_from_reader;
    EXPECT_DOUBLE_EQ(out.values[kNet], c.value) << c.net_from_reader;
    EXPECT_DOUBLE_EQ(out.values[kGross], 1.0);
    EXPECT_DOUBLE_EQ(out.values[kTare], 0.0);
    EXPECT_EQ(out.decimals, c.decimals) << c.net_from_reader;
    EXPECT_EQ(out.values[kAux1], kNoValue);
    EXPECT_EQ(out.values[kTotal], kNoValue);
  }
}

TEST(PublishTexts, WeightOnlyScalePublishesNoTareOrNet) {
  Published out;
  ASSERT_EQ(publish({"00012.34", "", "", "", "", "", ""}, '.', out), -1);
  EXPECT_DOUBLE_EQ(out.values[kGross], 12.34);
  EXPECT_EQ(out.values[kTare], kNoValue);
  EXPECT_EQ(out.values[kNet], kNoValue);
  EXPECT_EQ(out.decimals, 5) << "an empty net keeps the decimals";
}

TEST(PublishTexts, StopsAtATextThatDoesNotConvert) {
  Published out;
  EXPECT_EQ(publish({"00001.00", "00,12.30", "00002.00", "", "", "", ""}, '.', out), kTare);
  EXPECT_DOUBLE_EQ(out.values[kGross], 1.0);
  EXPECT_EQ(out.values[kTare], 7.0);
  EXPECT_EQ(out.values[kNet], 7.0);
  EXPECT_EQ(out.decimals, 5);
}

TEST(RegionalToDouble, StrictConversion) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    double value;
  } cases[] = {
      {"  12,5", ',', true, 12.5}, {"-0012.34", '.', true, -12.34},
      {"1e3", '.', true, 1000},    {",5", ',', true, 0.5},
      {"12,5", '.', false, 0},     {"12.5x", '.', false, 0},
      {"", '.', false, 0},         {"-", '.', false, 0},
      {"0-12", '.', false, 0},     {"     0.0", '.', true, 0},
      {"12 ", '.', true, 12},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(regional_to_double(c.text, c.separator, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// The host's wait for the first reading ends even when no cycle ever finishes.
TEST(FirstReading, WaitEndsWithTheThreadOrTheTimeLimit) {
  TLeBalanca never_started(4, 1, 9600, system_clock(), '.');
  EXPECT_EQ(never_started.wait_status(std::chrono::milliseconds(50)), 0) << "time limit";

  TLeBalanca without_port(4, 1, 9600, system_clock(), '.');
  without_port.start();  // no port behind the handle: the thread ends at once
  EXPECT_EQ(without_port.wait_status(std::chrono::minutes(5)), 0) << "thread ended";
  EXPECT_TRUE(without_port.ended());
}

TEST(PriceDigits, SixDigitsWithoutSeparator) {
  struct Case {
    double price;
    const char* digits;
  } cases[] = {{12.5, "001250"},  {9999.99, "999999"}, {0, "000000"},
               {0.005, "000001"}, {1.234, "000123"},   {100, "010000"}};
  for (const auto& c : cases) EXPECT_EQ(price_digits(c.price), c.digits) << c.price;
}

}  // namespace
}  // namespace weighlib
