#include "HandOver.h"

#include <fstream>
#include <system_error>

#include "platform/cp1252.h"

namespace j74 {

namespace fs = std::filesystem;

namespace {

bool is_blank(std::string_view s) {
  for (unsigned char c : s) {
    if (c > ' ') return false;
  }
  return true;
}

fs::path path_from_cp1252(const std::string& cp1252) {
  const std::string utf8 = platform::cp1252_to_utf8(cp1252);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool write_file(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return !out.fail();
}

}  // namespace

fs::path handover_path(std::string_view folder_cp1252, const char* name,
                       const fs::path& executable_folder) {
  if (is_blank(folder_cp1252)) return executable_folder / name;
  std::string folder(folder_cp1252);
  // Hosts write folders the Windows way; where "/" separates, a "\" does the same job.
  if constexpr (fs::path::preferred_separator == '/') {
    for (char& c : folder) {
      if (c == '\\') c = '/';
    }
  }
  const char last = folder.back();
  if (last != '\\' && last != '/')
    folder.push_back(static_cast<char>(fs::path::preferred_separator));
  return path_from_cp1252(folder + name);
}

FilesResult write_handover_files(std::string_view folder_cp1252, std::string_view text,
                                 const fs::path& executable_folder) {
  try {
    const fs::path peso = handover_path(folder_cp1252, "PESO.TXT", executable_folder);
    const fs::path ok = handover_path(folder_cp1252, "OK.TXT", executable_folder);
    std::error_code ec;
    const auto ok_status = fs::status(ok, ec);
    if (fs::exists(ok_status)) return FilesResult::Pending;
    if (ec && ec != std::errc::no_such_file_or_directory) return FilesResult::Failed;

    std::string line(text);
    line.append("\r\n");
    if (!write_file(peso, line)) return FilesResult::Failed;
    if (!write_file(ok, {})) return FilesResult::Failed;
    return FilesResult::Written;
  } catch (...) {
    return FilesResult::Failed;
  }
}

}  // namespace j74
