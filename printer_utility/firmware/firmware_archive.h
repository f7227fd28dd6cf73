// Firmware file sets (VT-7300 LX): a zip archive unpacked into a private temporary folder, then
// sent file by file under names derived from the archive's entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printer_utility::firmware {

struct ArchiveEntry {
  std::string name;   // as stored, UTF-8
  uint64_t size = 0;  // uncompressed
  bool folder = false;
};

struct ArchiveListing {
  std::vector<ArchiveEntry> entries;
  uint64_t totalSize = 0;  // files only
};

// The entries of a zip archive; nullopt (and the reason) when it cannot be read.
std::optional<ArchiveListing> listArchive(const std::filesystem::path& zip,
                                          std::string* reason = nullptr);

// The entry name as a path relative to the unpacking folder ("\" taken as "/"), or nullopt when
// it would leave the folder: absolute, with a drive letter (or any ':'), or climbing with "..". A name without
// any part ("", "./") gives the empty path.
std::optional<std::filesystem::path> safeRelativePath(std::string_view entryName);

// A file set on disk, in archive order, ready for sending.
struct FileSet {
  std::vector<std::filesystem::path> localPaths;
  std::vector<std::string> remoteNames;  // "/"-separated; ".elf" names as "flash/tmp/<file>"
  int64_t totalSize = 0;                 // every file below the folder
};

// Unpacks every file entry of the archive below folder and derives the remote names. Nothing is
// written when an entry name is unsafe. nullopt (the update then reports "Execution error") when
// the archive cannot be read, an entry is unsafe or cannot be written, no file is in it, or the
// set is larger than the printer's transfer can announce (2 GiB).
std::optional<FileSet> unpackFirmwareArchive(const std::filesystem::path& zip,
                                             const std::filesystem::path& folder,
                                             std::string* reason = nullptr);

// The worker's job for a file set: paths and names as UTF-8 text, which the window converts to the
// driver's code page.
struct FirmwareJob;
FirmwareJob fileSetJob(const FileSet& set);

}  // namespace printer_utility::firmware
