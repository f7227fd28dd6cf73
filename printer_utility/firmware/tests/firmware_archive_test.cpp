#include "firmware_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "firmware_update.h"
#include "temporary_folder.h"
#include "write_zip.h"

namespace printer_utility::firmware {
namespace {

namespace fs = std::filesystem;

using zip_test::Entry;
using zip_test::writeZip;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below a folder, relative to it.
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(fs::relative(e.path(), folder).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

class FirmwareArchive : public testing::Test {
 protected:
  // A sandbox that holds the archive and the unpacking folder, so nothing may appear beside them.
  TemporaryFolder sandbox_;
  fs::path zip_ = sandbox_.path() / "firmware.zip";
};

TEST_F(FirmwareArchive, ListsAndUnpacksTheSet) {
  const std::string app(70000, 'A');  // larger than one read
  writeZip(zip_, {{"./", ""},
                  {"fw/", ""},
                  {"fw/app.elf", app},
                  {"version.ver", "1.2.3"},
                  {"boot/LOADER.ELF", "loader"},
                  {"fonts\\big.fnt", "font"}});

  const auto listing = listArchive(zip_);
  ASSERT_TRUE(listing);
  ASSERT_EQ(listing->entries.size(), 6u);
  EXPECT_TRUE(listing->entries[1].folder);
  EXPECT_EQ(listing->entries[2].name, "fw/app.elf");
  EXPECT_EQ(listing->entries[2].size, app.size());
  EXPECT_FALSE(listing->entries[2].folder);
  EXPECT_EQ(listing->totalSize, app.size() + 5 + 6 + 4);

  TemporaryFolder folder(sandbox_.path());
  const auto set = unpackFirmwareArchive(zip_, folder.path());
  ASSERT_TRUE(set);
  EXPECT_THAT(tree(folder.path()),
              testing::ElementsAre("boot", "boot/LOADER.ELF", "fonts", "fonts/big.fnt", "fw",
                                   "fw/app.elf", "version.ver"));
  EXPECT_EQ(readFile(folder.path() / "fw/app.elf"), app);
  EXPECT_EQ(readFile(folder.path() / "version.ver"), "1.2.3");
  EXPECT_EQ(
      set->localPaths,
      (std::vector<fs::path>{folder.path() / "fw/app.elf", folder.path() / "version.ver",
                             folder.path() / "boot/LOADER.ELF", folder.path() / "fonts/big.fnt"}));
  // Only lower-case ".elf" moves to the staging folder; upper case keeps its own name.
  EXPECT_THAT(set->remoteNames, testing::ElementsAre("flash/tmp/app.elf", "version.ver",
                                                     "boot/LOADER.ELF", "fonts/big.fnt"));
  EXPECT_EQ(set->totalSize, static_cast<int64_t>(listing->totalSize));

  const auto job = fileSetJob(*set);
  EXPECT_FALSE(job.singleImage);
  EXPECT_EQ(job.totalSize, set->totalSize);
  EXPECT_EQ(job.localPaths[0], (folder.path() / "fw/app.elf").string());
}

TEST_F(FirmwareArchive, EntriesLeavingTheFolderAreRefusedAndNothingIsWritten) {
  // The absolute name points into the sandbox, so the tree below would show it.
  const std::string absolute = (sandbox_.path() / "escaped.bin").string();
  const std::string names[] = {"../escaped.bin", "fw/../../escaped.bin", "..\\escaped.bin",
                               absolute,         "\\escaped.bin",        "C:/escaped.bin",
                               "c:escaped.bin",  "fw/C:escaped.bin"};
  for (const auto& name : names) {
    writeZip(zip_, {{"ok.bin", "fine"}, {name, "evil"}});
    const fs::path folder = sandbox_.path() / "unpack" / "inner";
    fs::create_directories(folder);
    std::string reason;
    EXPECT_FALSE(unpackFirmwareArchive(zip_, folder, &reason)) << name;
    EXPECT_THAT(reason, testing::HasSubstr("refused")) << name;
    // Nothing in the folder, nothing beside it.
    EXPECT_THAT(tree(sandbox_.path()),
                testing::ElementsAre("firmware.zip", "unpack", "unpack/inner"))
        << name;
    fs::remove_all(sandbox_.path() / "unpack");
  }
}

TEST_F(FirmwareArchive, SafeNamesAreKept) {
  EXPECT_EQ(safeRelativePath("a/./b..c/d.bin"), fs::path("a/b..c/d.bin"));
  EXPECT_EQ(safeRelativePath("fw\\x.elf"), fs::path("fw/x.elf"));
  EXPECT_EQ(safeRelativePath("./"), fs::path());
}

TEST_F(FirmwareArchive, UnusableArchivesFail) {
  TemporaryFolder folder(sandbox_.path());
  std::string reason;
  writeZip(zip_, {{"empty/", ""}});
  EXPECT_FALSE(unpackFirmwareArchive(zip_, folder.path(), &reason));
  EXPECT_THAT(reason, testing::HasSubstr("no file"));

  std::ofstream(zip_, std::ios::trunc) << "not a zip archive";
  EXPECT_FALSE(unpackFirmwareArchive(zip_, folder.path()));
  EXPECT_FALSE(listArchive(zip_));
  EXPECT_FALSE(unpackFirmwareArchive(sandbox_.path() / "missing.zip", folder.path()));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TemporaryFolderTest, PrivateFreshAndRemovedWithoutFollowingLinks) {
  TemporaryFolder outside;
  std::ofstream(outside.path() / "keep.txt") << "keep";
  fs::path path;
  {
    TemporaryFolder a, b;
    path = a.path();
    EXPECT_NE(a.path(), b.path());
    struct stat st {};
    ASSERT_EQ(stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directories(a.path() / "sub");
    std::ofstream(a.path() / "sub/file.bin") << "x";
    fs::create_directory_symlink(outside.path(), a.path() / "sub/link");
    fs::create_symlink(outside.path() / "keep.txt", a.path() / "file-link");
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(readFile(outside.path() / "keep.txt"), "keep");
}

}  // namespace
}  // namespace printer_utility::firmware
