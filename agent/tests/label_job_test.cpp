#include <gtest/gtest.h>

#include "label/label_job.h"

using namespace std::string_literals;

TEST(LabelJob, LinesOfArgumentOne) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},          {"A;B;", {"A", "B"}},     {"A;B", {"A", "B"}},
      {";A", {"", "A"}}, {"A;;B", {"A", "", "B"}}, {";", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(tavrino::label_lines(c.text), c.want) << c.text;
}

TEST(LabelJob, Frame) {
  const std::string head = "\x02L\r\n\x02m\r\nD11\r\nc0050\r\n"s;
  const std::string tail =
      "\x02"
      "E\r\n\x02"
      "f320\r\n?\r\n"s;
  struct Case {
    const char* lines;
    const char* temperature;
    const char* closing;
    std::string want;
  } cases[] = {
      {"", "", "", head + "\r\n" + "\r\n" + tail},
      {"A;B;", "H12", "Q0001", head + "H12\r\nA\r\nB\r\nQ0001\r\n" + tail},
      {"Pre\xC3\xA7o", "", "E", head + "\r\nPre\xE7o\r\nE\r\n" + tail},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavrino::label_job(c.lines, c.temperature, c.closing), c.want) << c.lines;
  }
}

TEST(LabelJob, PathFromHostAndShare) {
  EXPECT_EQ(tavrino::label_printer_path("balcao", "argox"), "\\\\balcao\\argox");
  EXPECT_EQ(tavrino::label_printer_path("argox", "balcao"), "\\\\argox\\balcao");
  for (auto [host, share] : std::vector<std::pair<const char*, const char*>>{{"", "argox"},
                                                                             {"balcao", ""},
                                                                             {"bal\\cao", "argox"},
                                                                             {"balcao", "ar/gox"},
                                                                             {".", "C:"},
                                                                             {"?", "x"},
                                                                             {"balcao", ".."}}) {
    EXPECT_THROW(tavrino::label_printer_path(host, share), tavrino::CommandFailure)
        << host << " " << share;
  }
}
