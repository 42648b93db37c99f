// The buffered raw reader: positions, seeks and reads across buffer edges,
// and why a file cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/read_file.h"
#include "fifo_guard.h"
#include "test_support.h"

namespace qth::testing {
namespace {

// 200,000 bytes, each telling its offset modulo 251, spanning several buffers.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

TEST(ReadFile, ReadsSeeksAndEndsLikeTheFile) {
  TempDir dir;
  const std::string data = pattern(200000);
  std::ofstream(dir.file("f"), std::ios::binary) << data;

  ReadFile f;
  ASSERT_TRUE(f.open(dir.file("f")));
  EXPECT_EQ(f.size(), data.size());

  struct Step {
    std::uint64_t seek;  // where to go first
    std::size_t n;       // bytes to read
  };
  // Small reads inside and across buffer edges, seeks back into the buffer
  // and far away, a read larger than the buffer, and one past the end.
  const Step steps[] = {{0, 75},      {75, 65461},     {65536, 10},    {65530, 20},  {10, 5},
                        {150000, 75}, {70000, 100000}, {65536, 70000}, {199990, 50}, {0, 200000}};
  for (const auto& s : steps) {
    SCOPED_TRACE("seek " + std::to_string(s.seek) + " read " + std::to_string(s.n));
    f.seek(s.seek);
    EXPECT_EQ(f.tell(), s.seek);
    std::string got(s.n, 'x');
    const std::size_t n = f.read(got.data(), s.n);
    const std::size_t want = std::min<std::size_t>(s.n, data.size() - s.seek);
    ASSERT_EQ(n, want);
    EXPECT_EQ(got.substr(0, n), data.substr(s.seek, n));
    EXPECT_EQ(f.tell(), s.seek + n);
    EXPECT_EQ(f.at_end(), s.seek + n == data.size());
  }
  f.seek(199999);
  EXPECT_EQ(f.get(), static_cast<unsigned char>(data[199999]));
  EXPECT_EQ(f.get(), -1);
  EXPECT_TRUE(f.at_end());
}

TEST(ReadFile, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  ReadFile f;
  EXPECT_FALSE(f.open(dir.file("missing")));
  EXPECT_FALSE(f.open(dir.path));  // a directory
  EXPECT_FALSE(f.is_open());
  EXPECT_TRUE(f.at_end());
}

// A FIFO would block a plain open() until some writer came along; it and any
// other special file counts as a file that cannot be opened.
TEST(ReadFile, RefusesSpecialFilesWithoutWaiting) {
  TempDir dir;
  FifoGuard fifo(dir.file("fifo"));
  ASSERT_TRUE(fifo.made());
  std::filesystem::create_symlink("fifo", dir.file("link-to-fifo"));
  std::filesystem::create_symlink("/dev/null", dir.file("link-to-device"));
  for (const char* name : {"fifo", "link-to-fifo", "link-to-device"}) {
    SCOPED_TRACE(name);
    ReadFile f;
    EXPECT_FALSE(f.open(dir.file(name)));
    EXPECT_FALSE(f.is_open());
  }
  EXPECT_FALSE(fifo.had_to_release()) << "open() waited for a writer";
}

// The failure names its cause, each one as the system gives it.
TEST(ReadFile, TellsWhyAFileCannotBeOpened) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  std::ofstream(dir.file("locked")) << "x";
  ::chmod(dir.file("locked").c_str(), 0);
  std::filesystem::create_symlink("nowhere", dir.file("dangling"));
  FifoGuard fifo(dir.file("fifo"));
  ASSERT_TRUE(fifo.made());
  struct Case {
    const char* name;
    std::string path;
    FileFault fault;
    bool root_reads_it = false;
  };
  const Case cases[] = {
      {"a regular file", dir.file("plain"), FileFault::kNone},
      {"missing", dir.file("missing"), FileFault::kMissing},
      {"a dangling link", dir.file("dangling"), FileFault::kMissing},
      {"below a regular file", dir.file("plain") + "/x", FileFault::kMissing},
      {"no name", "", FileFault::kMissing},
      {"a directory", dir.path, FileFault::kNotRegular},
      {"a FIFO", dir.file("fifo"), FileFault::kNotRegular},
      {"a device", "/dev/null", FileFault::kNotRegular},
      {"no read permission", dir.file("locked"), FileFault::kNoPermission, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root_reads_it && ::geteuid() == 0) continue;
    ReadFile f;
    const FileStatus opened = f.open(c.path);
    EXPECT_EQ(opened.fault, c.fault);
    EXPECT_EQ(static_cast<bool>(opened), c.fault == FileFault::kNone);
    EXPECT_EQ(f.is_open(), c.fault == FileFault::kNone);
    EXPECT_EQ(f.status().fault, c.fault);
  }
  EXPECT_FALSE(fifo.had_to_release()) << "open() waited for a writer";
}

// The kernel refuses to read this process's memory at offset 0: a regular
// file that opens and then fails to read. The failure stays in status() for
// every way of reading, and the next open starts afresh.
TEST(ReadFile, KeepsAReadErrorUntilTheNextOpen) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  struct Way {
    const char* name;
    std::size_t (*read)(ReadFile& f);
  };
  const Way ways[] = {
      {"get", [](ReadFile& f) { return f.get() < 0 ? std::size_t{0} : std::size_t{1}; }},
      {"a small read through the buffer",
       [](ReadFile& f) {
         char buf[10];
         return f.read(buf, sizeof buf);
       }},
      {"a large read past the buffer",
       [](ReadFile& f) {
         std::string buf(200000, '\0');
         return f.read(buf.data(), buf.size());
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    ReadFile f;
    ASSERT_TRUE(f.open("/proc/self/mem"));
    EXPECT_TRUE(f.status());
    EXPECT_EQ(w.read(f), 0u);
    EXPECT_EQ(f.status().fault, FileFault::kReadError);
    EXPECT_EQ(f.status().error, EIO);
    ASSERT_TRUE(f.open(dir.file("plain")));
    EXPECT_EQ(f.get(), 'x');
    EXPECT_TRUE(f.status());
  }
}

}  // namespace
}  // namespace qth::testing
