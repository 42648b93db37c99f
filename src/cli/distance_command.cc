// qthcalc POS [POS]: distance, long path and beam headings, as the result
// rows of the full screen show them.
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/pair_row.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/locator.h"
#include "core/pair_rule.h"
#include "core/position.h"
#include "core/printable.h"

namespace qth::cli {

namespace {

std::string utf8(const std::string& cp437_text) { return cp437_to_utf8(cp437_text); }

std::string result_rows(const Pair& p, float U, int d);

// The result rows 22 to 25 of the screen, the WGS84 figures below, and the
// contest points.
std::string screen_rows(const Pair& p, float U, int d) {
  // The points line follows even where result_rows gave only a note, since the points are held
  // apart from the figures. Without a point count the row shows points->note; the 0 from value_or
  // then only fills buf, which goes unused.
  std::string out = result_rows(p, U, d);
  if (p.points) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10d", p.points->points.value_or(0));
    out += "          QSO-PUNKTE: " + (p.points->points ? std::string(buf) : p.points->note) + "\n";
  }
  return out;
}

std::string result_rows(const Pair& p, float U, int d) {
  const PairResult& r = p.result;
  const PairTexts& t = kPairTexts;
  // A note replaces all the figures, the WGS84 rows included, so this return comes before any of
  // them is used.
  if (r.note != PairNote::kNone) return std::string(note_text(r.note)) + "\n";
  std::string out = std::string(t.distance) + " " + utf8(km_figure(r.circle.Ent, d)) +
                    std::string(t.sea_miles_before) + utf8(sea_miles_figure(r.circle.Ent, d)) +
                    "\n";
  out += std::string(t.own_heading) + " " + utf8(degrees_figure(r.headings.own, d)) + "\n";
  out += std::string(t.foreign_heading) + " " + utf8(degrees_figure(r.headings.foreign, d)) + "\n";
  if (has_long_path(r))  // from column 12, as on the screen
    out += std::string(11, ' ') + std::string(t.long_path) +
           utf8(km_figure(long_path_km(r, U), d)) + std::string(t.swap_hint) + "\n";
  // The three labels take 20 characters before the colon, so the figures start in one column: 4
  // spaces and the 16 of WGS84-ENTFERNUNG, against 7 and 13 in the heading rows.
  if (p.wgs84) {
    out += "    WGS84-ENTFERNUNG: " + utf8(km_figure(p.wgs84->distance_km, d)) + "\n";
    out += "eigene WGS84-RICHTG.: " + utf8(degrees_figure(p.wgs84->heading_own_deg, d)) + "\n";
    out += "fremde WGS84-RICHTG.: " + utf8(degrees_figure(p.wgs84->heading_foreign_deg, d)) + "\n";
  }
  return out;
}

}  // namespace

// Needs one or two operands: with none, positions would be empty at the indexing below, and a
// third would be parsed but not used. status is written only on failure, 2 for an operand that is
// no position and 1 for an unusable own locator; the caller returns it as the exit status.
std::optional<std::pair<NamedPosition, NamedPosition>> operand_pair(const Context& ctx,
                                                                    int& status) {
  std::vector<NamedPosition> positions;
  for (const std::string& operand : ctx.options.operands) {
    std::optional<NamedPosition> p = parse_position(operand);
    if (!p) {
      ctx.complain("\"" + ctx.shown(operand) +
                   "\" ist keine Position (Locator wie JO61QM oder Grad wie 51.52,13.375)");
      ctx.io.err << in_charset(kUsage, ctx.io.charset);
      status = 2;
      return std::nullopt;
    }
    positions.push_back(std::move(*p));
  }
  if (positions.size() == 1) {
    if (!ctx.own_locator_usable()) {
      status = 1;
      return std::nullopt;
    }
    ctx.tell_start_locator();
    // From the own locator, as the screen has it: its sub-square centre.
    NamedPosition own;
    // strnlen stops at six characters, so the copy needs no terminator after the sixth.
    own.locator.assign(ctx.settings.eloc, strnlen(ctx.settings.eloc, 6));
    own.text = own.locator;
    own.degrees = locator_centre(ctx.settings.eloc);
    // Put in front, so that the own locator is the first position and the operand the second, as
    // when both are given.
    positions.insert(positions.begin(), std::move(own));
  }
  return std::make_pair(std::move(positions[0]), std::move(positions[1]));
}

int distance(Context& ctx) {
  const Options& o = ctx.options;
  int status = 0;
  const auto positions = operand_pair(ctx, status);
  if (!positions) return status;
  Memo memo;
  const Pair p = compute_pair(positions->first, positions->second, ctx.circumference(), o.wgs84,
                              o.points, memo);
  if (o.format == Format::kText) {
    ctx.print(screen_rows(p, ctx.circumference(), ctx.decimals()));
  } else {
    // pair_keys and write_pair must get the same wgs84 and points flags, or the values would not
    // match the column names.
    RowWriter writer(o.format, pair_keys(o.wgs84, o.points));
    std::string row;
    write_pair(writer, row, p, ctx.circumference(), o.wgs84, o.points, memo);
    TableOut table(ctx.io.out, writer);
    table.put(row);
    table.finish();
  }
  return 0;
}

}  // namespace qth::cli
