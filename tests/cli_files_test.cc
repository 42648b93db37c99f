// --check and --import on the files of a program directory: faults named
// by file and line, the samples clean, an import the searches find, and the
// old list kept when an import is refused or fails half-way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_test_support.h"
#include "config_test_support.h"
#include "fifo_guard.h"
#include "import_test_support.h"
#include "search_fixture.h"

namespace qth::testing {
namespace {

Outcome cli(const std::vector<std::string>& args, const std::string& dir, SaveOps* ops = nullptr) {
  return run_cli(args, dir, "", ops);
}

const std::string kCsv =
    "Name;Call;Locator;Latitude;Longitude;Frequency;Duplex;Offset;Mode\n"
    "Dresden Fernsehturm;QQ0DRS;JO61WA;;;438.650;-;7.6;FM\n"
    "Meißen Burgberg;QQ0MEI;;51.1634;13.4737;145.650;-;0.6;FM\n"
    "Ohne Ort;QQ0OHN;;;;145.600;-;0.6;FM\n";

TEST(CheckCommand, NamesEachFaultByFileAndLine) {
  const Outcome samples =
      cli({"--check", sample_path("relais.dat"), sample_path("digi.dat"), sample_path("kanal.txt")},
          "/nowhere");
  EXPECT_EQ(samples.status, 0) << samples.out << samples.err;
  EXPECT_EQ(samples.out, "Alle Dateien sind in Ordnung.\n");

  SearchFixture f;
  const std::string good = station("JO61UB", "Dresden", "QQ0DRS", "AB12");
  f.write("kanal.txt", kHeader + channel_line("AB12", "430.1250", "437.7250"));
  struct Case {
    const char* name;
    std::string list;
    std::string fault;  // the start of the line reported
  };
  std::string lf_only = good;
  lf_only.erase(station_record::kSize, 1);
  const Case cases[] = {
      {"no header", good, "relais.dat:1:"},
      {"LF without CR", kHeader + good + lf_only, "relais.dat:3:"},
      {"a line too long", kHeader + good.substr(0, station_record::kSize) + "xy\r\n" + good,
       "relais.dat:2:"},
      {"a locator the radius search passes over",
       kHeader + good + station("jo61ub", "klein", "QQ0KLE", "AB12"), "relais.dat:3:"},
      {"a channel kanal.txt lacks", kHeader + station("JO61UB", "Dresden", "QQ0DRS", "ZZ9"),
       "relais.dat:2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.write("relais.dat", c.list);
    const Outcome r = cli({"--check", f.dir.file("relais.dat")}, f.dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind(f.dir.file("") + c.fault.substr(0, c.fault.size()), 0), 0u) << r.out;
  }
  // --fix writes a mended copy beside the list, and the copy passes.
  f.write("relais.dat", kHeader + good + lf_only);
  const Outcome fixed = cli({"--check", "--fix", f.dir.file("relais.dat")}, f.dir.path);
  EXPECT_EQ(fixed.status, 1);
  EXPECT_NE(fixed.out.find("relais.dat.neu: berichtigte Kopie geschrieben"), std::string::npos);
  EXPECT_EQ(read_bytes(f.dir.file("relais.dat")), kHeader + good + lf_only);  // untouched
  EXPECT_EQ(cli({"--check", f.dir.file("relais.dat.neu")}, f.dir.path).status, 0);
}

// A channel table is told from a station list by its lines, whatever its
// name, and a list is never "in Ordnung" without its table beside it.
TEST(CheckCommand, TellsATableFromAListByItsLines) {
  SearchFixture f;
  const std::string line = channel_line("AB12", "430.1250", "437.7250");
  std::string lf_only = line;
  lf_only.erase(channel_line::kSize, 1);
  f.write("kanal.txt", kHeader + lf_only + channel_line("RV48", "145.6000", "145.0000"));
  EXPECT_EQ(cli({"--check", "--fix", f.dir.file("kanal.txt")}, f.dir.path).status, 1);
  const Outcome copy = cli({"--check", f.dir.file("kanal.txt.neu")}, f.dir.path);
  EXPECT_EQ(copy.status, 0) << copy.out;
  EXPECT_EQ(copy.out, "Die Datei ist in Ordnung.\n");
  f.write("eigene.tab", kHeader + line);
  EXPECT_EQ(cli({"--check", f.dir.file("eigene.tab")}, f.dir.path).out,
            "Die Datei ist in Ordnung.\n");

  SearchFixture alone;
  alone.write("relais.dat", kHeader + station("JO61UB", "Dresden", "QQ0DRS", "AB12"));
  const Outcome r = cli({"--check", alone.dir.file("relais.dat")}, alone.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(alone.dir.file("relais.dat") + ": " + alone.dir.file("kanal.txt") +
                       " nicht vorhanden"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("in Ordnung"), std::string::npos) << r.out;
}

// The mended copy is a new file: an existing FILE.neu, or a link by that
// name, is kept unless --force is given, and a link is never written
// through, only replaced.
TEST(CheckCommand, TheMendedCopyIsANewFile) {
  SearchFixture f;
  const std::string good = station("JO61UB", "Dresden", "QQ0DRS", "AB12");
  std::string lf_only = good;
  lf_only.erase(station_record::kSize, 1);
  f.write("kanal.txt", kHeader + channel_line("AB12", "430.1250", "437.7250"));
  f.write("relais.dat", kHeader + lf_only);
  const std::string neu = f.dir.file("relais.dat.neu");
  f.write("relais.dat.neu", "older copy");
  Outcome r = cli({"--check", "--fix", f.dir.file("relais.dat")}, f.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("relais.dat.neu\" gibt es schon; mit --force wird sie ersetzt"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_bytes(neu), "older copy");

  ::unlink(neu.c_str());
  f.write("other.txt", "another file");
  ASSERT_EQ(::symlink("other.txt", neu.c_str()), 0);
  r = cli({"--check", "--fix", f.dir.file("relais.dat")}, f.dir.path);
  EXPECT_NE(r.err.find("gibt es schon"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(f.dir.file("other.txt")), "another file");

  r = cli({"--check", "--fix", "--force", f.dir.file("relais.dat")}, f.dir.path);
  EXPECT_NE(r.out.find("relais.dat.neu: berichtigte Kopie geschrieben"), std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(read_bytes(f.dir.file("other.txt")), "another file");
  struct stat st {};
  ASSERT_EQ(::lstat(neu.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_bytes(neu), kHeader + good);
  EXPECT_EQ(names_in(f.dir.path).size(), 4u);
}

TEST(ImportCommand, WritesListsTheSearchesFind) {
  SearchFixture f;
  f.write("liste.csv", kCsv);
  const Outcome r = cli({"--import", f.dir.file("liste.csv")}, f.dir.path);
  EXPECT_EQ(r.status, 1);  // one row without a position
  EXPECT_NE(r.err.find("liste.csv:4:"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("relais.dat: 2 Stationen, 1 Zeile ausgelassen\n"), std::string::npos)
      << r.out;
  const std::string list = read_bytes(f.dir.file("relais.dat"));
  const std::string table = read_bytes(f.dir.file("kanal.txt"));
  EXPECT_EQ(cli({"--check", f.dir.file("relais.dat"), f.dir.file("kanal.txt")}, f.dir.path).status,
            0);

  // F4 on the full screen finds the imported stations with their channel.
  f.p.start();
  f.p.con.ext(kF4);
  f.p.con.key(kReturn);
  ASSERT_EQ(f.p.run_keys(), kRadiusHit);
  EXPECT_EQ(f.p.row(17, 7, 20), " Dresden Fernsehturm");
  EXPECT_EQ(f.p.row(19, 8, 46), pad("RU692             438.6500            431.0500", 46));

  // Again: refused without --force; with it the same bytes.
  const Outcome again = cli({"--import", f.dir.file("liste.csv")}, f.dir.path);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("mit --force"), std::string::npos);
  cli({"--import", f.dir.file("liste.csv"), "--force"}, f.dir.path);
  EXPECT_EQ(read_bytes(f.dir.file("relais.dat")), list);
  EXPECT_EQ(read_bytes(f.dir.file("kanal.txt")), table);
}

// Which column fed which field, and which were not used, is said on the
// header's line.
TEST(ImportCommand, SaysWhichColumnFedWhichField) {
  SearchFixture f;
  f.write("liste.csv",
          "Call;Locator;Frequenz (kHz);Eingang;Duplex;Offset\nQQ0A;JO61QM;438650;431050;-;7.6\n");
  const Outcome r = cli({"--import", f.dir.file("liste.csv")}, f.dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string at = f.dir.file("liste.csv") + ":1: ";
  for (const std::string line :
       {"Spalte „Call“ → Rufzeichen", "Spalte „Locator“ → Locator",
        "Spalte „Frequenz (kHz)“ → Ausgabefrequenz (RX) in kHz", "Spalte „Duplex“ → Duplex",
        "Spalte „Offset“ → Ablage in MHz", "nicht verwendet: „Eingang“"})
    EXPECT_NE(r.err.find(at + line + "\n"), std::string::npos) << line << "\n" << r.err;
}

// One of a kind is counted in the singular, and what concerns kanal.txt
// is said under its name.
TEST(ImportCommand, CountsInWordsAndNamesTheTableInItsMessages) {
  SearchFixture f;
  f.write("liste.csv", "Call;Locator;RX;TX\nQQ0A;JO61QM;145.6;145.0\n");
  f.write("kanal.txt", "Kanal RX TX:");
  const Outcome r = cli({"--import", f.dir.file("liste.csv")}, f.dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("relais.dat: 1 Station\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kanal.txt: 1 Kanal ergänzt\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(f.dir.file("kanal.txt") + ": endet mit „TX:“"), std::string::npos) << r.err;
}

// A CSV that cannot be read into its rows is reported on its line, and
// neither the list nor the table is written.
TEST(ImportCommand, AFileItCannotReadWholeWritesNothing) {
  const struct {
    const char* name;
    std::string csv;
    std::string fault;
  } cases[] = {
      {"a quote that never closes",
       "Call,Locator,RX\nQQ0A,JO61QM,145.6\nQQ0B,\"JO61QM,145.6\nQQ0C,JO61QM,145.6\n",
       "liste.csv:3: Ein Anführungszeichen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFixture f;
    f.write("liste.csv", c.csv);
    const Outcome r = cli({"--import", f.dir.file("liste.csv")}, f.dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
    EXPECT_EQ(names_in(f.dir.path).size(), 1u) << r.out;
  }
}

// Each way a file cannot be read, named by each command that reads one,
// with the status 1; a FIFO is never waited for.
TEST(CommandLine, NamesWhyAFileCannotBeRead) {
  std::vector<std::unique_ptr<FifoGuard>> fifos;
  const std::string read_error = std::string("Lesefehler: ") + std::strerror(EIO);
  // The messages, "@" standing for the file's path.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;  // null: no file there
    std::string checked;                                // by --check
    std::string searched;  // by --find and --import, of the list and the CSV file
    std::string as_table;  // by --import, of the old kanal.txt; empty: it imports
    bool root_reads_it = false;
  };
  const Case cases[] = {
      {"missing", nullptr, "@: nicht vorhanden", "Datei \"@\" nicht vorhanden", ""},
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
       "@: ist keine reguläre Datei", "@: ist keine reguläre Datei",
       "\"@\" ist keine gewöhnliche Datei"},
      {"a FIFO",
       [&](const std::string& path) {
         fifos.push_back(std::make_unique<FifoGuard>(path));
         ASSERT_TRUE(fifos.back()->made());
       },
       "@: ist keine reguläre Datei", "@: ist keine reguläre Datei",
       "\"@\" ist keine gewöhnliche Datei"},
      {"no read permission",
       [](const std::string& path) {
         write_bytes(path, kHeader);
         ::chmod(path.c_str(), 0);
       },
       "@: keine Leseberechtigung", "@: keine Leseberechtigung", "@: keine Leseberechtigung", true},
      // The commands run in this process, and the kernel refuses to read its
      // memory at offset 0: a regular file that opens and cannot be read.
      {"a read error",
       [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); },
       "@: " + read_error, "@: " + read_error, "@: " + read_error},
  };
  auto message = [](std::string pattern, const std::string& path) {
    pattern.replace(pattern.find('@'), 1, path);
    return "qthcalc: " + pattern + "\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root_reads_it && ::geteuid() == 0) continue;  // root reads any file
    SearchFixture f;
    const std::string list = f.dir.file("relais.dat"), csv = f.dir.file("liste.csv");
    if (c.make) {
      c.make(list);
      c.make(csv);
    }
    const Outcome checked = cli({"--check", list}, f.dir.path);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, message(c.checked, list));
    const Outcome found = cli({"--find", "Dresden"}, f.dir.path);
    EXPECT_EQ(found.status, 1);
    EXPECT_EQ(found.err, message(c.searched, list));
    EXPECT_EQ(found.out, "");
    const Outcome imported = cli({"--import", csv}, f.dir.path);
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err, message(c.searched, csv));

    SearchFixture t;
    t.write("liste.csv", kCsv);
    const std::string table = t.dir.file("kanal.txt");
    if (c.make) c.make(table);
    const Outcome beside = cli({"--import", t.dir.file("liste.csv")}, t.dir.path);
    EXPECT_EQ(beside.status, 1);  // one CSV row has no position
    if (c.as_table.empty())
      EXPECT_NE(beside.out.find("kanal.txt: 2 Kanäle ergänzt"), std::string::npos) << beside.out;
    else
      EXPECT_EQ(beside.err, message(c.as_table, table));
  }
  for (const auto& fifo : fifos) EXPECT_FALSE(fifo->had_to_release()) << "a command waited";
}

// A save step that fails on a chosen call of one kind.
struct FailingOps : SaveOps {
  enum Step { kCreate, kWrite, kFlush, kClose, kRename } step;
  int calls = 0, fail_at;
  FailingOps(Step s, int n) : step(s), fail_at(n) {}
  // The kind is compared first, so calls of other kinds are not counted. With kWrite and 2, the
  // first write passes, the second fails, and later ones pass again because the count has moved
  // past fail_at.
  bool now(Step s) { return s == step && ++calls == fail_at; }
  int create(const std::string& t, std::string& tmp) override {
    return now(kCreate) ? -1 : SaveOps::create(t, tmp);
  }
  long write(int fd, const void* d, std::size_t n) override {
    return now(kWrite) ? -1 : SaveOps::write(fd, d, n);
  }
  bool flush(int fd) override { return !now(kFlush) && SaveOps::flush(fd); }
  // The descriptor is really closed before the failure is reported, so a simulated failure leaks
  // nothing.
  bool close(int fd) override { return SaveOps::close(fd) && !now(kClose); }
  // A failing rename is not carried out, so the target keeps its old content.
  bool rename(const std::string& a, const std::string& b) override {
    return !now(kRename) && SaveOps::rename(a, b);
  }
};

TEST(ImportCommand, AnInterruptedImportKeepsTheOldFiles) {
  const std::string old_list = kHeader + station("JN58TD", "Muenchen", "QQ0MUC", "AB12");
  const std::string old_table = kHeader + channel_line("AB12", "430.1250", "437.7250");
  for (const auto step : {FailingOps::kCreate, FailingOps::kWrite, FailingOps::kFlush,
                          FailingOps::kClose, FailingOps::kRename}) {
    // The first file written is kanal.txt, the second relais.dat.
    for (const int nth : {1, 2}) {
      SCOPED_TRACE("step " + std::to_string(step) + ", file " + std::to_string(nth));
      SearchFixture f;
      f.write("liste.csv", kCsv);
      f.write("relais.dat", old_list);
      f.write("kanal.txt", old_table);
      FailingOps ops(step, nth);
      const Outcome r = cli({"--import", f.dir.file("liste.csv"), "--force"}, f.dir.path, &ops);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(read_bytes(f.dir.file("relais.dat")), old_list);
      // Both files are written before either is put in place: only a
      // failed rename of the list, the very last step, finds the table
      // already extended.
      if (step != FailingOps::kRename || nth == 1) {
        EXPECT_EQ(read_bytes(f.dir.file("kanal.txt")), old_table);
      }
      // Nothing half-written is left beside them.
      EXPECT_EQ(names_in(f.dir.path).size(), 3u);
    }
  }
  // A list that may not be written is found before the table changes.
  SearchFixture f;
  f.write("liste.csv", kCsv);
  f.write("relais.dat", old_list);
  f.write("kanal.txt", old_table);
  ASSERT_EQ(::chmod(f.dir.file("relais.dat").c_str(), 0444), 0);
  const Outcome r = cli({"--import", f.dir.file("liste.csv"), "--force"}, f.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("relais.dat\" läßt sich nicht schreiben; nichts geändert"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_bytes(f.dir.file("kanal.txt")), old_table);
  EXPECT_EQ(read_bytes(f.dir.file("relais.dat")), old_list);
  EXPECT_EQ(names_in(f.dir.path).size(), 3u);
}

}  // namespace
}  // namespace qth::testing
