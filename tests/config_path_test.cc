// Where the program file, and with it every data file, is found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "tui/config.h"

namespace qth::testing {
namespace {

// "@" in a case stands for the fixture's temporary directory.
std::string expand(std::string s, const std::string& root) {
  // Each pass searches from the start again, so root must not hold an "@" itself, or the loop
  // would never end.
  for (std::string::size_type at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, root);
  return s;
}

void make_file(const std::string& path, mode_t mode) {
  // The temporary stream is closed at the end of this statement, so the content is written before
  // the mode is set; the explicit chmod makes the mode independent of the umask.
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), mode);
}

// @/real/qthcalc stands for the running program; @/a and @/b hold links to
// it (relative and absolute), @/copy a copy and @/script a start script of
// that name, @/dir a directory of that name; @/none and @/cwd hold nothing.
struct Tree {
  TempDir tmp;
  RunningProgram self;
  Tree() {
    for (const char* d : {"real", "a", "b", "copy", "script", "dir", "none", "cwd"})
      std::filesystem::create_directory(tmp.file(d));
    make_file(tmp.file("real/qthcalc"), 0755);
    // Name, content and mode equal those of real/qthcalc, so only the file's identity tells the
    // two apart.
    make_file(tmp.file("copy/qthcalc"), 0755);
    make_file(tmp.file("script/qthcalc"), 0755);
    std::filesystem::create_symlink("../real/qthcalc", tmp.file("a/qthcalc"));
    std::filesystem::create_symlink(tmp.file("real/qthcalc"), tmp.file("b/qthcalc"));
    std::filesystem::create_directory(tmp.file("dir/qthcalc"));
    self = program_at(tmp.file("real/qthcalc"));
  }
};

TEST(LocateProgramDir, SearchOrder) {
  struct Case {
    const char* name;
    const char* cwd;
    std::optional<const char*> path;  // nullopt: PATH not set
    const char* argv0;
    bool self_known;
    const char* expected;
  };
  // The answer is the directory the link lies in, not the one it ends in: "@/none:@/b:@/a" gives
  // @/b, and @/real comes out only as the fallback. In "::@/none::@/a:" the three empty entries
  // before @/a try @/cwd, which holds nothing.
  const Case cases[] = {
      {"current directory first", "@/a", "@/b", "qthcalc", true, "@/a"},
      {"then PATH in order", "@/cwd", "@/none:@/b:@/a", "qthcalc", true, "@/b"},
      {"a copy of the program does not count", "@/copy", "@/copy:@/a", "qthcalc", true, "@/a"},
      {"nor a start script of that name", "@/script", "@/script:@/b", "qthcalc", true, "@/b"},
      {"a directory named qthcalc does not count", "@/dir", "@/dir:@/a", "", true, "@/a"},
      {"empty entries do not end the search", "@/cwd", "::@/none::@/a:", "", true, "@/a"},
      {"an empty entry is the current directory", "@/a", "", "", true, "@/a"},
      {"a relative entry starts at the current directory", "@", "none:b", "", true, "@/b"},
      {"trailing slashes are dropped", "@/cwd", "@/a//", "", true, "@/a"},
      {"a start by path: the link's directory", "@/cwd", "@/script", "@/b/qthcalc", true, "@/b"},
      {"a relative start by path", "@/cwd", std::nullopt, "../a/./qthcalc", true, "@/a"},
      {"a start by the path of a copy: the program's own", "@/cwd", std::nullopt, "@/copy/qthcalc",
       true, "@/real"},
      {"not found: the running program's directory", "@/cwd", "@/none", "qthcalc", true, "@/real"},
      {"PATH not set", "@/cwd", std::nullopt, "qthcalc", true, "@/real"},
      {"the running program unknown: nothing counts", "@/a", "@/b", "@/a/qthcalc", false, ""},
  };
  Tree tree;
  const std::string& root = tree.tmp.path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.path ? expand(*c.path, root) : std::string();
    const RunningProgram self = c.self_known ? tree.self : RunningProgram{};
    EXPECT_EQ(locate_program_dir(expand(c.cwd, root), c.path ? path.c_str() : nullptr,
                                 expand(c.argv0, root), self),
              expand(c.expected, root));
  }
}

TEST(LocateProgramDir, PrivateGroup) {
  const Account user{"anna", 1000, 1000};
  const Group own{"anna", 1000, {}};
  // Equal uids make two accounts the same user: alias shares uid 1000 with user, while shares has
  // uid 1002 and only the group 1000 in common.
  const Account bert{"bert", 1001, 1001}, shares{"gast", 1002, 1000}, alias{"anna2", 1000, 1000};
  struct Case {
    const char* name;
    Group group;
    std::vector<Account> accounts;
    bool is_private;
  };
  // A private group needs the user's name, the user's primary gid and nobody else in it, neither
  // as a listed member nor through an account's primary group. The last two cases break one
  // condition each: the name "users", then the gid 1001.
  const Case cases[] = {
      {"named like the user, no members", own, {user, bert}, true},
      {"the user listed as its member", {"anna", 1000, {"anna"}}, {user}, true},
      {"another member", {"anna", 1000, {"anna", "bert"}}, {user, bert}, false},
      {"another account's primary group too", own, {user, shares}, false},
      {"another name of the same user", own, {user, alias}, true},
      {"named otherwise", {"users", 1000, {}}, {user}, false},
      {"not the user's primary group", {"anna", 1001, {}}, {user}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_private_group(user, c.group, c.accounts), c.is_private);
  }
}

// The searching user is 1000, whose private group is 1000; the other user
// is 2000 (group 2000), and 100 is a group the user shares with others.
constexpr DirUser kUser{1000, 1000};
struct Owned {
  uid_t uid;
  gid_t gid;
  mode_t mode;
};
constexpr Owned kMine{1000, 1000, 0755};

void own(const std::string& path, const Owned& o) {
  // The mode comes last so that the change of owner cannot alter the bits a case asks for. A
  // failed ASSERT leaves only this function, not the calling test.
  ASSERT_EQ(::lchown(path.c_str(), o.uid, o.gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), o.mode), 0) << path;
}

// An access ACL on `path` that lets user 2000 write, as setfacl -m u:2000:rwx
// makes it: the kernel shows its mask in the group bits.
bool grant_other_user(const std::string& path) {
  // Laid out as the kernel reads the attribute: 4 bytes of version, then 8 bytes for each entry
  // without padding, 4 + 5 * 8 = 44 bytes in all.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  struct Blob {
    std::uint32_t version;
    Entry entries[5];
  };
  const std::uint32_t none = static_cast<std::uint32_t>(-1);
  const Blob acl{
      2, {{0x01, 7, none}, {0x02, 7, 2000}, {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}}};
  // The call fails where the file system keeps no ACLs. On success a mode of 0755 reads as 0775,
  // since the mask of 7 shows in the group bits.
  return ::setxattr(path.c_str(), "system.posix_acl_access", &acl, sizeof acl, 0) == 0;
}

// A directory counts only where no other user can put files into it: each
// case's directory holds a link to a program no one else can change.
TEST(LocateProgramDir, OnlyDirectoriesNoOtherUserCanChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  struct Case {
    const char* name;
    Owned dir;
    bool acl, taken;
  };
  // The write bits decide: 0755 gives none to group or others, so the foreign group 2000 changes
  // nothing; 0775 gives the group one, accepted for group 1000 and refused for 100. The sticky bit
  // in 01777 stops users from removing each other's files, not from adding new ones.
  const Case cases[] = {
      {"the user's own", kMine, false, true},
      {"root's", {0, 0, 0755}, false, true},
      {"another user's", {2000, 2000, 0755}, false, false},
      {"anyone may write it", {1000, 1000, 0777}, false, false},
      {"shared, with the sticky bit", {0, 0, 01777}, false, false},
      {"group-writable, the user's private group", {0, 1000, 0775}, false, true},
      {"group-writable, a group shared with others", {1000, 100, 0775}, false, false},
      {"a shared setgid folder", {0, 100, 02775}, false, false},
      {"another group without its write bit", {1000, 2000, 0755}, false, true},
      {"the private group, and an ACL for another user", {1000, 1000, 0755}, true, false},
  };
  TempDir tmp;
  const std::string program = tmp.file("program/qthcalc");
  std::filesystem::create_directory(tmp.file("program"));
  make_file(program, 0755);
  const RunningProgram self = program_at(program);
  // The fallback must pass the rule itself: it belongs to root, who runs this test. Where a case's
  // directory is refused, the search has to go on and find this one.
  std::filesystem::create_directory(tmp.file("fallback"));
  std::filesystem::create_symlink(program, tmp.file("fallback/qthcalc"));
  std::filesystem::create_directory(tmp.file("empty"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name becomes a directory name and then an entry of PATH, so it must be unique and
    // hold no colon or slash.
    const std::string dir = tmp.file(c.name);
    std::filesystem::create_directory(dir);
    std::filesystem::create_symlink(program, dir + "/qthcalc");
    own(dir, c.dir);
    // The ACL is set after own, because a later chmod to 0755 would cut the mask back to r-x and
    // take the write permission from user 2000 again. A plain 0775 with group 1000 would be taken,
    // so only a look at the ACL can refuse this case.
    if (c.acl && !grant_other_user(dir)) GTEST_SKIP() << "no ACLs on this file system";
    const std::string path = dir + ":" + tmp.file("fallback");
    EXPECT_EQ(locate_program_dir(tmp.file("empty"), path.c_str(), "qthcalc", self, kUser),
              c.taken ? dir : tmp.file("fallback"))
        << "in PATH";
    EXPECT_EQ(locate_program_dir(dir, tmp.file("fallback").c_str(), "qthcalc", self, kUser),
              c.taken ? dir : tmp.file("fallback"))
        << "as the current directory";
    // PATH is not set here, so a refused directory leads to the directory of the running program
    // instead of the fallback.
    EXPECT_EQ(locate_program_dir(tmp.file("empty"), nullptr, dir + "/qthcalc", self, kUser),
              c.taken ? dir : tmp.file("program"))
        << "started by path";
    EXPECT_EQ(safe_from_others(dir, kUser), c.taken);
  }
}

// The program file is judged where its links end: each case's file is the
// running program, found through PATH in a directory of the user's own.
TEST(LocateProgramDir, OnlyAProgramNoOtherUserCanChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  struct Case {
    const char* name;
    Owned file;
    bool taken;
  };
  const Case cases[] = {
      {"the user's own", kMine, true},
      {"root's", {0, 0, 0755}, true},
      {"another user's", {2000, 2000, 0755}, false},
      {"anyone may write it", {1000, 1000, 0757}, false},
      {"group-writable, the user's private group", {1000, 1000, 0775}, true},
      {"group-writable, another group", {1000, 2000, 0775}, false},
      {"another group without its write bit", {1000, 2000, 0755}, true},
  };
  TempDir tmp;
  std::filesystem::create_directory(tmp.file("empty"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = tmp.file(c.name), shared = dir + "-files";
    for (const std::string& d : {dir, shared}) std::filesystem::create_directory(d);
    make_file(shared + "/program", c.file.mode);
    own(shared + "/program", c.file);
    std::filesystem::create_symlink(shared + "/program", dir + "/qthcalc");
    // The directory itself passes, so the outcome depends on the file at the end of the link
    // alone.
    own(dir, kMine);
    // A refused program leaves nothing to fall back on: the answer is empty, not the directory the
    // file lies in.
    EXPECT_EQ(locate_program_dir(tmp.file("empty"), dir.c_str(), "qthcalc",
                                 program_at(shared + "/program"), kUser),
              c.taken ? dir : "");
  }
}

TEST(DataPath, BesideTheProgramFile) {
  TestConsole con;
  App a(con);
  // Without a known program directory the path is empty rather than "/relais.dat", which would
  // point to the root of the file system.
  EXPECT_EQ(data_path(a, "relais", "dat"), "");
  a.program_dir = "/opt/q";
  EXPECT_EQ(data_path(a, "relais", "dat"), "/opt/q/relais.dat");
  EXPECT_EQ(data_path(a, "qthcalc", "cfg"), "/opt/q/qthcalc.cfg");
}

}  // namespace
}  // namespace qth::testing
