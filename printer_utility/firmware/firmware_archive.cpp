#include "firmware_archive.h"

#include "firmware_update.h"

#include <zip.h>

#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

namespace printer_utility::firmware {

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

fs::path fromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const fs::path& path) {
  const std::u8string u8 = path.generic_u8string();
  return std::string(u8.begin(), u8.end());
}

Zip openZip(const fs::path& path, std::string* reason) {
  int error = 0;
  const std::u8string name = path.u8string();  // libzip takes UTF-8 names on every system
  zip_t* z =
      zip_open(reinterpret_cast<const char*>(name.c_str()), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    if (reason) *reason = toUtf8(path) + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
  }
  return Zip(z);
}

std::optional<ArchiveEntry> readEntry(zip_t* z, zip_uint64_t index) {
  zip_stat_t st;
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) return std::nullopt;
  ArchiveEntry entry;
  entry.name = st.name;
  entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(z, index, 0, &opsys, &attributes);
  // A folder entry ends with "/" or carries the folder attribute (10 hexadecimal) of the DOS
  // attributes that archivers store in the low byte.
  const bool unixFolder = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0040000;
  const char last = entry.name.empty() ? '\0' : entry.name.back();
  entry.folder = last == '/' || last == '\\' || (attributes & 0x10) != 0 || unixFolder;
  return entry;
}

// Every entry in archive order (the position is the entry's index).
std::optional<std::vector<ArchiveEntry>> readEntries(zip_t* z, std::string* reason) {
  std::vector<ArchiveEntry> out;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto entry = readEntry(z, static_cast<zip_uint64_t>(i));
    if (!entry) {
      if (reason) *reason = zip_strerror(z);
      return std::nullopt;
    }
    out.push_back(std::move(*entry));
  }
  return out;
}

bool extract(zip_t* z, zip_uint64_t index, const ArchiveEntry& entry, const fs::path& target,
             std::string* reason) {
  std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(z, index, 0));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!in || !out) {
    if (reason) *reason = "cannot unpack " + entry.name;
    return false;
  }
  char buffer[64 * 1024];
  uint64_t written = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    if (n < 0) {  // damaged data or a wrong checksum
      if (reason) *reason = entry.name + ": " + zip_strerror(z);
      return false;
    }
    if (n == 0) break;
    out.write(buffer, n);
    written += static_cast<uint64_t>(n);
  }
  out.close();
  if (!out || written != entry.size) {
    if (reason) *reason = "cannot write " + toUtf8(target);
    return false;
  }
  return true;
}

}  // namespace

std::optional<ArchiveListing> listArchive(const fs::path& zip, std::string* reason) {
  const Zip z = openZip(zip, reason);
  if (!z) return std::nullopt;
  auto entries = readEntries(z.get(), reason);
  if (!entries) return std::nullopt;
  ArchiveListing listing;
  listing.entries = std::move(*entries);
  for (const auto& e : listing.entries)
    if (!e.folder) listing.totalSize += e.size;
  return listing;
}

std::optional<fs::path> safeRelativePath(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (!text.empty() && text.front() == '/') return std::nullopt;
  if (text.size() >= 2 && text[1] == ':') return std::nullopt;  // C:, c:file
  fs::path out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t slash = std::min(text.find('/', start), text.size());
    const std::string part = text.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    // A drive letter further in ("fw/C:x") would make Windows start the path again on that drive.
    if (part == ".." || part.find(':') != std::string::npos) return std::nullopt;
    out /= fromUtf8(part);
  }
  return out;
}

std::optional<FileSet> unpackFirmwareArchive(const fs::path& zip, const fs::path& folder,
                                             std::string* reason) {
  const Zip z = openZip(zip, reason);
  if (!z) return std::nullopt;

  // Every name is checked before anything is written.
  struct Planned {
    zip_uint64_t index;
    ArchiveEntry entry;
    fs::path relative;
  };
  std::vector<Planned> files;
  const auto entries = readEntries(z.get(), reason);
  if (!entries) return std::nullopt;
  for (size_t i = 0; i < entries->size(); ++i) {
    const ArchiveEntry& entry = (*entries)[i];
    const auto relative = safeRelativePath(entry.name);
    if (!relative) {
      if (reason) *reason = "entry outside the folder refused: " + entry.name;
      return std::nullopt;
    }
    if (entry.folder) continue;
    if (relative->empty()) {
      if (reason) *reason = "entry without a file name: " + entry.name;
      return std::nullopt;
    }
    files.push_back({i, entry, *relative});
  }
  if (files.empty()) {
    if (reason) *reason = "the archive holds no file";
    return std::nullopt;
  }

  FileSet set;
  for (const auto& f : files) {
    const fs::path target = folder / f.relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec || !extract(z.get(), f.index, f.entry, target, reason)) {
      if (ec && reason) *reason = "cannot create " + toUtf8(target.parent_path());
      return std::nullopt;
    }
    std::string remote = toUtf8(f.relative);
    // Boot images go to the printer's staging folder under their own file name.
    if (remote.find(".elf") != std::string::npos)
      remote = "flash/tmp/" + toUtf8(f.relative.filename());
    set.localPaths.push_back(target);
    set.remoteNames.push_back(std::move(remote));
  }

  std::error_code ec;
  uint64_t total = 0;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += it->file_size(ec);
  if (ec || total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    if (reason) *reason = "the file set is too large";
    return std::nullopt;
  }
  set.totalSize = static_cast<int64_t>(total);
  return set;
}

FirmwareJob fileSetJob(const FileSet& set) {
  FirmwareJob job;
  job.singleImage = false;
  job.totalSize = static_cast<int>(set.totalSize);
  for (const auto& p : set.localPaths) job.localPaths.push_back(toUtf8(p.lexically_normal()));
  job.remoteNames = set.remoteNames;
  return job;
}

}  // namespace printer_utility::firmware
