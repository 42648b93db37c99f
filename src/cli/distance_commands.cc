// qthcalc POS [POS] and --pairs: distance, long path and beam headings, as
// the result rows of the full screen show them.
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cli/commands.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "core/position.h"
#include "core/printable.h"
#include "core/wgs84.h"

namespace qth::cli {

namespace {

// The figures for one pair of positions, as the full screen computes them.
struct Pair {
  NamedPosition from, to;
  std::string_view note;  // equal or almost equal positions: no figures
  GreatCircle circle{};
  BeamHeadings headings{};
  std::optional<Geodesic> wgs84;
};

// A hash of an extended float by its bits (the standard one goes through
// frexpl and is slow); equal values have equal bits here, as only the
// padding beyond the ten value bytes could differ and it is not read.
struct ExtendedHash {
  std::size_t operator()(long double v) const {
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, &v, sizeof significand);
    std::memcpy(&top, reinterpret_cast<const char*>(&v) + sizeof significand, sizeof top);
    return std::hash<std::uint64_t>{}(significand * 0x9E3779B97F4A7C15ULL ^ top);
  }
};

// What a run works out once per latitude and per coordinate: the
// latitude's trigonometry, and the text of a coordinate in CSV and JSON.
class Memo {
 public:
  const Latitude& latitude(long double degrees) {
    auto it = latitudes_.find(degrees);
    if (it == latitudes_.end()) it = latitudes_.emplace(degrees, qth::latitude(degrees, kPi)).first;
    return it->second;
  }
  const std::string& text(long double degrees) {
    auto it = texts_.find(degrees);
    if (it == texts_.end())
      it = texts_.emplace(degrees, shortest(static_cast<double>(degrees))).first;
    return it->second;
  }

 private:
  std::unordered_map<long double, Latitude, ExtendedHash> latitudes_;
  std::unordered_map<long double, std::string, ExtendedHash> texts_;
};

Pair compute(NamedPosition from, NamedPosition to, float U, bool wgs84, Memo& memo) {
  Pair p;
  p.from = std::move(from);
  p.to = std::move(to);
  const PairResult r = pair_result(
      p.from, p.to, U,
      [&memo](long double degrees) -> const Latitude& { return memo.latitude(degrees); });
  p.note = note_text(r.note);
  if (!p.note.empty()) return p;
  p.circle = r.circle;
  p.headings = r.headings;
  if (wgs84) p.wgs84 = wgs84_geodesic(p.from.degrees, r.foreign);
  return p;
}

std::string utf8(const std::string& cp437_text) { return cp437_to_utf8(cp437_text); }

bool long_path(const Pair& p) { return p.circle.Ent > kLongPathFrom; }

// The result rows 22 to 25 of the screen, and the WGS84 figures below.
std::string screen_rows(const Pair& p, float U, int d) {
  const PairTexts& t = kPairTexts;
  if (!p.note.empty()) return std::string(p.note) + "\n";
  std::string out = std::string(t.distance) + " " + utf8(km_figure(p.circle.Ent, d)) +
                    std::string(t.sea_miles_before) + utf8(sea_miles_figure(p.circle.Ent, d)) +
                    "\n";
  out += std::string(t.own_heading) + " " + utf8(degrees_figure(p.headings.own, d)) + "\n";
  out += std::string(t.foreign_heading) + " " + utf8(degrees_figure(p.headings.foreign, d)) + "\n";
  if (long_path(p))  // from column 12, as on the screen
    out += std::string(11, ' ') + std::string(t.long_path) +
           utf8(km_figure(static_cast<long double>(U) - p.circle.Ent, d)) +
           std::string(t.swap_hint) + "\n";
  if (p.wgs84) {
    out += "    WGS84-ENTFERNUNG: " + utf8(km_figure(p.wgs84->distance_km, d)) + "\n";
    out += "eigene WGS84-RICHTG.: " + utf8(degrees_figure(p.wgs84->heading_own_deg, d)) + "\n";
    out += "fremde WGS84-RICHTG.: " + utf8(degrees_figure(p.wgs84->heading_foreign_deg, d)) + "\n";
  }
  return out;
}

// One line of --pairs in text: the positions and the figures in columns.
std::string pair_line(const Pair& p, float U, int d) {
  char buf[160];
  auto name = [](const NamedPosition& n) { return n.locator.empty() ? n.text : n.locator; };
  std::snprintf(buf, sizeof buf, "%-10s %-10s", name(p.from).c_str(), name(p.to).c_str());
  std::string out = buf;
  if (!p.note.empty()) return out + "  " + std::string(p.note) + "\n";
  std::snprintf(buf, sizeof buf, " %10.*f sm", d,
                static_cast<double>(p.circle.Ent / static_cast<long double>(kKmPerSeaMile)));
  out += utf8(km_figure(p.circle.Ent, d)) + buf + utf8(degrees_figure(p.headings.own, d)) +
         utf8(degrees_figure(p.headings.foreign, d));
  if (long_path(p))
    out += "  " + std::string(kPairTexts.long_path) +
           utf8(km_figure(static_cast<long double>(U) - p.circle.Ent, d));
  if (p.wgs84)
    out += "  WGS84:" + utf8(km_figure(p.wgs84->distance_km, d)) +
           utf8(degrees_figure(p.wgs84->heading_own_deg, d)) +
           utf8(degrees_figure(p.wgs84->heading_foreign_deg, d));
  return out + "\n";
}

std::vector<std::string> pair_keys(bool wgs84) {
  std::vector<std::string> keys = {"from",
                                   "to",
                                   "from_lat",
                                   "from_lon",
                                   "to_lat",
                                   "to_lon",
                                   "distance_km",
                                   "distance_nm",
                                   "long_path_km",
                                   "heading_own_deg",
                                   "heading_foreign_deg",
                                   "note"};
  if (wgs84)
    keys.insert(keys.end(),
                {"wgs84_distance_km", "wgs84_heading_own_deg", "wgs84_heading_foreign_deg"});
  return keys;
}

// One pair's row, in the order of pair_keys, appended to out.
void write_pair(RowWriter& w, std::string& out, const Pair& p, float U, bool wgs84, Memo& memo) {
  auto name = [](const NamedPosition& n) -> const std::string& {
    return n.locator.empty() ? n.text : n.locator;
  };
  w.begin(out);
  w.text(name(p.from));
  w.text(name(p.to));
  w.number_text(memo.text(p.from.degrees.lat));
  w.number_text(memo.text(p.from.degrees.lon));
  w.number_text(memo.text(p.to.degrees.lat));
  w.number_text(memo.text(p.to.degrees.lon));
  if (!p.note.empty()) {
    for (int i = 0; i < 5; ++i) w.none();
    w.text(p.note);
  } else {
    const long double miles = p.circle.Ent / static_cast<long double>(kKmPerSeaMile);
    w.number(p.circle.Ent);
    w.number(static_cast<double>(miles));
    if (long_path(p))
      w.number(static_cast<double>(static_cast<long double>(U) - p.circle.Ent));
    else
      w.none();
    w.number(p.headings.own);
    w.number(p.headings.foreign);
    w.none();
  }
  if (wgs84 && p.wgs84) {
    w.number(p.wgs84->distance_km);
    w.number(p.wgs84->heading_own_deg);
    w.number(p.wgs84->heading_foreign_deg);
  } else if (wgs84) {
    for (int i = 0; i < 3; ++i) w.none();
  }
  w.end();
}

// The positions of one --pairs line: two words, or one word of two
// locators or four numbers, separated by commas.
std::optional<std::pair<NamedPosition, NamedPosition>> line_pair(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (!word.empty() && word.back() == ',') word.pop_back();
      while (!word.empty() && word.front() == ',') word.erase(0, 1);
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (words.size() == 1) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : words[0] + ",") {
      if (c == ',') {
        parts.push_back(part);
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    if (parts.size() == 2)
      words = parts;
    else if (parts.size() == 4)
      words = {parts[0] + "," + parts[1], parts[2] + "," + parts[3]};
  }
  if (words.size() != 2) return std::nullopt;
  auto a = parse_position(words[0]);
  auto b = parse_position(words[1]);
  if (!a || !b) return std::nullopt;
  return std::make_pair(std::move(*a), std::move(*b));
}

}  // namespace

int distance(Context& ctx) {
  const Options& o = ctx.options;
  std::vector<NamedPosition> positions;
  for (const std::string& operand : o.operands) {
    std::optional<NamedPosition> p = parse_position(operand);
    if (!p) {
      ctx.complain("\"" + escape_controls(operand) +
                   "\" ist keine Position (Locator wie JO61QM oder Grad wie 51.52,13.375)");
      ctx.io.err << in_charset(kUsage, ctx.io.charset);
      return 2;
    }
    positions.push_back(std::move(*p));
  }
  if (positions.size() == 1) {
    // From the own locator, as the screen has it: its sub-square centre.
    NamedPosition own;
    own.locator.assign(ctx.settings.eloc, strnlen(ctx.settings.eloc, 6));
    own.text = own.locator;
    own.degrees = locator_centre(ctx.settings.eloc);
    positions.insert(positions.begin(), std::move(own));
  }
  Memo memo;
  const Pair p = compute(positions[0], positions[1], ctx.circumference(), o.wgs84, memo);
  if (o.format == Format::kText) {
    ctx.print(screen_rows(p, ctx.circumference(), ctx.decimals()));
  } else {
    RowWriter writer(o.format, pair_keys(o.wgs84));
    std::string row;
    write_pair(writer, row, p, ctx.circumference(), o.wgs84, memo);
    TableOut table(ctx.io.out, writer);
    table.put(row);
    table.finish();
  }
  return 0;
}

namespace {

// The processors this process may run on (fewer than the machine has
// under taskset or in a container).
unsigned usable_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// One worker's share of a batch of --pairs lines: its memo and writer stay
// from batch to batch; what it writes and says is taken in line order.
struct Worker {
  Worker(const Options& o, float U, int decimals)
      : options(o), U(U), decimals(decimals), writer(o.format, pair_keys(o.wgs84)) {}

  // Lines [begin, end) of the batch, numbered from first_number.
  void work(const std::vector<std::string>& lines, std::size_t begin, std::size_t end,
            std::size_t first_number) {
    out.clear();
    complaints.clear();
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& line = lines[i];
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      const auto positions = line_pair(line);
      if (!positions) {
        complaints.push_back("Zeile " + std::to_string(first_number + i) +
                             ": kein Paar von Positionen: \"" + escape_controls(line) + "\"");
        continue;
      }
      const Pair p = compute(positions->first, positions->second, U, options.wgs84, memo);
      if (options.format == Format::kText)
        out += pair_line(p, U, decimals);
      else
        write_pair(writer, out, p, U, options.wgs84, memo);
    }
  }

  const Options& options;
  float U;
  int decimals;
  Memo memo;
  RowWriter writer;
  std::string out;
  std::vector<std::string> complaints;
};

}  // namespace

int pairs(Context& ctx) {
  const Options& o = ctx.options;
  // Lines are read in batches; the workers take a batch's lines in equal
  // parts, and their output is written in line order, so memory stays flat
  // and the result is the same however many there are.
  constexpr std::size_t kBatch = 1 << 14;
  const unsigned threads = std::clamp(usable_processors(), 1u, 8u);
  std::vector<std::unique_ptr<Worker>> workers;
  for (unsigned i = 0; i < threads; ++i)
    workers.push_back(std::make_unique<Worker>(o, ctx.circumference(), ctx.decimals()));

  bool faulty = false;
  std::optional<TableOut> table;
  if (o.format != Format::kText) table.emplace(ctx.io.out, workers[0]->writer);
  std::vector<std::string> lines;
  std::size_t number = 1;  // of the batch's first line
  for (bool more = true; more;) {
    lines.clear();
    std::string line;
    while (lines.size() < kBatch && (more = static_cast<bool>(std::getline(ctx.io.in, line)))) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
    }
    if (lines.empty()) break;
    // A short batch is not worth more than one worker.
    const std::size_t parts = lines.size() < 1024 ? 1 : workers.size();
    std::vector<std::thread> running;
    for (std::size_t k = 0; k < parts; ++k) {
      const std::size_t begin = lines.size() * k / parts, end = lines.size() * (k + 1) / parts;
      if (k + 1 == parts)
        workers[k]->work(lines, begin, end, number);
      else
        running.emplace_back([&, k, begin, end] { workers[k]->work(lines, begin, end, number); });
    }
    for (std::thread& t : running) t.join();
    for (std::size_t k = 0; k < parts; ++k) {
      Worker& w = *workers[k];
      for (const std::string& c : w.complaints) ctx.complain(c);
      faulty = faulty || !w.complaints.empty();
      if (table)
        table->put(w.out);
      else if (!w.out.empty())
        ctx.io.out << in_charset(w.out, ctx.io.charset);
    }
    number += lines.size();
  }
  if (table) table->finish();
  return faulty ? 1 : 0;
}

}  // namespace qth::cli
