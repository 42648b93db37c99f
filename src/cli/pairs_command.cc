// --pairs: the figures of every pair of positions on standard input, one a
// line, worked out by several threads and written in line order.
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/fd_stream.h"
#include "cli/pair_row.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "core/position.h"
#include "core/printable.h"

namespace qth::cli {

namespace {

std::string utf8(const std::string& cp437_text) { return cp437_to_utf8(cp437_text); }

std::string figures_line(const Pair& p, float U, int d);

// One line of --pairs in text: the positions and the figures in columns,
// then the contest points.
std::string pair_line(const Pair& p, float U, int d) {
  std::string out = figures_line(p, U, d);
  if (p.points)
    out += p.points->points ? "  QSO-Punkte: " + std::to_string(*p.points->points)
                            : "  " + p.points->note;
  return out + "\n";
}

std::string figures_line(const Pair& p, float U, int d) {
  const PairResult& r = p.result;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%-10s %-10s", name_of(p.from).c_str(), name_of(p.to).c_str());
  std::string out = buf;
  if (r.note != PairNote::kNone) return out + "  " + std::string(note_text(r.note));
  std::snprintf(buf, sizeof buf, " %10.*f sm", d,
                static_cast<double>(r.circle.Ent / static_cast<long double>(kKmPerSeaMile)));
  out += utf8(km_figure(r.circle.Ent, d)) + buf + utf8(degrees_figure(r.headings.own, d)) +
         utf8(degrees_figure(r.headings.foreign, d));
  if (has_long_path(r))
    out += "  " + std::string(kPairTexts.long_path) + utf8(km_figure(long_path_km(r, U), d));
  if (p.wgs84)
    out += "  WGS84:" + utf8(km_figure(p.wgs84->distance_km, d)) +
           utf8(degrees_figure(p.wgs84->heading_own_deg, d)) +
           utf8(degrees_figure(p.wgs84->heading_foreign_deg, d));
  return out;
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
      : options(o), U(U), decimals(decimals), writer(o.format, pair_keys(o.wgs84, o.points)) {}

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
      const Pair p =
          compute_pair(positions->first, positions->second, U, options.wgs84, options.points, memo);
      if (options.format == Format::kText)
        out += pair_line(p, U, decimals);
      else
        write_pair(writer, out, p, U, options.wgs84, options.points, memo);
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
      if (!ctx.io.out) return 1;  // the caller tells the write fault
    }
    number += lines.size();
  }
  if (ctx.io.in.bad()) {
    // What was read is written; the table stays open, as the input ends early.
    ctx.complain("Standardeingabe: Lesefehler" + stream_fault(ctx.io.in));
    return 1;
  }
  if (table) table->finish();
  return faulty ? 1 : 0;
}

}  // namespace qth::cli
