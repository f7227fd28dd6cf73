#include <gtest/gtest.h>

#include "platform/dynamic_library.h"

namespace {

#ifdef _WIN32
constexpr const char* kSystemLibrary = "kernel32.dll";
constexpr const char* kExported = "GetTickCount";
#else
constexpr const char* kSystemLibrary = "libc.so.6";
constexpr const char* kExported = "strlen";
#endif

TEST(DynamicLibrary, LoadsAndFindsExports) {
  platform::DynamicLibrary lib;
  ASSERT_TRUE(lib.open(kSystemLibrary)) << lib.error();
  EXPECT_NE(lib.symbol(kExported), nullptr);
  EXPECT_EQ(lib.symbol("NoSuchExportAnywhere"), nullptr);

  platform::DynamicLibrary moved = std::move(lib);
  EXPECT_FALSE(lib.is_open());
  EXPECT_NE(moved.symbol(kExported), nullptr);
  moved.close();
  EXPECT_EQ(moved.symbol(kExported), nullptr);
}

TEST(DynamicLibrary, MissingLibraryIsAnErrorNotACrash) {
  platform::DynamicLibrary lib;
  const std::string name = platform::DynamicLibrary::file_name("no-such-library-here");
  EXPECT_FALSE(lib.open(name));
  EXPECT_FALSE(lib.is_open());
  EXPECT_NE(lib.error().find("no-such-library-here"), std::string::npos) << lib.error();
}

}  // namespace
