// Where the program file, and with it every data file, is found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/config.h"
#include "test_support.h"

namespace qth::testing {
namespace {

// "@" in a case stands for the fixture's temporary directory.
std::string expand(std::string s, const std::string& root) {
  for (std::string::size_type at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, root);
  return s;
}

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
    std::filesystem::create_directory(tmp.file("dir/qthcalc"));
  }
};

TEST(LocateProgramDir, SearchOrder) {
  struct Case {
    const char* name;
    const char* cwd;
    std::optional<const char*> path;  // nullopt: PATH not set
    const char* self_exe;
    const char* expected;
  };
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
    EXPECT_EQ(locate_program_dir(expand(c.cwd, root), c.path ? path.c_str() : nullptr, c.self_exe),
              expand(c.expected, root));
  }
}

TEST(DataPath, BesideTheProgramFile) {
  TestConsole con;
  App a(con);
  EXPECT_EQ(data_path(a, "relais", "dat"), "");
  a.program_dir = "/opt/q";
  EXPECT_EQ(data_path(a, "relais", "dat"), "/opt/q/relais.dat");
  EXPECT_EQ(data_path(a, "qthcalc", "cfg"), "/opt/q/qthcalc.cfg");
}

}  // namespace
}  // namespace qth::testing
