// Writing through a temporary file: the old file survives every failure.
#include <cstring>
#include <filesystem>

#include "core/model/safefile.h"
#include "core_test_support.h"

namespace {

using coretest::ReadBytes;
using coretest::ScratchDir;
using coretest::WriteBytes;

int EntriesIn(const std::filesystem::path &dir) {
  int n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

bool WriteText(std::FILE *file, const char *text) {
  return std::fputs(text, file) >= 0;
}

TEST(SafeFile, ReplacesTheFileOnlyWhenEverythingWasWritten) {
  ScratchDir dir;
  const std::string path = dir.file("PIC.PCX");
  WriteBytes(path, {1, 2, 3});

  // The writer reports a failure halfway: old contents stay, no leftovers.
  EXPECT_FALSE(WriteFileSafely(path.c_str(), [](std::FILE *f) {
    WriteText(f, "half");
    return false;
  }));
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntriesIn(dir.path()), 1);

  EXPECT_TRUE(WriteFileSafely(path.c_str(), [](std::FILE *f) { return WriteText(f, "new"); }));
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

TEST(SafeFile, CreatesANewFileAndKeepsPermissionsOfAnOldOne) {
  ScratchDir dir;
  const std::string path = dir.file("NEW.EPS");
  EXPECT_TRUE(WriteFileSafely(
      path.c_str(), [](std::FILE *f) { return WriteText(f, "%!PS\n"); }, true));
  EXPECT_EQ(ReadBytes(path).size(), 5u);

  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(WriteFileSafely(path.c_str(), [](std::FILE *f) { return WriteText(f, "x"); }));
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write-protected file is refused as it would be when opened for writing,
// not replaced through the rename.
TEST(SafeFile, LeavesAWriteProtectedFileAlone) {
  ScratchDir dir;
  const std::string path = dir.file("KEEP.PRM");
  WriteBytes(path, {1, 2, 3});
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (std::FILE *probe = std::fopen(path.c_str(), "ab")) {
    std::fclose(probe);
    GTEST_SKIP() << "this user may write into a write-protected file";
  }
  EXPECT_FALSE(WriteFileSafely(path.c_str(), [](std::FILE *f) { return WriteText(f, "new"); }));
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

// Saving through a symbolic link writes the file it points to; the link stays.
TEST(SafeFile, WritesThroughASymbolicLink) {
  ScratchDir dir;
  const std::string real = dir.file("REAL.PRM");
  const std::string link = dir.file("LINK.PRM");
  WriteBytes(real, {1, 2, 3});
  std::filesystem::create_symlink("REAL.PRM", link);
  EXPECT_TRUE(WriteFileSafely(link.c_str(), [](std::FILE *f) { return WriteText(f, "new"); }));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(EntriesIn(dir.path()), 2);
}

// A link to a file that does not exist yet: the file is created where the
// link points (also through a chain of links), and the links stay.
TEST(SafeFile, CreatesTheTargetOfADanglingLink) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  const std::string link = dir.file("LINK.PRM"), middle = dir.file("MIDDLE.PRM");
  std::filesystem::create_symlink("MIDDLE.PRM", link);
  std::filesystem::create_symlink("sub/NEW.PRM", middle);
  EXPECT_TRUE(WriteFileSafely(link.c_str(), [](std::FILE *f) { return WriteText(f, "new"); }));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(middle));
  EXPECT_EQ(ReadBytes(dir.file("sub/NEW.PRM")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(EntriesIn(dir.file("sub")), 1);

  // A loop of links names no file: nothing is written.
  const std::string loop = dir.file("LOOP.PRM");
  std::filesystem::create_symlink("LOOP.PRM", loop);
  EXPECT_FALSE(WriteFileSafely(loop.c_str(), [](std::FILE *f) { return WriteText(f, "x"); }));
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

TEST(SafeFile, RefusesPathsThatCannotBeAFile) {
  ScratchDir dir;
  auto writer = [](std::FILE *f) { return WriteText(f, "x"); };
  EXPECT_FALSE(WriteFileSafely("", writer));
  EXPECT_FALSE(WriteFileSafely(dir.path().c_str(), writer));
  EXPECT_FALSE(WriteFileSafely(dir.file("missing/A.PRM").c_str(), writer));
  EXPECT_EQ(EntriesIn(dir.path()), 0);
}

} // namespace
