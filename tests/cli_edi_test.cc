// --edi on real files: findings by file and line, the exit status, the
// mended copy FILE.neu (new, never through a link, never over a file
// without --force, nothing left when a step fails), and a file of 1 GiB
// read with flat memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_test_support.h"
#include "config_test_support.h"
#include "test_support.h"
#include "testing/peak_memory.h"

namespace qth::testing {
namespace {

Outcome cli(const std::vector<std::string>& args, SaveOps* ops = nullptr) {
  return run_cli(args, kNoProgramDir, "", ops);
}

std::string fixture(const std::string& name) {
  return read_bytes(std::string(QTH_SOURCE_DIR) + "/tests/edi/" + name);
}

struct Logs {
  TempDir dir;
  Logs() {
    for (const char* name : {"clean.edi", "duplicate.edi", "rounded_6371.edi", "wrong_count.edi"})
      write_bytes(dir.file(name), fixture(name));
  }
  std::string operator()(const std::string& name) const { return dir.file(name); }
};

TEST(EdiCommand, FindingsByFileAndLineAndTheExitStatus) {
  Logs logs;
  const Outcome good = cli({"--edi", logs("clean.edi"), logs("duplicate.edi")});
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_EQ(good.out, logs("clean.edi") + ": stimmt (8 Einträge, 8 Verbindungen, 3187 Punkte)\n" +
                          logs("duplicate.edi") +
                          ": stimmt (9 Einträge, 8 Verbindungen, 3187 Punkte)\n");
  EXPECT_EQ(good.err, "");

  // One faulty file among good ones makes the status 1; each finding is
  // FILE:LINE: text.
  const Outcome mixed = cli({"--edi", logs("clean.edi"), logs("wrong_count.edi")});
  EXPECT_EQ(mixed.status, 1);
  const std::string w = logs("wrong_count.edi");
  EXPECT_NE(mixed.out.find(w + ":40: [QSORecords;9], aber 8 Einträge\n" + w +
                           ":29: CQSOP „3178“, die Summe der Punkte ist 3187\n" + w +
                           ": 2 Befunde (8 Einträge, 8 Verbindungen, 3187 Punkte)\n"),
            std::string::npos)
      << mixed.out;
  EXPECT_FALSE(std::filesystem::exists(w + ".neu"));

  // A missing file, a folder and a file that is no EDI log.
  write_bytes(logs("liste.csv"), "Name;Call;Locator\n");
  const Outcome bad = cli({"--edi", logs("fehlt.edi"), logs.dir.path, logs("liste.csv")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "qthcalc: " + logs("fehlt.edi") + ": nicht vorhanden\nqthcalc: " +
                         logs.dir.path + ": ist keine reguläre Datei\n");
  EXPECT_EQ(bad.out,
            logs("liste.csv") + ":1: keine EDI-Datei: die erste Zeile ist nicht „[REG1TEST;1]“\n");
}

TEST(EdiCommand, WrongUsageIsStatusTwo) {
  const std::vector<std::string> cases[] = {
      {"--edi"},
      {"--edi", "a.edi", "--force"},
      {"--edi", "a.edi", "--format", "csv"},
      {"--edi", "a.edi", "--wgs84"},
      {"--edi", "a.edi", "--check"},
      {"--fix", "JO61QM"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const Outcome r = cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("qthcalc: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(EdiCommand, FixWritesANewCopyBesideTheLog) {
  Logs logs;
  const std::string log = logs("rounded_6371.edi"), copy = log + ".neu";
  const Outcome fixed = cli({"--edi", "--fix", log});
  EXPECT_EQ(fixed.status, 1);  // the log itself still disagrees
  EXPECT_NE(fixed.out.find(copy + ":42: QSO-Punkte „397“ → 396\n"), std::string::npos);
  EXPECT_NE(fixed.out.find(copy + ": berichtigte Kopie geschrieben\n"), std::string::npos);
  EXPECT_EQ(read_bytes(copy), fixture("clean.edi"));
  EXPECT_EQ(read_bytes(log), fixture("rounded_6371.edi"));
  EXPECT_EQ(cli({"--edi", copy}).status, 0);

  // Not over a file that is there, unless --force.
  write_bytes(copy, "mine");
  const Outcome refused = cli({"--edi", "--fix", log});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "qthcalc: \"" + copy + "\" gibt es schon; mit --force wird sie ersetzt\n");
  EXPECT_EQ(read_bytes(copy), "mine");
  EXPECT_EQ(cli({"--edi", "--fix", "--force", log}).status, 1);
  EXPECT_EQ(read_bytes(copy), fixture("clean.edi"));

  // Never through a link: refused, and with --force the link itself is
  // replaced and the file it names stays as it was.
  std::filesystem::remove(copy);
  write_bytes(logs("other"), "other");
  std::filesystem::create_symlink(logs("other"), copy);
  EXPECT_EQ(cli({"--edi", "--fix", log}).status, 1);
  EXPECT_TRUE(std::filesystem::is_symlink(copy));
  std::filesystem::remove(copy);
  std::filesystem::create_symlink(logs("dangling"), copy);
  EXPECT_EQ(cli({"--edi", "--fix", log}).status, 1);
  EXPECT_FALSE(std::filesystem::exists(logs("dangling")));
  std::filesystem::remove(copy);
  std::filesystem::create_symlink(logs("other"), copy);
  EXPECT_EQ(cli({"--edi", "--fix", "--force", log}).status, 1);
  EXPECT_FALSE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(read_bytes(copy), fixture("clean.edi"));
  EXPECT_EQ(read_bytes(logs("other")), "other");

  // A log that agrees gets no copy, nor one whose faults no copy can mend.
  EXPECT_EQ(cli({"--edi", "--fix", logs("clean.edi")}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(logs("clean.edi.neu")));
  std::string cut = fixture("clean.edi");
  cut.resize(cut.size() - 10);
  write_bytes(logs("cut.edi"), cut);
  const Outcome truncated = cli({"--edi", "--fix", logs("cut.edi")});
  EXPECT_NE(truncated.out.find(logs("cut.edi") + ":48: unvollständiger Eintrag"),
            std::string::npos);
  EXPECT_NE(truncated.out.find(logs("cut.edi") +
                               ": keine berichtigte Kopie: Eintrag in Zeile 48 ist nicht lesbar"),
            std::string::npos)
      << truncated.out;
  EXPECT_FALSE(std::filesystem::exists(logs("cut.edi.neu")));
}

// A step of the copy that fails on its first call.
struct FailingOps : SaveOps {
  enum Step { kCreate, kWrite, kFlush, kPlace } step;
  explicit FailingOps(Step s) : step(s) {}
  int create(const std::string& t, std::string& tmp) override {
    return step == kCreate ? -1 : SaveOps::create(t, tmp);
  }
  long write(int fd, const void* d, std::size_t n) override {
    return step == kWrite ? -1 : SaveOps::write(fd, d, n);
  }
  bool flush(int fd) override { return step != kFlush && SaveOps::flush(fd); }
  bool place_new(const std::string& a, const std::string& b) override {
    if (step != kPlace) return SaveOps::place_new(a, b);
    errno = EIO;
    return false;
  }
};

TEST(EdiCommand, AFailedCopyLeavesNothing) {
  for (const auto step :
       {FailingOps::kCreate, FailingOps::kWrite, FailingOps::kFlush, FailingOps::kPlace}) {
    SCOPED_TRACE(step);
    TempDir dir;
    write_bytes(dir.file("log.edi"), fixture("rounded_6371.edi"));
    FailingOps ops(step);
    const Outcome r = cli({"--edi", "--fix", dir.file("log.edi")}, &ops);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("log.edi.neu") + ": läßt sich nicht"), std::string::npos)
        << r.err;
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"log.edi"});
  }
}

TEST(EdiCommand, AGigabyteFileWithFlatMemory) {
  // The clean log, then 1 GiB of NUL bytes (a file with a hole, which
  // takes no disk space).
  TempDir dir;
  const std::string path = dir.file("big.edi");
  write_bytes(path, fixture("clean.edi"));
  std::filesystem::resize_file(path, std::filesystem::file_size(path) + (std::uintmax_t{1} << 30));
  const long before = peak_memory_kb();
  const Outcome r = cli({"--edi", "--fix", path});
  const long after = peak_memory_kb();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, path + ":49: Zeile zu lang: 1073741824 Zeichen, höchstens 1024\n" + path +
                       ":40: [QSORecords;8], aber 9 Einträge\n" + path +
                       ": 2 Befunde (9 Einträge, 8 Verbindungen, 3187 Punkte)\n" + path +
                       ": keine berichtigte Kopie: Zeile 49 ist nicht lesbar\n");
  ASSERT_GT(before, 0);
  if (peak_memory_is_meaningful()) {
    EXPECT_LT(after - before, 16 * 1024) << "peak memory grew by " << after - before << " kB";
  }
}

}  // namespace
}  // namespace qth::testing
