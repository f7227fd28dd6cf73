#include <windows.h>

#include <random>
#include <stdexcept>
#include <string>

#include "../temporary_folder.h"

namespace printer_utility::firmware {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const fs::path& parent) {
  fs::path base = parent;
  if (base.empty()) {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary folder");
    base = temp;  // the user's own, not shared with other users
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (L"PrinterUtility-firmware-" + std::to_wstring(random()));
    // CreateDirectory fails on any existing name, folder or link alike: the folder is new.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TemporaryFolder::~TemporaryFolder() { removeFolder(path_); }

void removeFolder(const fs::path& folder) {
  if (folder.empty()) return;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A symbolic link or junction: remove the link, never what it points to.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      RemoveDirectoryW(folder.c_str());
    else
      DeleteFileW(folder.c_str());
    return;
  }
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((folder / L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const fs::path entry = folder / name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(entry.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        removeFolder(entry);
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveDirectoryW(entry.c_str());
      else
        DeleteFileW(entry.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace printer_utility::firmware
