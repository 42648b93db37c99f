// Saving over an existing configuration file: whether the user may write
// it, the permission bits and owner it keeps, and symbolic links in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "fifo_guard.h"
#include "test_support.h"
#include "tui/config.h"

namespace qth::testing {
namespace {

namespace fs = std::filesystem;

// The real file operations, as seen by the user `euid` to whom the system
// answers `writable` for any existing file.
struct AsUser : SaveOps {
  uid_t id;
  bool writable;
  std::vector<std::string> asked;  // the paths may_write was asked about
  AsUser(uid_t id, bool writable) : id(id), writable(writable) {}
  uid_t euid() override { return id; }
  // Records each question, so that the test can tell which paths the program asks about;
  // everything but this and euid stays as in SaveOps.
  bool may_write(const std::string& path) override {
    asked.push_back(path);
    return writable;
  }
};

mode_t mode_of(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link gives its target's mode. A missing file gives 0, which equals no
  // mode expected in these tests.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ConfigUser, OnlyAFileTheUserMayWriteIsReadAndReplaced) {
  const struct Case {
    const char* name;
    uid_t euid;
    bool system_says_writable;  // ignored for root
    mode_t mode;
    bool used;
  } cases[] = {
      // For an ordinary user, e.g. a root-owned 0644 file.
      {"a user the system refuses", 65534, false, 0644, false},
      {"a user the system lets write", 65534, true, 0644, true},
      // Root may write anything; only a file without any write bit counts
      // as protected.
      {"root, a write bit", 0, false, 0644, true},
      {"root, no write bit", 0, true, 0444, false},
  };
  // Both values differ from the start values JN59NM and 1, so the checks after the start show
  // whether the file was read.
  const std::string old_file = file_with("JO40HD", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), old_file);
    ::chmod(dir.file("qthcalc.cfg").c_str(), c.mode);
    AsUser ops(c.euid, c.system_says_writable);
    Program p(dir.path);
    // Set before start, which already has to decide whether the file may be used; ops is declared
    // before p and so outlives it.
    p.app.save_ops = &ops;
    p.start();
    if (c.used) {
      EXPECT_STREQ(p.app.floc, "JO40HD");
      EXPECT_EQ(p.app.stelle, 3);
    } else {
      expect_start_values(p.app);
    }
    std::strcpy(p.app.floc, "FN31PR");
    // Clears what start recorded, so the waits checked below come from the shutdown alone: none
    // after a good save, one of 5000 with the failure message.
    p.con.reset_counters();
    shutdown(p.app);
    if (c.used) {
      EXPECT_TRUE(p.con.waits().empty());
      EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), file_with("FN31PR", 3));
    } else {
      expect_failure_message(p);
      EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), old_file);
    }
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"qthcalc.cfg"});
    // An ordinary user's right to write is the system's to judge, so it must have been asked; for
    // root the mode decides.
    if (c.euid != 0) {
      EXPECT_FALSE(ops.asked.empty());
    }
    for (const std::string& path : ops.asked) EXPECT_EQ(path, dir.file("qthcalc.cfg"));
  }
}

TEST(ConfigSave, KeepsThePermissionBitsOfTheOldFile) {
  // With a umask of 022 a new file would get 0644, which widens 0600 and narrows 0664. Each mode
  // here has the owner's write bit, as a file without any would count as protected.
  for (const mode_t mode : {0600, 0640, 0664, 0606}) {
    SCOPED_TRACE(::testing::Message() << std::oct << mode);
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), kDefaultFile);
    ::chmod(dir.file("qthcalc.cfg").c_str(), mode);
    Program p(dir.path);
    p.start();
    std::strcpy(p.app.floc, "FN31PR");
    shutdown(p.app);
    EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), file_with("FN31PR", 1));
    EXPECT_EQ(mode_of(dir.file("qthcalc.cfg")), mode);
  }
}

TEST(ConfigSave, RootKeepsTheOwnerOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  write_bytes(dir.file("qthcalc.cfg"), kDefaultFile);
  ASSERT_EQ(::chown(dir.file("qthcalc.cfg").c_str(), 4321, 8765), 0);
  ::chmod(dir.file("qthcalc.cfg").c_str(), 0600);
  Program p(dir.path);
  p.start();
  std::strcpy(p.app.floc, "FN31PR");
  shutdown(p.app);
  EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), file_with("FN31PR", 1));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("qthcalc.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  // Owner and mode belong together: a 0600 file left to root would shut user 4321 out.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(ConfigSave, FailingToKeepTheModeKeepsTheOldFile) {
  struct NoAdopt : SaveOps {
    // One failed step must leave the old bytes in place and no temporary file beside them.
    bool adopt(int, const struct stat&) override { return false; }
  } ops;
  TempDir dir;
  write_bytes(dir.file("qthcalc.cfg"), kDefaultFile);
  Program p(dir.path);
  p.app.save_ops = &ops;
  p.start();
  std::strcpy(p.app.floc, "FN31PR");
  p.con.reset_counters();
  shutdown(p.app);
  expect_failure_message(p);
  EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), kDefaultFile);
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"qthcalc.cfg"});
}

// The tree of the link tests: "qthcalc.cfg" in @/prog is a link; @/data and
// @/sub are further directories.
struct LinkTree {
  TempDir tmp;
  // Members are initialised in the order of their declaration, so tmp must stand before these
  // paths made from it.
  std::string prog = tmp.file("prog"), data = tmp.file("data"), sub = tmp.file("sub");
  LinkTree() {
    for (const std::string& d : {prog, data, sub}) fs::create_directory(d);
  }
  std::string cfg() const { return prog + "/qthcalc.cfg"; }
};

TEST(ConfigSave, ReplacesTheFileTheLinksEndIn) {
  const struct Case {
    const char* name;
    // The link's path counts from the root, but a relative text counts from the link's own
    // directory: prog/qthcalc.cfg leads by "../sub/one" to sub/one, whose "../data/real.cfg" ends
    // in data/real.cfg.
    std::vector<std::pair<const char*, const char*>> links;  // link, its text ("@": the root)
    const char* target;                                      // the file the links end in
    // When false, the links end in a name without a file: the program begins with the start values
    // and the save creates the file there.
    bool exists;
  } cases[] = {
      {"a link beside the file", {{"prog/qthcalc.cfg", "real.cfg"}}, "prog/real.cfg", true},
      {"a relative chain through other directories",
       {{"prog/qthcalc.cfg", "../sub/one"}, {"sub/one", "../data/real.cfg"}},
       "data/real.cfg",
       true},
      {"an absolute link", {{"prog/qthcalc.cfg", "@/data/real.cfg"}}, "data/real.cfg", true},
      {"a link to a link that is missing its file",
       {{"prog/qthcalc.cfg", "../sub/one"}, {"sub/one", "../data/new.cfg"}},
       "data/new.cfg",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkTree t;
    auto at = [&](const char* rel) { return t.tmp.file(rel); };
    if (c.exists) {
      write_bytes(at(c.target), file_with("JO40HD", 3));
      ::chmod(at(c.target).c_str(), 0640);
    }
    for (const auto& [link, text] : c.links) {
      std::string to = text;
      if (to.front() == '@') to.replace(0, 1, t.tmp.path);
      fs::create_symlink(to, at(link));
    }
    Program p(t.prog);
    p.start();
    EXPECT_STREQ(p.app.floc, c.exists ? "JO40HD" : "JN59NM");
    std::strcpy(p.app.floc, "FN31PR");
    p.con.reset_counters();
    shutdown(p.app);
    EXPECT_TRUE(p.con.waits().empty());
    EXPECT_EQ(read_bytes(at(c.target)), file_with("FN31PR", c.exists ? 3 : 1));
    // A rename onto the link's own name would put a plain file in its place, so the save has to
    // work on the target's path.
    for (const auto& [link, text] : c.links) EXPECT_TRUE(fs::is_symlink(at(link))) << link;
    // The umask can only be read by setting it, hence the second call that puts it back. A new
    // file gets 0666 less its bits, e.g. 0644 with 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode_of(at(c.target)), c.exists ? 0640 : 0666 & ~mask);
    // No temporary file is left anywhere.
    std::size_t entries = 0;
    for (const std::string& d : {t.prog, t.data, t.sub}) entries += names_in(d).size();
    // One entry for each link and one for the file: the chain of two links gives 3 over the three
    // directories.
    EXPECT_EQ(entries, c.links.size() + 1);
  }
}

TEST(ConfigSave, LinksThatEndInNoFileFailWithTheMessage) {
  const struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;
  } cases[] = {
      {"a loop of two links",
       {{"prog/qthcalc.cfg", "../sub/one"}, {"sub/one", "../prog/qthcalc.cfg"}}},
      {"a link to itself", {{"prog/qthcalc.cfg", "qthcalc.cfg"}}},
      {"a link into a missing directory", {{"prog/qthcalc.cfg", "../gone/qthcalc.cfg"}}},
      {"a link to a directory", {{"prog/qthcalc.cfg", "../data"}}},
      {"a link to a FIFO", {{"prog/qthcalc.cfg", "../sub/fifo"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkTree t;
    // Made in every case, so that the checks after the shutdown are the same for all. A plain open
    // of a FIFO waits for its other end.
    FifoGuard fifo(t.sub + "/fifo");
    for (const auto& [link, text] : c.links) fs::create_symlink(text, t.tmp.file(link));
    Program p(t.prog);
    p.start();
    expect_start_values(p.app);
    p.con.reset_counters();
    shutdown(p.app);
    expect_failure_message(p);
    for (const auto& [link, text] : c.links) {
      EXPECT_TRUE(fs::is_symlink(t.tmp.file(link))) << link;
      // The text is compared too, since a link deleted and made anew would still be a link.
      EXPECT_EQ(fs::read_symlink(t.tmp.file(link)).string(), text) << link;
    }
    EXPECT_TRUE(fs::is_fifo(t.sub + "/fifo"));
    EXPECT_EQ(names_in(t.prog), std::vector<std::string>{"qthcalc.cfg"});
    // For the link to a directory this shows that nothing was written into the directory it names.
    EXPECT_TRUE(fs::is_empty(t.data));
    EXPECT_FALSE(fs::exists(t.tmp.file("gone")));
    EXPECT_FALSE(fifo.had_to_release());
  }
}

// Another user who may write a directory the links lead through could
// swap the file there for a link to any of the user's files: such a link is
// neither read nor followed by the save, in any step of a chain.
TEST(ConfigSave, NoLinkIntoADirectoryOthersMayWrite) {
  const struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;
  } cases[] = {
      {"straight into it", {{"prog/qthcalc.cfg", "../shared/qthcalc.cfg"}}},
      {"a planted link there",
       {{"prog/qthcalc.cfg", "../shared/qthcalc.cfg"},
        {"shared/qthcalc.cfg", "../data/notes.txt"}}},
      {"through a directory of the user's own",
       {{"prog/qthcalc.cfg", "../sub/one"}, {"sub/one", "../shared/qthcalc.cfg"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkTree t;
    const std::string shared = t.tmp.file("shared");
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    // Valid content on purpose: had the link been followed, the program would start with JO40HD
    // instead of the start values and the test would notice.
    const std::string notes = file_with("JO40HD", 3);
    write_bytes(t.data + "/notes.txt", notes);
    // With one link the name in shared is a plain file; of the cases with two, the first has a
    // link there and the other leaves the name free.
    if (c.links.size() == 1) write_bytes(shared + "/qthcalc.cfg", notes);
    for (const auto& [link, text] : c.links) fs::create_symlink(text, t.tmp.file(link));
    Program p(t.prog);
    p.start();
    expect_start_values(p.app);
    p.con.reset_counters();
    shutdown(p.app);
    expect_failure_message(p);
    EXPECT_EQ(read_bytes(t.data + "/notes.txt"), notes);
    if (c.links.size() == 1) {
      EXPECT_EQ(read_bytes(shared + "/qthcalc.cfg"), notes);
    }
    EXPECT_EQ(names_in(t.prog), std::vector<std::string>{"qthcalc.cfg"});
  }
}

}  // namespace
}  // namespace qth::testing
