#include <gtest/gtest.h>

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

TEST(RequestValues, TargetPath) {
  struct Case {
    const char* target;
    const char* want;
  } cases[] = {
      {"/velmor?a=1", "/velmor"}, {"/velm%6Fr?a=%3F", "/velmor"},         {"/velmor", "/velmor"},
      {"/a+b%2", "/a+b%2"},       {"/velmor?a=http://x/?p=1", "/velmor"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tavrino::target_path(c.target), c.want) << c.target;
}
