// Writes a zip archive for the tests: entries in order, names ending in "/" as folder entries.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

namespace printer_utility::firmware::zip_test {

struct Entry {
  std::string name;
  std::string content;  // ignored for folder entries (names ending in "/")
};

inline void writeZip(const std::filesystem::path& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    if (e.name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8), 0) << e.name;
      continue;
    }
    zip_source_t* s = zip_source_buffer(z, e.content.data(), e.content.size(), 0);
    ASSERT_GE(zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << e.name;
  }
  ASSERT_EQ(zip_close(z), 0);
}

}  // namespace printer_utility::firmware::zip_test
