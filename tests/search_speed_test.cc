// The fast search steps against the record-by-record computation they
// replace: the distance table against Entf bit for bit, the radius decision
// near and far from the radius, the case-folded block search, and whole
// steps over generated files, compared state by state after every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/block_scan.h"
#include "core/distance_table.h"
#include "core/great_circle.h"
#include "core/locator.h"
#include "core/record_match.h"
#include "core/station_record.h"
#include "core/station_scan.h"
#include "search_fixture.h"
#include "testing/record_reader.h"
#include "testing/text_match.h"
#include "tui/codes.h"
#include "tui/distance.h"
#include "tui/locators.h"
#include "tui/radius_search.h"
#include "tui/station_file.h"
#include "tui/text_search.h"

namespace qth::testing {
namespace {

using search::DistanceTable;
using search::RadiusTest;

// The edge locators of the globe: both corners and the four sub-squares
// around the crossing of the equator and the zero meridian.
const char* const kEdges[] = {"AA00AA", "RR99XX", "JJ00AA", "II99XX", "IJ90XA", "JI09AX"};

std::string random_locator(std::mt19937& rng) {
  auto pick = [&](char first, unsigned count) { return static_cast<char>(first + rng() % count); };
  return {pick('A', 18), pick('A', 18), pick('0', 10), pick('0', 10), pick('A', 24), pick('A', 24)};
}

// The locator with the given table indices.
std::string locator_of(std::size_t lon, std::size_t lat) {
  auto chars = [](std::size_t k, char* field, char* square, char* sub) {
    *field = static_cast<char>('A' + k / 240);
    *square = static_cast<char>('0' + k / 24 % 10);
    *sub = static_cast<char>('A' + k % 24);
  };
  std::string loc(6, ' ');
  chars(lon, &loc[0], &loc[2], &loc[4]);
  chars(lat, &loc[1], &loc[3], &loc[5]);
  return loc;
}

const char* const kOwn[] = {"JO61QM", "AA00AA", "RR99XX", "JJ00AA", "II99XX", "RA09XA", "FN31PR"};
const float kCircumferences[] = {39940.0f, 40029.0f, 40078.0f};

TEST(DistanceTable, GivesEntfsAngleAndDistanceBitForBit) {
  std::mt19937 rng(11);
  for (const char* own : kOwn) {
    SCOPED_TRACE(own);
    Calculator c(own);
    // Every square computed only when a locator in it is asked for.
    DistanceTable table(own, c.a.pi);
    std::vector<std::string> locs(std::begin(kEdges), std::end(kEdges));
    locs.push_back(own);
    for (int i = 0; i < 50000; ++i) locs.push_back(random_locator(rng));
    int wrong = 0;
    for (std::size_t i = 0; i < locs.size(); ++i) {
      const std::string& loc = locs[i];
      c.a.U = kCircumferences[i % 3];
      const float want = c.distance(loc);
      table.compute(DistanceTable::lon_square(loc.data()), DistanceTable::lat_square(loc.data()));
      const long double sum = table.cosine_sum(DistanceTable::lon_index(loc.data()),
                                               DistanceTable::lat_index(loc.data()));
      const float angle = central_angle(sum), got = table.distance(sum, c.a.U);
      if (std::memcmp(&got, &want, sizeof got) == 0 &&
          std::memcmp(&angle, &c.a.E, sizeof angle) == 0)
        continue;
      if (++wrong <= 5) ADD_FAILURE() << loc << " at U " << c.a.U << ": " << got << " for " << want;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The table computes a square's entries only when a mask lets a square of
// it through, and judges every square by bounds found from the ends of the
// square where the terms are monotone. Against a table computed whole, for
// own locators at the poles, on both sides of the date line, on the
// equator and the zero meridian, and for bytes that are no locator: the
// bounds hold every entry of their square and lie close to it; a mask
// turns a square away only when every sum in it lies below the threshold;
// every square a mask lets through is computed, on one table kept through
// radii that grow and shrink as the full screen keeps it; and what is
// computed equals the whole table bit for bit.
TEST(DistanceTable, ComputesWhatItsMasksLetThroughAndBoundsTheRest) {
  const float pi = 3.1415927f, U = 40029.0f;
  const char* const owns[] = {"JO61QM",
                              "AA00AA",
                              "AR09AX",
                              "RA90XA",
                              "RR99XX",
                              "JJ00AA",
                              "II99XX",
                              "JI09XX",
                              "BL11BM",
                              "jo61qm",
                              "A?0?A?",
                              "JA0?M?",
                              "R\xff"
                              "9\x80X~"};
  const long double radii[] = {250, 10, 2000, 250, 9000, 19900, 19990, 5, 1e6L};
  using T = DistanceTable;
  for (const char* own : owns) {
    SCOPED_TRACE(own);
    T full(own, pi);
    for (std::size_t q = 0; q < T::kSquares; ++q) full.compute(q, q);
    T lazy(own, pi);
    const T::Squares& b = lazy.squares();
    for (std::size_t q = 0; q < T::kSquares; ++q) {
      long double lon_max = -2, cos_min = 2, cos_max = -2, sin_max = -2;
      for (std::size_t k = q * 24; k < q * 24 + 24; ++k) {
        lon_max = std::max(lon_max, full.lon_term(k));
        cos_min = std::min(cos_min, full.cos_term(k));
        cos_max = std::max(cos_max, full.cos_term(k));
        sin_max = std::max(sin_max, full.sin_term(k));
      }
      const double margin = 2 * T::kBoundMargin;
      const struct {
        double bound, entry;
        bool upper;
      } bounds[] = {{b.lon_max[q], static_cast<double>(lon_max), true},
                    {b.cos_min[q], static_cast<double>(cos_min), false},
                    {b.cos_max[q], static_cast<double>(cos_max), true},
                    {b.sin_max[q], static_cast<double>(sin_max), true}};
      for (const auto& x : bounds) {
        const double beyond = x.upper ? x.bound - x.entry : x.entry - x.bound;
        EXPECT_TRUE(beyond >= 0 && beyond <= margin)
            << "square " << q << ": bound " << x.bound << " for " << x.entry;
      }
    }
    for (const long double umk : radii) {
      const long double outside = search::cosine_sum_outside(U, umk, pi);
      const search::SquareMask mask(lazy, outside);
      int wrong = 0;
      for (std::size_t lon = 0; lon < T::kSquares; ++lon) {
        long double lon_max = -2;
        for (std::size_t k = lon * 24; k < lon * 24 + 24; ++k)
          lon_max = std::max(lon_max, full.lon_term(k));
        for (std::size_t lat = 0; lat < T::kSquares; ++lat) {
          if (mask.may_be_inside(lon, lat)) {
            if (!lazy.computed(lon, lat) && ++wrong <= 5)
              ADD_FAILURE() << "radius " << static_cast<double>(umk) << ": square " << lon << "/"
                            << lat << " let through but not computed";
            continue;
          }
          // Every cos term is positive, and rounding keeps the order: the
          // largest sum of the square is that of its largest lon term.
          long double most = -2;
          for (std::size_t k = lat * 24; k < lat * 24 + 24; ++k)
            most = std::max(most, lon_max * full.cos_term(k) + full.sin_term(k));
          if (!(most < outside) && ++wrong <= 5)
            ADD_FAILURE() << "radius " << static_cast<double>(umk) << ": square " << lon << "/"
                          << lat << " turned away with a sum of " << static_cast<double>(most);
        }
      }
      EXPECT_EQ(wrong, 0) << "radius " << static_cast<double>(umk);
    }
    // The last radius has no threshold, so its mask computed everything.
    int differ = 0;
    for (std::size_t k = 0; k < T::kHalves; ++k) {
      const long double want[] = {full.lon_term(k), full.cos_term(k), full.sin_term(k)};
      const long double got[] = {lazy.lon_term(k), lazy.cos_term(k), lazy.sin_term(k)};
      // The x87 format leaves padding after its ten bytes.
      constexpr std::size_t bytes =
          std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);
      for (int i = 0; i < 3; ++i) differ += std::memcmp(&want[i], &got[i], bytes) != 0;
    }
    EXPECT_EQ(differ, 0);
  }
}

// Calls f with every stride-th locator of each square that lies within
// reach km of the own locator, by a plain spherical estimate from the
// square's centre.
template <typename F>
void for_each_near(const char* own, double reach, std::size_t stride, F f) {
  TestConsole con;
  App a(con);
  std::strcpy(a.eloc, own);
  std::strcpy(a.floc, own);
  gradber(a);
  const double r = M_PI / 180, lon0 = static_cast<double>(a.elgrad) * r,
               lat0 = static_cast<double>(a.ebgrad) * r;
  for (std::size_t lon_sq = 0; lon_sq < DistanceTable::kSquares; ++lon_sq) {
    for (std::size_t lat_sq = 0; lat_sq < DistanceTable::kSquares; ++lat_sq) {
      const double lon = (-180.0 + 2.0 * static_cast<double>(lon_sq) + 1.0) * r;
      const double lat = (-90.0 + static_cast<double>(lat_sq) + 0.5) * r;
      const double c =
          std::sin(lat0) * std::sin(lat) + std::cos(lat0) * std::cos(lat) * std::cos(lon - lon0);
      if (std::acos(std::min(1.0, c)) * 6371.0 > reach) continue;
      for (std::size_t k = 0; k < 24 * 24; k += stride)
        f(locator_of(lon_sq * 24 + k / 24, lat_sq * 24 + k % 24).c_str());
    }
  }
}

// Skipping a record without its arc cosine must never change a decision,
// and only a record inside can suffer from a wrong skip. Checked on every
// locator of the squares that reach into the largest radius (every fifth
// near the poles, where the sub-squares are small and many), against the
// table's own distance, which the test above ties to Entf; and on far ones
// against Entf.
TEST(RadiusTest, DecidesAsEntfNearTheRadiusAndFarFromIt) {
  // The last three give no cosine threshold; every record is measured then.
  const long double radii[] = {10, 150, 250, 5, 252, 0, -10, 1e6L};
  constexpr std::size_t kUsual = 5;
  std::mt19937 rng(5);
  for (const char* own : {"JO61QM", "AA00AA", "RA09XA", "JJ00AA", "II99XX"}) {
    for (const float U : {39940.0f, 40078.0f}) {
      SCOPED_TRACE(std::string(own) + " at U " + std::to_string(U));
      Calculator c(own, U);
      DistanceTable table(own, c.a.pi);
      for (std::size_t q = 0; q < DistanceTable::kSquares; ++q) table.compute(q, q);
      // A table of its own for each radius, computed as far as its mask needs.
      std::vector<DistanceTable> tables;
      tables.reserve(std::size(radii));
      std::vector<RadiusTest> tests;
      for (const long double umk : radii)
        tests.emplace_back(tables.emplace_back(own, c.a.pi), U, umk);
      int wrong = 0;
      auto compare = [&](const char* loc, float d, std::size_t radii_used) {
        for (std::size_t k = 0; k < radii_used; ++k) {
          if (tests[k].inside(loc) == (d <= radii[k])) continue;
          if (++wrong <= 5)
            ADD_FAILURE() << loc << " at " << d << " km, radius " << static_cast<double>(radii[k]);
        }
      };
      const std::size_t stride = own[1] == 'A' || own[1] == 'R' ? 5 : 1;
      for_each_near(own, 252 + 150, stride, [&](const char* loc) {
        using T = DistanceTable;
        const long double sum = table.cosine_sum(T::lon_index(loc), T::lat_index(loc));
        compare(loc, table.distance(sum, U), kUsual);
      });
      for (int i = 0; i < 20000; ++i) {
        const std::string loc = random_locator(rng);
        compare(loc.c_str(), c.distance(loc), std::size(radii));
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(RadiusTest, AStationExactlyAtTheRadiusIsInsideAndOneUlpBeyondIsNot) {
  Calculator c("JO61QM");
  DistanceTable table("JO61QM", c.a.pi);
  std::mt19937 rng(3);
  std::vector<std::string> locs;
  for_each_near("JO61QM", 260, 1, [&](const char* loc) { locs.emplace_back(loc); });
  std::shuffle(locs.begin(), locs.end(), rng);
  int checked = 0;
  for (const std::string& loc : locs) {
    const float d = c.distance(loc);
    if (d < 10 || d > 250) continue;
    const long double at = d;
    const struct {
      long double umk;
      bool inside;
    } cases[] = {
        {at, true},
        {std::nextafter(at, 0.0L), false},
        {std::nextafter(at, 1e9L), true},
        {std::nextafter(d, 0.0f), false},
        {std::nextafter(d, 1e9f), true},
    };
    for (const auto& k : cases)
      EXPECT_EQ(RadiusTest(table, c.a.U, k.umk).inside(loc.data()), k.inside)
          << loc << " at " << d << " km, radius " << static_cast<double>(k.umk);
    if (++checked == 100) break;
  }
  EXPECT_EQ(checked, 100);
}

// Records for the block search: 73 characters each, line ends as given.
std::string lines(std::initializer_list<std::string> records, std::string_view line_end = "\r\n") {
  std::string out;
  for (const std::string& r : records) {
    std::string rec = r;
    rec.resize(station_record::kSize, ' ');
    out += rec;
    out += line_end;
  }
  return out;
}

TEST(RecordMatch, FindsTheFirstRecordThatHoldsTheFoldedText) {
  const std::string tail_hit = std::string(70, '.') + "Xyz";  // the last three characters
  const struct {
    const char* name;
    std::string text;
    std::size_t records;
    std::string needle;
    std::size_t want;
  } cases[] = {
      {"at the start of the second record", lines({"abc", "JO61qm dresden"}), 2, "jo61qm", 1},
      {"capitals fold to small letters", lines({"xx", "DRESDEN"}), 2, "dresden", 1},
      {"in the last characters of a record", lines({"a", tail_hit}), 2, "xyz", 1},
      {"no match running into the line end", lines({tail_hit, "q"}, "Q\n"), 2, "xyzq",
       search::kNoRecord},
      {"no match running into the next record", lines({tail_hit, "abc"}), 2, "z\r\nab",
       search::kNoRecord},
      {"only the records given are searched", lines({"a", "b", "needle"}), 2, "needle",
       search::kNoRecord},
      {"a last record without line end",
       lines({"a", "b"}).substr(0, station_record::kLineSize + station_record::kSize), 2, "b", 1},
      // The filter sets the blank bit, which also pairs '@' with '`', '[' with '{' and
      // 0x10 with '0'; none of these are the same letter.
      {"bytes that only look alike to the filter", lines({"@[\x10 x"}), 1, "`{0 x",
       search::kNoRecord},
      {"umlauts are not folded", lines({"\x8e"}), 1, "\x84", search::kNoRecord},
      {"an empty text is in every record", lines({"a"}), 1, "", 0},
      {"no records", "", 0, "a", search::kNoRecord},
  };
  // With the widest registers where this processor has them, and with the
  // filter every other processor runs.
  for (const bool widest : {true, false}) {
    SCOPED_TRACE(widest ? "widest registers" : "portable filter");
    search::allow_widest_registers(widest);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(search::first_match(c.text.data(), c.records, c.needle), c.want);
    }
    // Every start inside a long run, the filter's steps and its byte-wise rest
    // included; the filter looks for the rarer end of a needle first, here the
    // first one and then the last.
    constexpr std::size_t kRun = 40;
    for (const std::string_view needle : {"bcd", "dcb"}) {
      for (std::size_t i = 0; i < kRun; ++i) {
        SCOPED_TRACE(std::string(needle) + " in record " + std::to_string(i));
        std::vector<std::string> recs(kRun, std::string(station_record::kSize, 'a'));
        recs[i].replace(i % 70, 3, needle == "bcd" ? "bcD" : "DcB");
        std::string text;
        for (const auto& r : recs) text += lines({r});
        EXPECT_EQ(search::first_match(text.data(), recs.size(), needle), i);
      }
    }
  }
  search::allow_widest_registers(true);
}

// ---------------------------------------------------------------------------
// Whole steps over generated files.

// A record into floc (its locator) and ort (the rest), as a step leaves it.
void take_record(App& a, const char* rec) {
  constexpr Field kLoc = station_record::kLocator, kOrt = station_record::kAfterLocator;
  std::memcpy(a.floc, rec + kLoc.offset, kLoc.width);
  std::memcpy(a.ort, rec + kOrt.offset, kOrt.width);
  a.ort[kOrt.width] = 0;
}

// The record-by-record steps the block steps replace: one record read,
// tested and taken at a time.
std::uint8_t radius_step_by_record(App& a) {
  ReadFile& f = a.station;
  if (a.rr == 0) {
    if (!search::skip_header(f)) return 1;
    a.rr = static_cast<long double>(f.tell());
  }
  auto pos = static_cast<std::uint64_t>(a.rr);
  for (;;) {
    f.seek(pos);
    char rec[station_record::kSize];
    const auto got = f.at_end() ? RecordRead::kEnd : read_record(f, rec, pos);
    if (got == RecordRead::kEnd) {
      std::memset(a.ort, 0, sizeof a.ort);
      a.rr = 0;
      return 2;
    }
    take_record(a, rec);
    if (got == RecordRead::kBadLineEnd) return 1;
    a.rr = static_cast<long double>(pos);
    if (!valid_locator(field({rec, sizeof rec}, station_record::kLocator))) continue;
    a.eanz = 0;
    gradber(a);
    Entf(a);
    a.eanz = 1;
    if (a.Ent <= a.umk) return 0;
  }
}

std::uint8_t text_step_by_record(App& a) {
  ReadFile& f = a.station;
  if (a.rr == 0) {
    if (!search::skip_header(f)) return 1;
    a.rr = static_cast<long double>(f.tell());
  }
  auto pos = static_cast<std::uint64_t>(a.rr);
  for (;;) {
    f.seek(pos);
    char rec[station_record::kSize];
    std::uint64_t next = 0;
    const auto got = f.at_end() ? RecordRead::kEnd : read_record(f, rec, next);
    if (got == RecordRead::kEnd) {
      std::memset(a.ort, 0, sizeof a.ort);
      a.rr = 0;
      return 2;
    }
    if (got == RecordRead::kBadLineEnd) return 1;
    std::memcpy(a.sort, rec, station_record::kSize);
    a.sort[station_record::kSize] = 0;
    if (such(a)) {
      take_record(a, rec);
      a.rr = static_cast<long double>(next - 1);
      return 0;
    }
    pos = next;
  }
}

// Two program states searching the same file, one step each at a time.
struct Twins {
  TempDir dir;
  TestConsole con_fast, con_plain;
  App fast{con_fast}, plain{con_plain};

  Twins(const std::string& bytes, std::uint8_t ausw) {
    std::ofstream(dir.file("relais.dat"), std::ios::binary) << bytes;
    for (App* a : {&fast, &plain}) {
      std::strcpy(a->floc, "JN59NM");
      a->ausw = ausw;
      a->rr = 0;
      a->eanz = 1;
      a->station.open(dir.file("relais.dat"));
    }
  }
};

#define EXPECT_SAME_BYTES(field) \
  EXPECT_EQ(std::memcmp(t.fast.field, t.plain.field, sizeof t.fast.field), 0) << #field

void expect_same_radius_state(const Twins& t) {
  EXPECT_SAME_BYTES(floc);
  EXPECT_SAME_BYTES(ort);
  EXPECT_EQ(t.fast.rr, t.plain.rr);
  EXPECT_EQ(t.fast.eanz, t.plain.eanz);
  EXPECT_EQ(std::memcmp(&t.fast.Ent, &t.plain.Ent, sizeof(float)), 0) << "Ent";
  EXPECT_EQ(std::memcmp(&t.fast.E, &t.plain.E, sizeof(float)), 0) << "E";
  EXPECT_EQ(t.fast.elgrad, t.plain.elgrad);
  EXPECT_EQ(t.fast.ebgrad, t.plain.ebgrad);
  EXPECT_EQ(t.fast.flgrad, t.plain.flgrad);
  EXPECT_EQ(t.fast.fbgrad, t.plain.fbgrad);
}

void expect_same_text_state(const Twins& t) {
  EXPECT_SAME_BYTES(floc);
  EXPECT_SAME_BYTES(ort);
  EXPECT_SAME_BYTES(sort);
  EXPECT_SAME_BYTES(sucht);
  EXPECT_EQ(t.fast.rr, t.plain.rr);
}

// How a generated file ends after its records.
enum class Ending { kLineEnd, kNoLineEnd, kCrOnly, kShortRest, kFaultAt };

struct FileShape {
  int records;
  Ending ending;
  int fault_at;  // for kFaultAt: the record whose LF is wrong
};

const FileShape kShapes[] = {
    {0, Ending::kLineEnd, 0},      {1, Ending::kNoLineEnd, 0},     {5, Ending::kLineEnd, 0},
    {2000, Ending::kLineEnd, 0},   {1746, Ending::kLineEnd, 0},    {1747, Ending::kNoLineEnd, 0},
    {900, Ending::kCrOnly, 0},     {873, Ending::kShortRest, 0},   {2000, Ending::kFaultAt, 872},
    {2000, Ending::kFaultAt, 873}, {2000, Ending::kFaultAt, 1500}, {2000, Ending::kFaultAt, 0},
    {2000, Ending::kFaultAt, 512},  // the first record of a text scan's second piece
};

// A station file of generated records; record(i) gives record i's 73 characters.
template <typename Record>
std::string station_file(const FileShape& shape, std::mt19937& rng, Record record) {
  std::string out = "Kopf mit Text TX:\r\n";
  for (int i = 0; i < shape.records; ++i) {
    out += record(i);
    const bool last = i + 1 == shape.records;
    if (shape.ending == Ending::kFaultAt && i == shape.fault_at) {
      out += "\rx";
    } else if (!last || shape.ending == Ending::kLineEnd || shape.ending == Ending::kFaultAt) {
      // Only the LF is tested; whatever stands before it does not count.
      out += rng() % 8 == 0 ? static_cast<char>("xZ 1"[rng() % 4]) : '\r';
      out += '\n';
    } else if (shape.ending == Ending::kCrOnly) {
      out += '\r';
    }
  }
  if (shape.ending == Ending::kShortRest) out += "JO61QM Rest";
  return out;
}

// The scan shapes the twins run under: the program's, and blocks of a few
// lines read by four threads, so that the files here are scanned in many
// blocks at once and steps end in blocks other threads have not reached.
const search::ScanShape kShapesOfScan[] = {{}, {7, 4}, {1, 3}};

struct ShapeOfScan {
  explicit ShapeOfScan(const search::ScanShape& s) { search::set_scan_shape(s); }
  ~ShapeOfScan() { search::set_scan_shape({}); }
};

std::string shape_name(const search::ScanShape& s) {
  return std::to_string(s.block_lines) + " lines a block, " + std::to_string(s.threads) +
         " threads";
}

// Runs both steps until the search ends, comparing after every step.
template <typename Fast, typename Plain, typename Between, typename Compare>
int run_twins(Twins& t, Fast fast, Plain plain, Between between, Compare compare) {
  int hits = 0;
  for (int step = 0; step < 5000; ++step) {
    const std::uint8_t got = fast(t.fast), want = plain(t.plain);
    EXPECT_EQ(got, want) << "step " << step;
    compare(t);
    if (got != 0 || want != 0 || ::testing::Test::HasFailure()) return hits;
    ++hits;
    between(t);
  }
  ADD_FAILURE() << "the search did not end";
  return hits;
}

TEST(RadiusStep, LeavesWhatTheRecordByRecordStepLeaves) {
  std::mt19937 rng(17);
  const char* const owns[] = {"JO61QM", "AA00AA", "JJ00AA", "RR99XX"};
  int hits = 0, files = 0;
  for (const search::ScanShape& scan : kShapesOfScan) {
    SCOPED_TRACE(shape_name(scan));
    const ShapeOfScan shape_of_scan(scan);
    for (const FileShape& shape : kShapes) {
      for (int round = 0; round < 2; ++round) {
        const char* own = owns[files++ % std::size(owns)];
        SCOPED_TRACE(std::string(own) + ", " + std::to_string(shape.records) + " records, shape " +
                     std::to_string(static_cast<int>(shape.ending)));
        // Stations anywhere, in the own field or square, on the own locator,
        // and some without a valid locator.
        std::vector<std::string> locs;
        auto record = [&](int i) {
          std::string loc = random_locator(rng);
          const unsigned kind = rng() % 100;
          if (kind < 2) {
            loc = own;
          } else if (kind < 10) {
            loc[rng() % 6] = "as9:Z "[rng() % 6];
          } else if (kind < 50) {
            loc[0] = own[0];
            loc[1] = own[1];
            if (kind < 25) loc[2] = own[2], loc[3] = own[3];
          }
          locs.push_back(loc);
          std::string r = loc + " Station " + std::to_string(i);
          r.resize(station_record::kSize, '.');
          return r;
        };
        Twins t(station_file(shape, rng, record), 4);
        // A radius in its steps, or exactly a station's distance (that
        // station is inside) or one ulp below it (outside).
        const float U = kCircumferences[rng() % 3];
        long double umk = 10 + 5 * (rng() % 49);
        if (round == 1 && !locs.empty()) {
          Calculator c(own, U);
          const std::string& loc = locs[rng() % locs.size()];
          if (valid_locator(std::string_view(loc).substr(0, 6))) {
            umk = c.distance(loc);
            if (rng() % 2) umk = std::nextafter(umk, 0.0L);
          }
        }
        for (App* a : {&t.fast, &t.plain}) {
          std::strcpy(a->eloc, own);
          a->umk = umk;
          a->U = U;
        }
        hits += run_twins(
            t, ausl1, radius_step_by_record,
            [&](Twins& tw) {
              // The circumference may change between steps (Alt-Up, Alt-Down).
              const float u = tw.fast.U + static_cast<float>(static_cast<int>(rng() % 3) - 1);
              tw.fast.U = tw.plain.U = u;
            },
            expect_same_radius_state);
      }
    }
  }
  EXPECT_GT(hits, 3000);
}

// Settings from a damaged configuration file reach the search unchecked.
TEST(RadiusStep, OddSettingsDecideAsTheRecordByRecordStep) {
  const float nan = std::nanf(""), inf = HUGE_VALF;
  const struct {
    float U;
    long double umk;
  } cases[] = {
      {nan, 150}, {40029, std::nanl("")}, {40029, HUGE_VALL}, {-40029, 150}, {-40029, -5},
      {0, 150},   {1e30f, 150},           {inf, 150},         {40029, 0},    {40029, -5},
      {100, 20},  {40029, 1e-9L},         {40029, 20000},
  };
  std::mt19937 rng(29);
  for (const auto& c : cases) {
    SCOPED_TRACE("U " + std::to_string(c.U) + ", radius " +
                 std::to_string(static_cast<double>(c.umk)));
    auto record = [&](int i) {
      std::string r = (i % 50 == 0 ? std::string("JO61QM") : random_locator(rng)) + " Station";
      r.resize(station_record::kSize, '.');
      return r;
    };
    Twins t(station_file({300, Ending::kLineEnd, 0}, rng, record), 4);
    for (App* a : {&t.fast, &t.plain}) {
      std::strcpy(a->eloc, "JO61QM");
      a->umk = c.umk;
      a->U = c.U;
    }
    run_twins(
        t, ausl1, radius_step_by_record, [](Twins&) {}, expect_same_radius_state);
  }
}

TEST(TextStep, LeavesWhatTheRecordByRecordStepLeaves) {
  std::mt19937 rng(23);
  // Mostly letters of both cases, digits and blanks, and a few bytes the
  // case folding must leave alone.
  const std::string common = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789      ";
  const std::string rare = "@[`{\x10\x8e\x84\r\n";
  int hits = 0;
  for (const search::ScanShape& scan : kShapesOfScan) {
    SCOPED_TRACE(shape_name(scan));
    const ShapeOfScan shape_of_scan(scan);
    for (const FileShape& shape : kShapes) {
      for (int needle_kind = 0; needle_kind < 4; ++needle_kind) {
        SCOPED_TRACE(std::to_string(shape.records) + " records, shape " +
                     std::to_string(static_cast<int>(shape.ending)) + ", needle " +
                     std::to_string(needle_kind));
        std::vector<std::string> recs;
        auto record = [&](int) {
          std::string r;
          for (std::size_t k = 0; k < station_record::kSize; ++k)
            r += rng() % 16 == 0 ? rare[rng() % rare.size()] : common[rng() % common.size()];
          recs.push_back(r);
          return r;
        };
        Twins t(station_file(shape, rng, record), 1);
        std::string needle;
        if (needle_kind == 3 || recs.empty()) {
          needle = "zqxjkv";  // in no record, almost certainly
        } else {
          // A piece of some record with its case flipped at random: found at
          // least there, often earlier.
          const std::string& r = recs[rng() % recs.size()];
          const std::size_t n = needle_kind == 0 ? 2 : needle_kind == 1 ? 3 + rng() % 5 : 20;
          needle = r.substr(rng() % (r.size() - n + 1), n);
          for (char& ch : needle) {
            if (ch == 0) ch = 'a';
            if (std::isalpha(static_cast<unsigned char>(ch)) && rng() % 2) ch ^= 0x20;
          }
        }
        for (App* a : {&t.fast, &t.plain}) std::strcpy(a->sucht, needle.c_str());
        hits += run_twins(
            t, ausl, text_step_by_record,
            [](Twins& tw) {
              tw.fast.rr += 1;  // Return steps over the hit's LF
              tw.plain.rr += 1;
            },
            expect_same_text_state);
      }
    }
  }
  EXPECT_GT(hits, 600);
}

// A list cut short by another program while a scan reads it: the scan ends
// where the file ends, without a fault, and the piece of a record at the cut
// is no record. On one thread that is exactly the records before the cut;
// threads may have read blocks beyond it before it came, as they were then.
TEST(StationScan, AListThatShrinksDuringTheScanEndsWhereItNowEnds) {
  const TempDir dir;
  const std::string path = dir.file("relais.dat");
  const std::string header =
      "Loc    QTH                          Call      Kanal  Art Mod Verant Dis S TX:\r\n";
  constexpr std::size_t kRecords = 40000, kKept = 12345;
  std::string list = header;
  for (std::size_t i = 0; i < kRecords; ++i)
    list += station_record::make(
                {"JO62QM", "Musterstadt " + std::to_string(i), "", "", "", "", "", "", ""}) +
            "\r\n";
  DistanceTable table("JO61QM", 3.14159265f);
  const RadiusTest everywhere(table, 40000, 1e5);
  for (const search::ScanShape& scan : {search::ScanShape{7, 1}, search::ScanShape{7, 4},
                                        search::ScanShape{search::LineBlock::kLines, 1}}) {
    SCOPED_TRACE(shape_name(scan));
    const ShapeOfScan shape_of_scan(scan);
    for (const bool radius : {false, true}) {
      std::ofstream(path, std::ios::binary) << list;
      ReadFile f;
      ASSERT_TRUE(f.open(path));
      const std::uint64_t from = *search::records_start(f);
      int calls = 0;
      // Between two blocks of the calling thread, once it has read some.
      const auto cut = [&] {
        if (++calls == 3) {
          ASSERT_EQ(::truncate(path.c_str(),
                               static_cast<off_t>(from + kKept * station_record::kLineSize + 40)),
                    0);
        }
      };
      std::vector<std::uint64_t> hits;
      const search::ScanStep step = radius ? search::radius_hits(f, from, everywhere, hits, cut)
                                           : search::text_hits(f, from, "musterstadt", hits, cut);
      EXPECT_EQ(step.outcome, search::ScanStep::Outcome::kEnd);
      EXPECT_TRUE(f.status());
      if (scan.threads == 1) {
        EXPECT_GE(calls, 3);
        EXPECT_EQ(hits.size(), kKept);
      }
      while (calls < 3) cut();  // the other threads were quicker
      EXPECT_GE(hits.size(), kKept);
      for (std::size_t i = 0; i < hits.size(); ++i)
        ASSERT_EQ(hits[i], from + i * station_record::kLineSize);
      // Steps after it: the last whole record, then the end.
      const std::uint64_t last = from + (kKept - 1) * station_record::kLineSize;
      const search::ScanStep next = radius ? search::radius_step(f, last, everywhere)
                                           : search::text_step(f, last, "musterstadt");
      EXPECT_EQ(next.outcome, search::ScanStep::Outcome::kHit);
      EXPECT_EQ(search::text_step(f, next.next_line, "musterstadt").outcome,
                search::ScanStep::Outcome::kEnd);
    }
  }
}

}  // namespace
}  // namespace qth::testing
