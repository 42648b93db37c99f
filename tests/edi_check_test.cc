// Checking and mending EDI contest logs: the fixtures (a clean log, a
// logger's 6371 km and rounding, a wrong count and CQSOP, a duplicate),
// faults of every kind with their lines, a copy that changes only what it
// names, and reading in pieces with memory that does not grow.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edi/edi.h"
#include "testing/peak_memory.h"

namespace qth::edi {
namespace {

// Binary mode keeps CR, LF and Ctrl-Z bytes exactly as stored, which the byte-for-byte comparisons
// need. A file that can't be opened gives an empty string rather than a failure here.
std::string fixture(const std::string& name) {
  std::ifstream f(std::string(QTH_SOURCE_DIR) + "/tests/edi/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Checked {
  Summary summary;
  std::vector<Message> messages;
};

// Runs one checking pass and keeps the findings in the order they are reported. The tests pass 1
// or 7 as piece, so that lines and fields are cut across reads.
Checked check(std::string_view bytes, std::size_t piece = 0) {
  Checked c;
  c.summary =
      check_log(read_memory(bytes, piece), [&](const Message& m) { c.messages.push_back(m); });
  return c;
}

// What one mending run yields: the copy put together from the pieces written, the error text,
// empty on success, and the changes in the order they were reported.
struct Fixed {
  std::string bytes, error;
  std::vector<Message> changes;
};

// Mending takes two passes over the same bytes: check_log works out the Summary, then write_fixed
// reads again from the start and corrects by it. That is why each pass gets its own read_memory.
// The log must be one that can be mended; otherwise the expectation on unfixable fails, but the
// run goes on.
Fixed fix(std::string_view bytes) {
  Fixed f;
  const Summary s = check_log(read_memory(bytes), [](const Message&) {});
  EXPECT_EQ(s.unfixable, "");
  f.error = write_fixed(
      read_memory(bytes), s,
      [&](std::string_view piece) {
        // The pieces are joined here because the copy arrives in parts. Returning true asks for
        // the next one; false would end the copy with a write error.
        f.bytes += piece;
        return true;
      },
      [&](const Message& m) { f.changes.push_back(m); });
  return f;
}

// "LINE: text" of each message, for comparing in one go.
std::vector<std::string> texts(const std::vector<Message>& messages) {
  std::vector<std::string> out;
  for (const Message& m : messages) out.push_back(std::to_string(m.line) + ": " + m.text);
  return out;
}

std::string replaced(std::string s, std::string_view from, std::string_view to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

std::string without_cr(std::string s) {
  std::erase(s, '\r');
  return s;
}

const std::string kClean = fixture("clean.edi");

TEST(EdiCheck, TheFixturesFindingsWithTheirLines) {
  const struct {
    const char* file;
    std::vector<std::string> messages;
    std::size_t records, contacts;
    // The sum as computed, not as claimed: the two faulty logs also yield 3187. The duplicate adds
    // a record, but neither a contact nor points.
    long long points;
  } cases[] = {
      {"clean.edi", {}, 8, 8, 3187},
      {"duplicate.edi", {}, 9, 8, 3187},
      {"rounded_6371.edi",
       {"42: QSO-Punkte 397 angegeben, berechnet 396 (395.703 km)",
        "45: QSO-Punkte 57 angegeben, berechnet 56 (55.895 km)",
        "46: QSO-Punkte 934 angegeben, berechnet 933 (932.765 km)",
        "47: QSO-Punkte 615 angegeben, berechnet 614 (613.530 km)",
        "29: CQSOP „3191“, die Summe der Punkte ist 3187"},
       8,
       8,
       3187},
      {"wrong_count.edi",
       {"40: [QSORecords;9], aber 8 Einträge", "29: CQSOP „3178“, die Summe der Punkte ist 3187"},
       8,
       8,
       3187},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = fixture(c.file);
    // Stops the test when a fixture could not be read, since an empty log would only produce
    // misleading differences below.
    ASSERT_FALSE(bytes.empty());
    const Checked r = check(bytes);
    EXPECT_EQ(texts(r.messages), c.messages);
    EXPECT_TRUE(r.summary.edi);
    EXPECT_EQ(r.summary.agrees(), c.messages.empty());
    EXPECT_TRUE(r.summary.points_checked);
    EXPECT_EQ(r.summary.records, c.records);
    EXPECT_EQ(r.summary.contacts, c.contacts);
    EXPECT_EQ(r.summary.points, c.points);
    EXPECT_EQ(r.summary.unfixable, "");
    // Read in pieces of 1 and 7 bytes: the same findings.
    EXPECT_EQ(texts(check(bytes, 1).messages), c.messages);
    EXPECT_EQ(texts(check(bytes, 7).messages), c.messages);
  }
}

TEST(EdiCheck, MendedCopiesOfTheFaultyFixturesAreTheCleanLog) {
  // Both faulty logs differ from the clean one only in what the rule and
  // the records decide: mended, they are the clean log byte for byte.
  const Fixed rounded = fix(fixture("rounded_6371.edi"));
  EXPECT_EQ(rounded.error, "");
  EXPECT_EQ(rounded.bytes, kClean);
  EXPECT_EQ(texts(rounded.changes),
            (std::vector<std::string>{"29: CQSOP „3191“ → „3187“", "36: CToSc „3191“ → „3187“",
                                      "42: QSO-Punkte „397“ → 396", "45: QSO-Punkte „57“ → 56",
                                      "46: QSO-Punkte „934“ → 933", "47: QSO-Punkte „615“ → 614"}));
  const Fixed count = fix(fixture("wrong_count.edi"));
  EXPECT_EQ(count.error, "");
  EXPECT_EQ(count.bytes, kClean);
  EXPECT_EQ(texts(count.changes),
            (std::vector<std::string>{"29: CQSOP „3178“ → „3187“", "36: CToSc „3178“ → „3187“",
                                      "40: „[QSORecords;9]“ → „[QSORecords;8]“"}));
  // LF line ends stay LF, and the copy checks clean.
  const Fixed lf = fix(without_cr(fixture("rounded_6371.edi")));
  EXPECT_EQ(lf.bytes, without_cr(kClean));
  EXPECT_TRUE(check(lf.bytes).summary.agrees());
}

TEST(EdiCheck, MendedCopyKeepsWhatItCannotDecide) {
  // CToSc other than CQSOP (a contest multiplier) stays; the blanks around
  // a points field and a Ctrl-Z after the last line stay.
  std::string log = replaced(fixture("rounded_6371.edi"), "CToSc=3191", "CToSc=6382");
  // The blanks make the field " 397 ", so the new number has to be put between them instead of
  // replacing the whole field.
  log = replaced(log, ";JN58TD;397;", ";JN58TD; 397 ;");
  log += "\x1a";
  const Fixed f = fix(log);
  // CToSc is expected to stay at 6382, twice the old 3191, even though CQSOP itself becomes 3187.
  std::string want = replaced(kClean, "CToSc=3187", "CToSc=6382");
  want = replaced(want, ";JN58TD;396;", ";JN58TD; 396 ;");
  EXPECT_EQ(f.bytes, want + "\x1a");
}

// The clean log with one line replaced (1-based), or the text appended.
std::string with_line(std::size_t number, const std::string& line) {
  // Walks to the start of the line, then replaces everything up to its CR, so the line end
  // survives. With a line starting at 10 and its LF at 13, two characters are replaced. This
  // relies on CRLF ends and on a line number that exists.
  std::string s = kClean;
  std::size_t at = 0;
  for (std::size_t n = 1; n < number; ++n) at = s.find('\n', at) + 1;
  return s.replace(at, s.find('\n', at) - at - 1, line);
}

TEST(EdiCheck, FaultsOfTheFileAndTheRecords) {
  // The first nine fields of a record, the ninth empty. What a case appends starts with field ten,
  // the locator, followed by the points; the duplicate mark is field fifteen.
  const std::string first = "250301;1402;QQ1AA;1;59;001;59;007;;";
  const struct {
    const char* what;
    // A std::string because a log may contain NUL bytes: the binary case gives its length of 10
    // explicitly, as a plain literal would end at the first NUL.
    std::string log;
    // The sum is built from computed points, so a claim of "97x" leaves CQSOP without a finding. A
    // contact that doesn't count takes its 974 points away, 3187 - 974 = 2213, and the furthest
    // contact becomes the one with 932 km.
    std::vector<std::string> messages;
    // Whether a copy may be written at all. True doesn't promise that each finding is cured by it:
    // a section head without its number is reported and still allows a copy.
    bool fixable_copy;
  } cases[] = {
      {"not an EDI file",
       "Name;Call;Locator\r\nx;y;z\r\n",
       {"1: keine EDI-Datei: die erste Zeile ist nicht „[REG1TEST;1]“"},
       false},
      {"empty", "", {"0: keine EDI-Datei: die Datei ist leer"}, false},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       {"1: keine EDI-Datei: die erste Zeile ist nicht „[REG1TEST;1]“"},
       false},
      {"truncated record",
       with_line(41, "250301;1402;QQ1AA;1;59;001;59;007;;JN62"),
       {"41: unvollständiger Eintrag: 10 Felder, 15 erwartet"},
       false},
      {"points not a number",
       with_line(41, first + "JN62QS;97x;;N;;"),
       {"41: QSO-Punkte „97x“ sind keine ganze Zahl; berechnet 974 (973.000 km)"},
       true},
      {"empty points",
       with_line(41, first + "JN62QS;;;N;;"),
       {"41: QSO-Punkte „“ sind keine ganze Zahl; berechnet 974 (973.000 km)"},
       true},
      {"four-character locator",
       with_line(41, first + "JN62;974;;N;;"),
       {"41: Locator „JN62“ hat nur 4 Zeichen: die Verbindung zählt nicht",
        "41: QSO-Punkte 974 angegeben, berechnet 0 (die Verbindung zählt nicht)",
        "29: CQSOP „3187“, die Summe der Punkte ist 2213",
        "37: CODXC „QQ1AA;JN62QS;973“, die weiteste Verbindung ist QQ6FF;IO91WM mit 932 km (933 "
        "Punkte)"},
       true},
      {"no locator",
       with_line(41, first + "JN62QY;0;;N;;"),
       {"41: Locator „JN62QY“ ist kein Locator: die Verbindung zählt nicht",
        "29: CQSOP „3187“, die Summe der Punkte ist 2213",
        "37: CODXC „QQ1AA;JN62QS;973“, die weiteste Verbindung ist QQ6FF;IO91WM mit 932 km (933 "
        "Punkte)"},
       true},
      {"byte above 0x7F",
       with_line(39,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e"),
       {"39: Byte 0xC3 in Spalte 3: kein 7-Bit-ASCII"},
       false},
      {"control byte in a record",
       with_line(42, "250301;1410;QQ2BB;1;59;002;59;014;;JN58TD;396;;N;;\x01"),
       {"42: Steuerzeichen 0x01 in Spalte 51"},
       false},
      {"line too long",
       with_line(39, std::string(5000, 'x')),
       {"39: Zeile zu lang: 5000 Zeichen, höchstens 1024"},
       false},
      {"a duplicate that scores",
       kClean + first + "JN62QS;974;;N;;D\r\n",
       {"49: QSO-Punkte 974 angegeben, berechnet 0 (Duplikat, zählt 0)",
        "40: [QSORecords;8], aber 9 Einträge"},
       true},
      {"a duplicate field that is no D",
       with_line(41, first + "JN62QS;974;;N;;X"),
       {"41: Feld Duplikat „X“: leer oder D erwartet"},
       false},
      {"a separator after the last field", with_line(41, first + "JN62QS;974;;N;;;"), {}, true},
      {"a record with too many fields",
       with_line(41, first + "JN62QS;974;;N;;;x"),
       {"41: Eintrag mit 16 Feldern, 15 erwartet"},
       false},
      {"section head without N",
       replaced(kClean, "[QSORecords;8]", "[QSORecords]"),
       {"40: kein Abschnittskopf der Form [QSORecords;N]: „[QSORecords]“"},
       true},
      {"no records section",
       kClean.substr(0, kClean.find("[QSORecords")),
       {"0: kein Abschnitt [QSORecords;N]"},
       false},
      {"a header line without =",
       with_line(3, "TDate 20250301"),
       {"3: keine Kopfzeile der Form Schlüssel=Wert: „TDate 20250301“"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked r = check(c.log);
    EXPECT_EQ(texts(r.messages), c.messages);
    EXPECT_FALSE(r.summary.agrees() && !c.messages.empty());
    EXPECT_EQ(r.summary.unfixable.empty(), c.fixable_copy) << r.summary.unfixable;
  }
}

TEST(EdiCheck, TheHeadersClaims) {
  // Each case alters one claim and lists all findings, so side effects show too. Dropping the
  // contact worth 1 point needs CQSOP lowered to 3186 as well. The 24 GHz case starts from the log
  // with wrong points, to show that neither those nor its CQSOP are reported.
  const struct {
    const char* what;
    std::string log;
    std::vector<std::string> messages;
  } cases[] = {
      // CQSOs: the contacts, duplicates excluded; writers that also leave
      // out those without a scoring locator are accepted.
      {"CQSOs too high",
       replaced(kClean, "CQSOs=8;1", "CQSOs=9;1"),
       {"28: CQSOs=9, aber 8 Verbindungen (ohne Duplikate)"}},
      {"CQSOs counting the duplicate",
       replaced(fixture("duplicate.edi"), "CQSOs=8;1", "CQSOs=9;1"),
       {"28: CQSOs=9, aber 8 Verbindungen (ohne Duplikate)"}},
      {"CQSOs without the unscored contact",
       replaced(replaced(replaced(kClean, ";JO61QM;1;", ";JO61;0;"), "CQSOs=8;1", "CQSOs=7;1"),
                "CQSOP=3187", "CQSOP=3186"),
       {"44: Locator „JO61“ hat nur 4 Zeichen: die Verbindung zählt nicht"}},
      // CODXC: the distance as whole kilometres or as the points.
      {"CODXC with the points", replaced(kClean, "JN62QS;973", "JN62QS;974"), {}},
      {"CODXC in small letters", replaced(kClean, "QQ1AA;JN62QS;973", "qq1aa;jn62qs;973"), {}},
      {"CODXC one km short",
       replaced(kClean, "JN62QS;973", "JN62QS;972"),
       {"37: CODXC „QQ1AA;JN62QS;972“, die weiteste Verbindung ist QQ1AA;JN62QS mit 973 km (974 "
        "Punkte)"}},
      {"CODXC naming another contact",
       replaced(kClean, "QQ1AA;JN62QS;973", "QQ6FF;IO91WM;932"),
       {"37: CODXC „QQ6FF;IO91WM;932“, die weiteste Verbindung ist QQ1AA;JN62QS mit 973 km (974 "
        "Punkte)"}},
      {"CODXC not three fields",
       replaced(kClean, "QQ1AA;JN62QS;973", "QQ1AA 973"),
       {"37: CODXC „QQ1AA 973“ ist nicht Rufzeichen;Locator;km"}},
      {"CQSOP missing", replaced(kClean, "CQSOP=3187\r\n", ""), {"0: CQSOP fehlt"}},
      {"PWWLo of four characters",
       replaced(kClean, "PWWLo=JO61QM", "PWWLo=JO61"),
       {"5: PWWLo „JO61“ hat nur 4 Zeichen: die Punkte lassen sich nicht berechnen"}},
      {"PWWLo twice",
       replaced(kClean, "PExch=", "PWWLo=JO62QM"),
       {"6: PWWLo steht zweimal (zuerst in Zeile 5)"}},
      {"PBand unknown",
       replaced(kClean, "PBand=144 MHz", "PBand=2m"),
       {"10: PBand „2m“ ist kein Band: die Punkte werden nach einem Punkt je km geprüft"}},
      // The 10 GHz band reaches to 10.5 GHz, however a log names it.
      {"10 GHz is checked", replaced(kClean, "PBand=144 MHz", "PBand=10 GHz"), {}},
      {"10368 MHz is checked", replaced(kClean, "PBand=144 MHz", "PBand=10368 MHz"), {}},
      {"10,368 GHz is checked", replaced(kClean, "PBand=144 MHz", "PBand=10,368 GHz"), {}},
      {"1,3 GHz is checked", replaced(kClean, "PBand=144 MHz", "PBand=1,3 GHz"), {}},
      // Above 10 GHz the points are not compared at all.
      {"24 GHz is not checked",
       replaced(fixture("rounded_6371.edi"), "PBand=144 MHz", "PBand=24 GHz"),
       {"10: Band „24 GHz“ über 10 GHz: die Punkte werden nicht geprüft (die Regeln dieser Bänder "
        "vervielfachen sie)"}},
      {"24048 MHz is not checked",
       replaced(kClean, "PBand=144 MHz", "PBand=24048 MHz"),
       {"10: Band „24048 MHz“ über 10 GHz: die Punkte werden nicht geprüft (die Regeln dieser "
        "Bänder vervielfachen sie)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(check(c.log).messages), c.messages);
  }
}

TEST(EdiCheck, CodxcMendedAsTheLogWroteTheDistance) {
  // Named by points before, so written by points; by km otherwise.
  const std::string by_points = replaced(kClean, "QQ1AA;JN62QS;973", "QQ6FF;IO91WM;933");
  // 933 is the points value of a contact over 932 km, so the corrected entry names 974 points
  // instead of 973 km.
  EXPECT_EQ(fix(by_points).bytes, replaced(kClean, "JN62QS;973", "JN62QS;974"));
  const std::string by_km = replaced(kClean, "QQ1AA;JN62QS;973", "QQ6FF;IO91WM;932");
  EXPECT_EQ(fix(by_km).bytes, kClean);
  // Three empty fields give no hint of the style, so kilometres are written.
  const std::string none = replaced(kClean, "QQ1AA;JN62QS;973", ";;");
  EXPECT_EQ(fix(none).bytes, kClean);
}

TEST(EdiCheck, ACopyOfAChangedFileIsRefused) {
  const std::string log = fixture("rounded_6371.edi");
  const Summary s = check_log(read_memory(log), [](const Message&) {});
  // The length stays the same and the new value is even the correct one, so the change can only be
  // noticed from the content.
  const std::string changed = replaced(log, ";JO62PA;57;", ";JO62PA;56;");
  std::string out;
  const std::string error = write_fixed(
      read_memory(changed), s,
      [&](std::string_view p) {
        out += p;
        return true;
      },
      [](const Message&) {});
  EXPECT_EQ(error, "die Datei hat sich seit der Prüfung geändert");
  // A failing write stops the copy.
  EXPECT_EQ(write_fixed(
                read_memory(log), s, [](std::string_view) { return false; }, [](const Message&) {}),
            "Schreibfehler");
}

TEST(EdiCheck, AGigabyteIsReadWithFlatMemory) {
  // The clean log's header and records, then a line of 1 GiB, then
  // 200000 records with a wrong claim, from a source that makes the bytes
  // as they are asked for.
  const std::string head = kClean;
  const std::size_t giant = std::size_t{1} << 30;
  // Claims 973 where 974 is computed, so each of these records produces a finding.
  const std::string record = "250301;1402;QQ1AA;1;59;001;59;007;;JN62QS;973;;N;;\r\n";
  const std::size_t records = 200000;
  std::size_t at = 0;
  const std::size_t total = head.size() + giant + 2 + records * record.size();
  // Fills dst with up to n bytes and returns how many, 0 at the end. The position is kept in at
  // between calls, so the source can be read through only once.
  ReadBytes source = [&](char* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n && at < total) {
      // Each branch copies up to the end of its own stretch at most and at least one byte, so the
      // loop moves on and a request may span several stretches.
      std::size_t k;
      if (at < head.size()) {
        k = std::min(n - done, head.size() - at);
        std::memcpy(dst + done, head.data() + at, k);
      } else if (at < head.size() + giant) {
        k = std::min(n - done, head.size() + giant - at);
        std::memset(dst + done, 'x', k);
      } else if (at < head.size() + giant + 2) {
        k = 1;
        dst[done] = at == head.size() + giant ? '\r' : '\n';
      } else {
        // Offset within the current record: a record is 52 bytes long, so byte 60 of this stretch
        // is byte 8 of the second one, and at most 44 bytes are copied.
        const std::size_t in = (at - head.size() - giant - 2) % record.size();
        k = std::min(n - done, record.size() - in);
        std::memcpy(dst + done, record.data() + in, k);
      }
      done += k;
      at += k;
    }
    return done;
  };
  const long before = qth::testing::peak_memory_kb();
  std::size_t findings = 0;
  std::vector<Message> first;
  const Summary s = check_log(source, [&](const Message& m) {
    // Counts all findings but keeps two, since storing some 200000 messages would itself raise the
    // memory being measured.
    if (++findings <= 2) first.push_back(m);
  });
  const long after = qth::testing::peak_memory_kb();
  EXPECT_EQ(texts(first),
            (std::vector<std::string>{"49: Zeile zu lang: 1073741824 Zeichen, höchstens 1024",
                                      "50: QSO-Punkte 973 angegeben, berechnet 974 (973.000 km)"}));
  // The giant line stands in the records section and counts as one record, though it can't be read
  // as such.
  EXPECT_EQ(s.records, 8 + 1 + records);
  EXPECT_EQ(findings, 1 + records + 1);  // and the count of [QSORecords;8]
  ASSERT_GT(before, 0);
  if (qth::testing::peak_memory_is_meaningful()) {
    // The limit is 16 MiB in kB, a small part of the 1 GiB line, so holding that line in memory
    // would exceed it.
    EXPECT_LT(after - before, 16 * 1024) << "peak memory grew by " << after - before << " kB";
  }
}

}  // namespace
}  // namespace qth::edi
