// Where the program file, and with it every data file, is found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "test_support.h"
#include "tui/config.h"

namespace qth::testing {
namespace {

// "@" in a case stands for the fixture's temporary directory.
std::string expand(std::string s, const std::string& root) {
  // The search restarts at the front after every replacement, so root itself must hold no "@", or
  // the loop would never end. With root "/tmp/x", "@/none:@/b" becomes "/tmp/x/none:/tmp/x/b".
  for (std::string::size_type at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, root);
  return s;
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the mode changes. The mode needs its own chmod: a stream creates files without execute bits and
// subject to the umask.
void make_file(const std::string& path, mode_t mode) {
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), mode);
}

// @/a and @/b hold the program; @/plain holds a "qthcalc" without execute
// permission, @/dir a directory of that name; @/none and @/cwd hold nothing.
struct Tree {
  TempDir tmp;
  Tree() {
    for (const char* d : {"a", "b", "plain", "dir", "none", "cwd"})
      std::filesystem::create_directory(tmp.file(d));
    make_file(tmp.file("a/qthcalc"), 0755);
    make_file(tmp.file("b/qthcalc"), 0700);
    make_file(tmp.file("plain/qthcalc"), 0644);
    // A directory normally carries execute bits too, so a test of those bits alone would take this
    // one for the program.
    std::filesystem::create_directory(tmp.file("dir/qthcalc"));
  }
};

TEST(LocateProgramDir, SearchOrder) {
  struct Case {
    const char* name;
    const char* cwd;
    // An empty string is not the same as nullopt: it is a PATH that is set and has one empty
    // entry, which means the current directory.
    std::optional<const char*> path;  // nullopt: PATH not set
    const char* self_exe;
    const char* expected;
  };
  // The paths below give the order: the current directory, the PATH entries from left to right,
  // the directory part of self_exe, and at last an empty string. For "::@/none::@/a:" the empty
  // entries lead to @/cwd and @/none holds nothing, so the fourth name, @/a, is the result.
  const Case cases[] = {
      {"current directory first", "@/a", "@/b", "/opt/q/qthcalc", "@/a"},
      {"then PATH in order", "@/cwd", "@/none:@/b:@/a", "/opt/q/qthcalc", "@/b"},
      {"a directory named qthcalc does not count", "@/dir", "@/dir:@/a", "", "@/a"},
      {"a file without execute permission does not count", "@/plain", "@/plain:@/b", "", "@/b"},
      {"empty entries do not end the search", "@/cwd", "::@/none::@/a:", "", "@/a"},
      {"an empty entry is the current directory", "@/a", "", "", "@/a"},
      {"a relative entry starts at the current directory", "@", "none:b", "", "@/b"},
      {"trailing slashes are dropped", "@/cwd", "@/a//", "", "@/a"},
      {"not found: the running program's directory", "@/cwd", "@/none", "/opt/q/qthcalc", "/opt/q"},
      {"a program in the root directory", "@/cwd", std::nullopt, "/qthcalc", "/"},
      {"PATH not set", "@/cwd", std::nullopt, "/opt/q/qthcalc", "/opt/q"},
      {"nothing at all", "@/cwd", "@/none:@/plain", "", ""},
  };
  Tree tree;
  const std::string& root = tree.tmp.path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.path ? expand(*c.path, root) : std::string();
    // An unset PATH must arrive as a null pointer and an empty one as a pointer to "", since the
    // two are different inputs. self_exe goes in unexpanded; nothing here creates /opt/q, so its
    // directory is expected without a program file being there.
    EXPECT_EQ(locate_program_dir(expand(c.cwd, root), c.path ? path.c_str() : nullptr, c.self_exe),
              expand(c.expected, root));
  }
}

// A candidate counts only where no other user can put files into it: the
// searching user is 1000 with primary group 1000, the other user 2000.
TEST(LocateProgramDir, OnlyPlacesNoOtherUserCanChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  // The searching user is passed in while the process stays root. The verdict therefore has to
  // come from owner, group and mode, because root itself could open all of these files.
  constexpr DirUser kUser{1000, 1000};
  struct Owned {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  constexpr Owned kMine{1000, 1000, 0755};
  struct Case {
    const char* name;
    Owned dir, file;
    bool taken;
  };
  // Directory and file are judged separately, and one bad verdict is enough to refuse the place. A
  // group write bit matters only with a foreign group: 0775 passes with group 1000 and fails with
  // group 2000, while 0755 passes with either. The sticky bit does not help, because it stops
  // others from deleting files but not from adding them.
  const Case cases[] = {
      {"the user's own", kMine, kMine, true},
      {"root's", {0, 0, 0755}, {0, 0, 0755}, true},
      {"root's program in the user's directory", kMine, {0, 0, 0755}, true},
      {"another user's directory", {2000, 2000, 0755}, {0, 0, 0755}, false},
      {"another user's program", kMine, {2000, 2000, 0755}, false},
      {"a directory anyone may write", {1000, 1000, 0777}, kMine, false},
      {"a shared directory with the sticky bit", {0, 0, 01777}, {0, 0, 0755}, false},
      {"a program anyone may write", kMine, {1000, 1000, 0757}, false},
      {"group-writable, the user's primary group", {0, 1000, 0775}, {0, 1000, 0775}, true},
      {"a directory writable by another group", {1000, 2000, 0775}, kMine, false},
      {"a program writable by another group", kMine, {1000, 2000, 0775}, false},
      {"another group without its write bit", {1000, 2000, 0755}, {1000, 2000, 0755}, true},
  };
  TempDir tmp;
  // The directory gets its mode by chmod at the end, because creation applies the umask and could
  // not be relied on to yield 0777. A failed ASSERT in here leaves only the lambda, not the test
  // around it.
  auto make = [&](const std::string& dir, const Owned& d, const Owned& f) {
    std::filesystem::create_directory(dir);
    make_file(dir + "/qthcalc", f.mode);
    ASSERT_EQ(::chown((dir + "/qthcalc").c_str(), f.uid, f.gid), 0);
    ASSERT_EQ(::chown(dir.c_str(), d.uid, d.gid), 0);
    ::chmod((dir + "/qthcalc").c_str(), f.mode);
    ::chmod(dir.c_str(), d.mode);
  };
  // A place that always qualifies, so that a refused candidate shows as this directory and not as
  // an empty result.
  make(tmp.file("fallback"), kMine, kMine);
  std::filesystem::create_directory(tmp.file("empty"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as directory name and PATH entry, so it must be unique and contain
    // neither "/" nor ":".
    const std::string dir = tmp.file(c.name);
    make(dir, c.dir, c.file);
    const std::string path = dir + ":" + tmp.file("fallback");
    EXPECT_EQ(locate_program_dir(tmp.file("empty"), path.c_str(), "/opt/q/qthcalc", kUser),
              c.taken ? dir : tmp.file("fallback"))
        << "in PATH";
    EXPECT_EQ(locate_program_dir(dir, tmp.file("fallback").c_str(), "/opt/q/qthcalc", kUser),
              c.taken ? dir : tmp.file("fallback"))
        << "as the current directory";
    // Without a PATH a refused current directory leaves only the directory of the running program.
    EXPECT_EQ(locate_program_dir(dir, nullptr, "/opt/q/qthcalc", kUser), c.taken ? dir : "/opt/q")
        << "with nothing after it";
  }
}

// The program file is judged where its links end, its directory where the
// link lies.
TEST(LocateProgramDir, ALinkedProgramIsJudgedByItsFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  constexpr DirUser kUser{1000, 1000};
  TempDir tmp;
  for (const char* d : {"shared", "mine", "theirs", "fallback"})
    std::filesystem::create_directory(tmp.file(d));
  ::chmod(tmp.file("shared").c_str(), 01777);
  make_file(tmp.file("shared/qthcalc"), 0755);  // root's
  make_file(tmp.file("shared/planted"), 0755);
  ASSERT_EQ(::chown(tmp.file("shared/planted").c_str(), 2000, 2000), 0);
  make_file(tmp.file("fallback/qthcalc"), 0755);
  // The directories belong to the searching user in both cases, so only the file behind the link
  // can make the difference.
  for (const char* d : {"mine", "theirs"}) ASSERT_EQ(::chown(tmp.file(d).c_str(), 1000, 1000), 0);
  std::filesystem::create_symlink(tmp.file("shared/qthcalc"), tmp.file("mine/qthcalc"));
  std::filesystem::create_symlink(tmp.file("shared/planted"), tmp.file("theirs/qthcalc"));
  for (const auto& [dir, taken] : {std::pair{"mine", true}, std::pair{"theirs", false}}) {
    SCOPED_TRACE(dir);
    const std::string path = tmp.file(dir) + ":" + tmp.file("fallback");
    // The current directory "shared" holds root's program too but is refused, as anyone may write
    // there. "mine" is still taken although its link leads into "shared": the directory of the
    // target does not count, and the result names the link's directory. "theirs" ends in a file of
    // user 2000, so the search moves on to "fallback".
    EXPECT_EQ(locate_program_dir(tmp.file("shared"), path.c_str(), "", kUser),
              tmp.file(taken ? dir : "fallback"));
  }
}

TEST(DataPath, BesideTheProgramFile) {
  TestConsole con;
  App a(con);
  // Without a program directory the result is empty, not "/relais.dat" or a name relative to the
  // current directory.
  EXPECT_EQ(data_path(a, "relais", "dat"), "");
  a.program_dir = "/opt/q";
  EXPECT_EQ(data_path(a, "relais", "dat"), "/opt/q/relais.dat");
  EXPECT_EQ(data_path(a, "qthcalc", "cfg"), "/opt/q/qthcalc.cfg");
}

}  // namespace
}  // namespace qth::testing
