#include <gtest/gtest.h>

#include "server/http_connection.h"
#include "server/request_values.h"

using tavrino::RequestValues;

TEST(RequestValues, TargetAndBodyByPosition) {
  struct Case {
    const char* target;
    const char* content_type;
    const char* body;
    RequestValues want;
  } cases[] = {
      {"/velmor", "", "", {}},
      {"/velmor?", "", "", {}},
      {"/velmor?cmd=ping", "", "", {"ping"}},
      {"/velmor?b=ping&a=x", "", "", {"ping", "x"}},
      {"/velmor?ping", "", "", {""}},      // no "=": empty value, position kept
      {"/velmor?x=a=b", "", "", {"a=b"}},  // everything after the first "="
      {"/velmor?a=1&", "", "", {"1"}},     // trailing "&" adds nothing
      {"/velmor?a=1&&b=2", "", "", {"1", "", "2"}},
      {"/velmor?&a=1", "", "", {"", "1"}},
      {"/velmor?a=x+y%20z", "", "", {"x y z"}},
      {"/velmor?a=%2B%26%3D", "", "", {"+&="}},
      {"/velmor?a=100%&b=%zz%4", "", "", {"100%", "%zz%4"}},  // bad escapes stay
      {"/velmor?a=%E7%E3o", "", "", {"\xC3\xA7\xC3\xA3o"}},   // one character per byte
      {"/velmor?a=%80", "", "", {"\xC2\x80"}},
      // form body first, then the query
      {"/velmor?c=3", "application/x-www-form-urlencoded", "a=1&b=2", {"1", "2", "3"}},
      {"/velmor?c=3", "application/x-www-form-urlencoded", "a=1&", {"1", "3"}},
      {"/velmor?&c=3", "application/x-www-form-urlencoded", "a=1", {"1", "", "3"}},
      {"/velmor", "application/x-www-form-urlencoded; charset=UTF-8", "a=%C3%A7", {"\xC3\xA7"}},
      {"/velmor",
       "application/x-www-form-urlencoded; charset=windows-1252",
       "a=%80",
       {"\xE2\x82\xAC"}},
      {"/velmor?a=1", "text/plain", "b=2", {"1"}},  // not a form: body ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavrino::request_values(c.target, c.content_type, c.body), c.want)
        << c.target << " | " << c.content_type << " | " << c.body;
  }
}

TEST(RequestValues, MissingPositionsReadEmpty) {
  const RequestValues v = {"imprimir", "VORTEK"};
  EXPECT_EQ(tavrino::value_at(v, 1), "VORTEK");
  EXPECT_EQ(tavrino::value_at(v, 2), "");
  EXPECT_EQ(tavrino::value_at({}, 0), "");
}

TEST(RequestValues, CharsetParameter) {
  EXPECT_EQ(tavrino::content_type_charset("application/x-www-form-urlencoded; Charset=\"UTF-8\""),
            "utf-8");
  EXPECT_EQ(tavrino::content_type_charset("application/x-www-form-urlencoded"), "");
  EXPECT_TRUE(tavrino::is_form_content_type("Application/X-WWW-Form-Urlencoded ; charset=x"));
  EXPECT_FALSE(tavrino::is_form_content_type("multipart/form-data; boundary=x"));
}

TEST(RequestLine, SecondQuestionMarkIsEscaped) {
  struct Case {
    const char* line;
    const char* want;
  } cases[] = {
      {"GET /velmor?a=1 HTTP/1.1\r\n", "GET /velmor?a=1 HTTP/1.1\r\n"},
      {"GET /velmor?a=http://x/?p=1?q HTTP/1.1\r\n",
       "GET /velmor?a=http://x/%3Fp=1%3Fq HTTP/1.1\r\n"},
      {"GET /velmor HTTP/1.1\r\n", "GET /velmor HTTP/1.1\r\n"},
      {"POST /velmor?? HTTP/1.0\n", "POST /velmor?%3F HTTP/1.0\n"},
      {"garbage\r\n", "garbage\r\n"},
      {"", ""},
      // methods the library does not know are every other method, like OPTIONS
      {"PROPFIND /velmor?a=1?b HTTP/1.1\r\n", "OPTIONS /velmor?a=1%3Fb HTTP/1.1\r\n"},
      {"get /velmor HTTP/1.1\r\n", "OPTIONS /velmor HTTP/1.1\r\n"},
      {"TRACE /velmor HTTP/1.1\r\n", "TRACE /velmor HTTP/1.1\r\n"},
      {"G(T /velmor HTTP/1.1\r\n", "G(T /velmor HTTP/1.1\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(tavrino::mend_request_line(c.line), c.want) << c.line;
}

TEST(RequestLine, LongQueryIsSetAside) {
  struct Case {
    std::string line;
    size_t limit;
    std::string want_line;
    std::optional<std::string> want_query;
  } cases[] = {
      {"GET /velmor?a=1 HTTP/1.1\r\n", 100, "GET /velmor?a=1 HTTP/1.1\r\n", std::nullopt},
      {"GET /velmor?a=1&b=2 HTTP/1.1\r\n", 10, "GET /velmor? HTTP/1.1\r\n", "a=1&b=2"},
      {"GET /velmor/long/path HTTP/1.1\r\n", 10, "GET /velmor/long/path HTTP/1.1\r\n",
       std::nullopt},
      {"GET /velmor?" + std::string(20000, 'x') + " HTTP/1.1\r\n", 4096,
       "GET /velmor? HTTP/1.1\r\n", std::string(20000, 'x')},
  };
  for (auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(tavrino::set_aside_long_query(line, c.limit), c.want_query) << c.line.substr(0, 40);
    EXPECT_EQ(line, c.want_line);
  }
}
