// The replacement routine on its own, with pieces of any size as a station
// list importer would hand it.
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config_test_support.h"
#include "test_support.h"

namespace qth::testing {
namespace {

struct CountingOps : SaveOps {
  std::vector<std::size_t> writes;
  long write(int fd, const void* data, std::size_t n) override {
    writes.push_back(n);
    return SaveOps::write(fd, data, n);
  }
};

TEST(ReplaceFile, WritesEachPieceOnceInOrder) {
  TempDir dir;
  write_bytes(dir.file("relais.dat"), "old list TX:\r\n");
  const std::string records(200 * 75, 'R');
  const std::string_view pieces[] = {"Liste TX:\r\n", records, "", "JO61QM"};
  CountingOps ops;
  ASSERT_TRUE(replace_file(dir.file("relais.dat"), pieces, ops));
  EXPECT_EQ(ops.writes, (std::vector<std::size_t>{11, records.size(), 0, 6}));
  EXPECT_EQ(read_bytes(dir.file("relais.dat")), "Liste TX:\r\n" + records + "JO61QM");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"relais.dat"});
}

// A process killed while it wrote (kill -9) leaves its new file behind;
// the next replacement of that file removes it, and only what is surely
// left over: of a process that is gone, and for this file.
TEST(ReplaceFile, RemovesWhatAKilledRunLeftBehind) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = std::to_string(child), alive = std::to_string(::getppid());
  TempDir dir;
  write_bytes(dir.file("relais.dat"), "old list TX:\r\n");
  for (const std::string& name : {"relais.dat.tmp" + gone + "-0", "relais.dat.tmp" + gone + "-17",
                                  "relais.dat.tmp" + alive + "-0", "digi.dat.tmp" + gone + "-0",
                                  std::string("relais.dat.tmpx-0")})
    write_bytes(dir.file(name), "half");
  SaveOps ops;
  const std::string_view piece = "Liste TX:\r\n";
  ASSERT_TRUE(replace_file(dir.file("relais.dat"), std::span(&piece, 1), ops));
  std::vector<std::string> names = names_in(dir.path);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"digi.dat.tmp" + gone + "-0", "relais.dat",
                                      "relais.dat.tmp" + alive + "-0", "relais.dat.tmpx-0"}));
}

// A signal that ends the program while a new file is being written
// removes it first, and the program still ends by that signal.
TEST(ReplaceFile, ASignalThatEndsTheProgramRemovesTheNewFile) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      remove_new_files_on_signals();
      SaveOps ops;
      std::string temp;
      if (ops.create(dir.file("relais.dat"), temp) < 0) ::_exit(2);
      ::raise(sig);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(names_in(dir.path).empty());
  }
}

}  // namespace
}  // namespace qth::testing
