// The configuration file: its bytes, reading it at start-up, saving it at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "core/settings.h"
#include "test_support.h"
#include "tui/config.h"
#include "tui/screen_text.h"

namespace qth::testing {
namespace {

// The counters are reset after start-up, so the empty list of waits speaks for the shutdown alone:
// a successful save does not pause. The directory listing shows that no temporary file stays
// behind.
TEST(ConfigSave, StartValuesGiveTheKnownFile) {
  TempDir dir;
  Program p(dir.path);
  p.start();
  p.con.reset_counters();
  shutdown(p.app);
  EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), kDefaultFile);
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"qthcalc.cfg"});
  EXPECT_TRUE(p.con.waits().empty());
  // A new file, so the umask decides its permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("qthcalc.cfg").c_str(), &st), 0);
  // The umask can be read only by setting it, hence the pair of calls above. With a umask of 022,
  // for example, the mode must be 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// docs/file-formats.md shows the default image in hexadecimal, each line
// after its decimal offset: it must be the program's own.
TEST(ConfigSave, TheDocumentedDefaultImageIsTheProgramsOwn) {
  std::ifstream doc(std::string(QTH_SOURCE_DIR) + "/docs/file-formats.md");
  ASSERT_TRUE(doc) << "docs/file-formats.md";
  std::string line;
  // Skips to the heading, and the next loop to the fence that opens the block. Both loops also end
  // at the end of the document; then no bytes are collected and the comparisons below fail.
  while (std::getline(doc, line) && line != "### The default image") {
  }
  while (std::getline(doc, line) && line != "```") {
  }
  std::string documented;
  while (std::getline(doc, line) && line != "```") {
    std::istringstream words(line);
    std::size_t offset = 0;
    char colon = 0;
    words >> offset >> colon;
    // The printed offset must equal the number of bytes collected so far, so a dropped, repeated
    // or overlong line is reported where it occurs.
    EXPECT_EQ(offset, documented.size()) << line;
    std::string hex;
    while (words >> hex) documented.push_back(static_cast<char>(std::stoi(hex, nullptr, 16)));
  }
  // Two comparisons tie three things together: the document, the encoder applied to the start
  // values, and the constant the other tests use as the expected file.
  const SettingsImage img = settings_image(start_settings());
  EXPECT_EQ(documented, std::string(img.begin(), img.end()));
  EXPECT_EQ(documented, kDefaultFile);
}

TEST(ConfigSave, ChangedValuesComeBackOnTheNextStart) {
  TempDir dir;
  {
    // The first program lives in its own block, so it is gone before the second one starts and the
    // values can return only through the file.
    Program p(dir.path);
    p.start();
    std::strcpy(p.app.eloc, "KO02AB");
    std::strcpy(p.app.floc, "IO91WM");
    p.app.U = 39950.0f;
    p.app.stelle = 2;
    p.app.umk = 250.0L / 3.0L;  // every significand bit in use
    shutdown(p.app);
  }
  Program p(dir.path);
  p.start();
  EXPECT_STREQ(p.app.eloc, "KO02AB");
  EXPECT_STREQ(p.app.floc, "IO91WM");
  EXPECT_EQ(p.app.U, 39950.0f);
  EXPECT_EQ(p.app.stelle, 2);
  EXPECT_EQ(p.app.umk, 250.0L / 3.0L);
  EXPECT_EQ(p.row(11, 22, 6), "KO02AB");
  EXPECT_EQ(p.row(14, 22, 6), "IO91WM");
  // The circumference display follows the restored value.
  EXPECT_EQ(p.row(5, 48, 32), "39950 Km ca. Pol   Breite60°-90°");
  // The 32 cells split into 8 for "39950 Km" and 24 for the description after it, each part with
  // its own colour.
  EXPECT_EQ(p.colours(5, 48, 8), "ffffffff");
  EXPECT_EQ(p.colours(5, 56, 24), std::string(24, '2'));
}

// The file's values differ from the start values (JN59NM and one decimal), so the screen proves
// that they were read. The pattern wants " Km" straight after the third decimal, so two or four
// decimals would not match.
TEST(ConfigRead, ForeignLocatorAndThreeDecimals) {
  TempDir dir;
  write_bytes(dir.file("qthcalc.cfg"), file_with("JO40HD", 3));
  Program p(dir.path);
  p.start();
  EXPECT_EQ(p.row(14, 22, 6), "JO40HD");
  EXPECT_EQ(p.app.stelle, 3);
  EXPECT_TRUE(std::regex_search(p.row(22, 23, 40), std::regex(R"(^ *\d+\.\d{3} Km)"))) << p.row(22);
}

TEST(ConfigRead, AShortFileFillsTheFieldsFromTheStart) {
  struct Case {
    std::size_t length;
    const char* eloc;
    const char* floc;
    float U;
    std::int8_t stelle;
    long double umk;
  };
  const Extended80 umk = encode_extended(100.0L);
  // The replacements follow the layout: eloc at 0, floc at 7, U at 14, stelle at 18, umk at 19.
  // The four bytes of U are 0x471C4000 lowest first, which is 40000.0; they contain a NUL, so
  // their length is given explicitly.
  const std::string full = file_with("JO40HD", 3)
                               .replace(0, 6, "KO02AB")
                               .replace(14, 4, "\x00\x40\x1C\x47", 4)
                               .replace(19, 10, reinterpret_cast<const char*>(umk.data()), 10);
  // At length 16 only the low half 00 40 of U comes from the file. The start value 40029.0 is
  // 0x471C5D00, whose high half 1C 47 stays, and together they make 0x471C4000 = 40000.0. Fields
  // beyond the cut keep their start values.
  const Case cases[] = {
      {0, "JO61QM", "JN59NM", 40029.0f, 1, 150.0L},
      {6, "KO02AB", "JN59NM", 40029.0f, 1, 150.0L},  // the NUL is still the old one
      {14, "KO02AB", "JO40HD", 40029.0f, 1, 150.0L},
      // Half of U: its low bytes from the file, its high bytes as before
      // (every value a save can hold has the high bytes of the start value).
      {16, "KO02AB", "JO40HD", 40000.0f, 1, 150.0L},
      {19, "KO02AB", "JO40HD", 40000.0f, 3, 150.0L},
      {29, "KO02AB", "JO40HD", 40000.0f, 3, 100.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), full.substr(0, c.length));
    Program p(dir.path);
    p.start();
    EXPECT_STREQ(p.app.eloc, c.eloc);
    EXPECT_STREQ(p.app.floc, c.floc);
    EXPECT_EQ(p.app.U, c.U);
    EXPECT_EQ(p.app.stelle, c.stelle);
    EXPECT_EQ(p.app.umk, c.umk);
  }
}

// A value no save can have written is taken as damaged and gets its start
// value; the others, and the locators whatever their bytes, are kept.
TEST(ConfigRead, ValuesNoSaveHoldsBecomeStartValues) {
  constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfF = std::numeric_limits<float>::infinity();
  constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  struct Case {
    const char* name;
    float U;
    std::int8_t stelle;
    long double umk;
    float want_U;
    std::int8_t want_stelle;
    long double want_umk;
    // How much of the file is written. Only the last row shortens it, to show that the range check
    // applies to the value put together from file and start bytes.
    std::size_t length = kSettingsSize;
  };
  const Case cases[] = {
      {"the limits themselves", 39940.0f, 0, 10.0L, 39940.0f, 0, 10.0L},
      {"the other limits", 40078.0f, 3, 250.0L, 40078.0f, 3, 250.0L},
      {"a radius between the 5 km steps", 40001.25f, 2, 250.0L / 3, 40001.25f, 2, 250.0L / 3},
      {"NaNs", kNanF, 2, kNan, 40029.0f, 2, 150.0L},
      {"a NaN of the other sign", -kNanF, 2, -kNan, 40029.0f, 2, 150.0L},
      {"infinities", kInfF, 0, kInf, 40029.0f, 0, 150.0L},
      {"negative infinities", -kInfF, 3, -kInf, 40029.0f, 3, 150.0L},
      {"just outside below", std::nextafter(39940.0f, 0.0f), -1, std::nextafter(10.0L, 0.0L),
       40029.0f, 1, 150.0L},
      {"just outside above", std::nextafter(40078.0f, kInfF), 4, std::nextafter(250.0L, kInf),
       40029.0f, 1, 150.0L},
      {"zeros", 0.0f, 0, 0.0L, 40029.0f, 0, 150.0L},
      {"the far ends", -40029.0f, -128, -150.0L, 40029.0f, 1, 150.0L},
      {"the decimals' far end", 40029.0f, 127, std::numeric_limits<long double>::denorm_min(),
       40029.0f, 1, 150.0L},
      // Bytes 14-15 from the file, 16-17 still the start value's: 40191.99.
      {"half of a U from a short file", std::bit_cast<float>(std::uint32_t{0x4720FFFF}), 2, 100,
       40029.0f, 1, 150.0L, 16},
  };
  // Contains a NUL, so the length is explicit. The first seven bytes hold no NUL, which leaves
  // eloc unterminated, and floc begins with one.
  const std::string locators("\x1b[2J\x07\x01\xff\0zz99\x9b\x80\x7f", 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = kDefaultFile;
    file.replace(0, 14, locators);
    const auto u = std::bit_cast<std::uint32_t>(c.U);
    // Stores U lowest byte first at offsets 14 to 17, whatever the byte order of the host: 40029.0
    // is 0x471C5D00 and becomes 00 5D 1C 47.
    for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<char>(u >> (8 * i));
    file[18] = static_cast<char>(c.stelle);
    const Extended80 umk = encode_extended(c.umk);
    file.replace(19, 10, reinterpret_cast<const char*>(umk.data()), 10);
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), file.substr(0, c.length));
    Program p(dir.path);
    p.start();
    // Compares all seven bytes of each locator. A string comparison would run past the
    // unterminated eloc and stop at the first byte of floc.
    EXPECT_EQ(std::memcmp(p.app.eloc, locators.data(), 7), 0);
    EXPECT_EQ(std::memcmp(p.app.floc, locators.data() + 7, 7), 0);
    EXPECT_EQ(p.app.U, c.want_U);
    EXPECT_EQ(p.app.stelle, c.want_stelle);
    EXPECT_EQ(p.app.umk, c.want_umk);
    // The display must show the value after the check, not the one in the file. The cast drops the
    // fraction, so 40001.25 is expected as "40001".
    EXPECT_EQ(p.row(5, 48, 5), std::to_string(static_cast<int>(c.want_U)));
  }
}

// The write-protected file is readable and holds values other than the start values, so taking it
// would show. Opening a FIFO for reading normally blocks until a writer appears, so that case also
// checks that start-up returns.
TEST(ConfigRead, FilesThatAreNotReadAtStart) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"write-protected file",
       [](const std::string& path) {
         write_bytes(path, file_with("JO40HD", 3));
         ::chmod(path.c_str(), 0444);
       }},
      {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0666); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.file("qthcalc.cfg"));
    Program p(dir.path);
    p.start();
    expect_start_values(p.app);
  }
}

// Each cause comes with the failure; only the read error has taken values
// (here none: the first read fails).
TEST(ConfigRead, TellsWhyTheFileIsNotTaken) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);  // null: no file there
    FileFault fault;
    // Set where the failure depends on a missing read permission, which does not stop root; such a
    // case is left out when the tests run as root.
    bool root_reads_it = false;
  };
  const Case cases[] = {
      {"missing", nullptr, FileFault::kMissing},
      {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); },
       FileFault::kNotRegular},
      {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0666); },
       FileFault::kNotRegular},
      {"write-protected",
       [](const std::string& path) {
         write_bytes(path, file_with("JO40HD", 3));
         ::chmod(path.c_str(), 0444);
       },
       FileFault::kNoPermission},
      {"unreadable",
       [](const std::string& path) {
         write_bytes(path, file_with("JO40HD", 3));
         ::chmod(path.c_str(), 0222);
       },
       FileFault::kNoPermission, true},
      // The kernel refuses to read this process's memory at offset 0.
      {"a read error",
       [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); },
       FileFault::kReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root_reads_it && ::geteuid() == 0) continue;  // root reads any file
    TempDir dir;
    if (c.make) c.make(dir.file("qthcalc.cfg"));
    Settings s = start_settings();
    SaveOps ops;
    EXPECT_EQ(read_settings(dir.file("qthcalc.cfg"), s, ops).fault, c.fault);
    EXPECT_STREQ(s.floc, kStartForeignLocator);
    EXPECT_EQ(s.stelle, kStartDecimals);
  }
}

// No particular screen is expected here: the point is that start-up, key input and saving get
// through with such values. The 29-byte input ends after umk, while the saved file must have its
// full size again.
TEST(ConfigRead, AnyBytesLeaveTheProgramUsable) {
  const std::string patterns[] = {
      std::string(29, '\xFF'),
      std::string(29, '\0'),
      std::string(29, '\x80'),
      // Unterminated locators of control bytes, U = NaN, stelle = -1, umk = -inf.
      std::string("\x1b[2J\x07\x01\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b", 14) +
          std::string("\0\0\xC0\x7F\xFF", 5) + std::string("\0\0\0\0\0\0\0\x80\xFF\xFF", 10),
  };
  for (const std::string& bytes : patterns) {
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), bytes);
    Program p(dir.path);
    p.start();
    p.con.ext(kPgUp);
    p.con.ext(kAltUp);
    p.con.ext(kUp);
    p.con.type("ab1");
    p.con.ext(kCtrlDown);
    p.con.type("5");
    p.run_keys();
    shutdown(p.app);
    EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")).size(), kSettingsSize);
  }
}

// Fails one chosen step of a save and does the others for real.
struct FailingOps : SaveOps {
  int fail_at;       // 0 create, 1-10 the writes, 11 flush, 12 close, 13 rename; -1 none
  bool short_write;  // a failing write writes one byte less instead of reporting an error
  int step = 0;
  std::vector<std::size_t> write_sizes;

  explicit FailingOps(int at, bool short_write = false) : fail_at(at), short_write(short_write) {}
  // Compares the number before raising it, so the first call is step 0. With fail_at at -1 there
  // is no match, and step ends as the total of calls.
  bool fails() { return step++ == fail_at; }

  int create(const std::string& target, std::string& temp) override {
    return fails() ? -1 : SaveOps::create(target, temp);
  }
  long write(int fd, const void* data, std::size_t n) override {
    write_sizes.push_back(n);
    if (!fails()) return SaveOps::write(fd, data, n);
    // A short write really puts n - 1 bytes into the file and returns that count, so the caller
    // can notice it only by comparing the result with n. For the one-byte field this means 0 bytes
    // written.
    return short_write ? SaveOps::write(fd, data, n - 1) : -1;
  }
  bool flush(int fd) override { return !fails() && SaveOps::flush(fd); }
  bool close(int fd) override {
    // Closes for real even when the step is to fail, otherwise the test would leak the descriptor.
    const bool closed = SaveOps::close(fd);
    return !fails() && closed;
  }
  bool rename(const std::string& from, const std::string& to) override {
    return !fails() && SaveOps::rename(from, to);
  }
};

TEST(ConfigSave, TenWritesInFileOrder) {
  TempDir dir;
  // Declared before the program, so it outlives the program that holds a pointer to it.
  FailingOps ops(-1);
  Program p(dir.path);
  p.app.save_ops = &ops;
  p.start();
  cfgs(p.app);
  // One create, ten writes, one flush, one close and one rename make 14.
  EXPECT_EQ(ops.step, 14);
  // The first five sizes are eloc, floc, U, stelle and umk, 29 bytes together; the other five add
  // 118, for a file of 147 bytes. The order matters because a short file is read as a prefix of
  // this layout.
  EXPECT_EQ(ops.write_sizes, (std::vector<std::size_t>{7, 7, 4, 1, 10, 2, 2, 56, 2, 56}));
  EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), kDefaultFile);
}

TEST(ConfigSave, AFailedStepKeepsTheOldFile) {
  struct Case {
    int step;
    bool short_write;
  };
  std::vector<Case> cases;
  for (int step = 0; step <= 13; ++step) cases.push_back({step, false});
  // The short writes cover the first field, the one-byte field, where nothing is written, the
  // ten-byte field and the last write of the file.
  for (int step : {1, 4, 5, 10}) cases.push_back({step, true});
  const std::string old_file = file_with("JO40HD", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << (c.short_write ? " short" : ""));
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), old_file);
    FailingOps ops(c.step, c.short_write);
    Program p(dir.path);
    p.app.save_ops = &ops;
    p.start();
    // Makes the new contents differ from the old. Without this change a save that wrongly replaced
    // the file would write the same locators and go unnoticed.
    std::strcpy(p.app.floc, "FN31PR");
    p.con.reset_counters();
    shutdown(p.app);
    // Proves that the save got as far as the chosen step, so that the failure seen is the injected
    // one.
    EXPECT_GT(ops.step, c.step);
    EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), old_file);
    // The temporary file must be gone too, at whichever step the save stopped.
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"qthcalc.cfg"});
    expect_failure_message(p);
  }
}

TEST(ConfigSave, FailsWithTheMessage) {
  struct Case {
    const char* name;
    void (*prepare)(const TempDir& dir, Program& p);
  };
  // Replacing a file by rename needs write permission on the directory only, so a file of mode
  // 0444 would not stop it; the save has to respect the file's own mode. A rename onto a
  // directory, in contrast, is refused by the system.
  const Case cases[] = {
      {"write-protected file",
       [](const TempDir& dir, Program&) { ::chmod(dir.file("qthcalc.cfg").c_str(), 0444); }},
      {"program directory unknown", [](const TempDir&, Program& p) { p.app.program_dir.clear(); }},
      {"program directory gone",
       [](const TempDir& dir, Program&) { std::filesystem::remove_all(dir.path); }},
      {"a directory in the file's place",
       [](const TempDir& dir, Program&) {
         std::filesystem::remove(dir.file("qthcalc.cfg"));
         std::filesystem::create_directory(dir.file("qthcalc.cfg"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_bytes(dir.file("qthcalc.cfg"), kDefaultFile);
    Program p(dir.path);
    p.start();
    // Runs after start-up, so the settings were loaded normally and only the save meets the
    // obstacle.
    c.prepare(dir, p);
    p.con.reset_counters();
    shutdown(p.app);
    expect_failure_message(p);
    // Two cases leave no regular file to compare, and one of them no directory either, so these
    // checks apply only where something remains.
    if (std::filesystem::is_regular_file(dir.file("qthcalc.cfg"))) {
      EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), kDefaultFile);
    }
    if (std::filesystem::exists(dir.path)) {
      EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"qthcalc.cfg"});
    }
  }
}

// Mode 0555 still allows reading but no new entries, so the temporary file cannot be created. The
// mode is set back right after the shutdown, before the checks, because entries cannot be deleted
// from a directory without write permission.
TEST(ConfigSave, WriteProtectedDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  TempDir dir;
  write_bytes(dir.file("qthcalc.cfg"), kDefaultFile);
  Program p(dir.path);
  p.start();
  std::strcpy(p.app.floc, "FN31PR");
  ::chmod(dir.path.c_str(), 0555);
  p.con.reset_counters();
  shutdown(p.app);
  ::chmod(dir.path.c_str(), 0755);
  expect_failure_message(p);
  EXPECT_EQ(read_bytes(dir.file("qthcalc.cfg")), kDefaultFile);
}

// Creating the temporary file fails, which would otherwise bring up the message and a wait. With
// hangup set there is nobody to read it, so shutdown must finish without waiting and leave row 8
// blank.
TEST(ConfigSave, AfterAHangupNothingIsShownOrAwaited) {
  FailingOps ops(0);
  Program p;
  p.app.save_ops = &ops;
  p.start();
  p.app.hangup = true;
  p.con.reset_counters();
  shutdown(p.app);
  EXPECT_TRUE(p.con.waits().empty());
  EXPECT_EQ(p.row(8), std::string(80, ' '));
}

}  // namespace
}  // namespace qth::testing
