// qthcalc POS [POS] and --pairs: distance, long path and beam headings, as
// the result rows of the full screen show them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/position.h"
#include "core/printable.h"
#include "core/program_dir.h"
#include "core/wgs84.h"

namespace qth::cli {

std::string Context::path(const char* name, const char* ext) const {
  return data_file(program_dir, name, ext);
}

void Context::complain(const std::string& message) const {
  io.err << "qthcalc: " << in_charset(message, io.charset) << '\n';
}

void Context::print(const std::string& utf8) const { io.out << in_charset(utf8, io.charset); }

Settings load_settings(const std::string& program_dir) {
  Settings s;
  std::memcpy(s.eloc, "JO61QM", 7);
  std::memcpy(s.floc, "JN59NM", 7);
  SaveOps ops;
  read_settings(data_file(program_dir, "qthcalc", "cfg"), s, ops);
  return s;
}

namespace {

constexpr const char* kEqualLocators = "Gleiche Locators nicht möglich!!";
constexpr const char* kAlmostEqual = "FAST gleiche Gradzahlen nicht möglich!!";

// The figures for one pair of positions, as the full screen computes them.
struct Pair {
  NamedPosition from, to;
  const char* note = nullptr;  // equal or almost equal positions: no figures
  GreatCircle circle{};
  BeamHeadings headings{};
  std::optional<Geodesic> wgs84;
};

Pair compute(NamedPosition from, NamedPosition to, float U, bool wgs84) {
  Pair p;
  p.from = std::move(from);
  p.to = std::move(to);
  long double fl = p.to.degrees.lon, fb = p.to.degrees.lat;
  if (!p.from.locator.empty() && !p.to.locator.empty()) {
    // Locators: the screen's test of two equal locators.
    if (p.from.locator.size() == p.to.locator.size() &&
        same_locator(p.from.locator.c_str(), p.to.locator.c_str()))
      p.note = kEqualLocators;
  } else {
    // Coordinates: the screen's mend of an exact zero and its almost-equal
    // test, which then computes with the mended value too.
    if (fl == 0) fl = 0.000001L;
    if (fb == 0) fb = 0.000001L;
    if (almost_equal(p.from.degrees.lon / fl, p.from.degrees.lat / fb)) p.note = kAlmostEqual;
  }
  if (p.note != nullptr) return p;
  const long double el = p.from.degrees.lon, eb = p.from.degrees.lat;
  p.circle = great_circle(el, eb, fl, fb, kPi, U);
  p.headings = beam_headings(p.circle.E, el, eb, fl, fb, kPi);
  if (wgs84) p.wgs84 = wgs84_geodesic(p.from.degrees, {fl, fb});
  return p;
}

std::string utf8(const std::string& cp437_text) { return cp437_to_utf8(cp437_text); }

bool long_path(const Pair& p) { return p.circle.Ent > kLongPathFrom; }

// The result rows 22 to 25 of the screen, and the WGS84 figures below.
std::string screen_rows(const Pair& p, float U, int d) {
  if (p.note != nullptr) return std::string(p.note) + "\n";
  std::string out = "          ENTFERNUNG: " + utf8(km_figure(p.circle.Ent, d)) + " oder" +
                    utf8(sea_miles_figure(p.circle.Ent, d)) + "\n";
  out += "eigene BEAM-RICHTUNG: " + utf8(degrees_figure(p.headings.own, d)) + "\n";
  out += "fremde BEAM-RICHTUNG: " + utf8(degrees_figure(p.headings.foreign, d)) + "\n";
  if (long_path(p))
    out +=
        "           Long Path: " + utf8(km_figure(static_cast<long double>(U) - p.circle.Ent, d)) +
        " Hierbei eigene/fremde Beamri. vertauschen!\n";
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
  if (p.note != nullptr) return out + "  " + p.note + "\n";
  std::snprintf(buf, sizeof buf, " %10.*f sm", d,
                static_cast<double>(p.circle.Ent / static_cast<long double>(kKmPerSeaMile)));
  out += utf8(km_figure(p.circle.Ent, d)) + buf + utf8(degrees_figure(p.headings.own, d)) +
         utf8(degrees_figure(p.headings.foreign, d));
  if (long_path(p))
    out += "  Long Path: " + utf8(km_figure(static_cast<long double>(U) - p.circle.Ent, d));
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

std::vector<Value> pair_values(const Pair& p, float U, bool wgs84) {
  auto name = [](const NamedPosition& n) { return n.locator.empty() ? n.text : n.locator; };
  std::vector<Value> v = {text(name(p.from)),
                          text(name(p.to)),
                          number(static_cast<double>(p.from.degrees.lat)),
                          number(static_cast<double>(p.from.degrees.lon)),
                          number(static_cast<double>(p.to.degrees.lat)),
                          number(static_cast<double>(p.to.degrees.lon))};
  if (p.note != nullptr) {
    v.insert(v.end(), 5, Value{});
    v.push_back(text(p.note));
  } else {
    const long double miles = p.circle.Ent / static_cast<long double>(kKmPerSeaMile);
    v.push_back(number(p.circle.Ent));
    v.push_back(number(static_cast<double>(miles)));
    v.push_back(long_path(p)
                    ? number(static_cast<double>(static_cast<long double>(U) - p.circle.Ent))
                    : Value{});
    v.push_back(number(p.headings.own));
    v.push_back(number(p.headings.foreign));
    v.push_back(Value{});
  }
  if (wgs84 && p.wgs84) {
    v.push_back(number(p.wgs84->distance_km));
    v.push_back(number(p.wgs84->heading_own_deg));
    v.push_back(number(p.wgs84->heading_foreign_deg));
  } else if (wgs84) {
    v.insert(v.end(), 3, Value{});
  }
  return v;
}

void write_rows(const Context& ctx, const Rows& rows) {
  if (ctx.options.format == Format::kCsv)
    rows.write_csv(ctx.io.out);
  else
    rows.write_json(ctx.io.out);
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
  const Pair p = compute(positions[0], positions[1], ctx.circumference(), o.wgs84);
  if (o.format == Format::kText) {
    ctx.print(screen_rows(p, ctx.circumference(), ctx.decimals()));
  } else {
    Rows rows(pair_keys(o.wgs84));
    rows.add(pair_values(p, ctx.circumference(), o.wgs84));
    write_rows(ctx, rows);
  }
  return 0;
}

int pairs(Context& ctx) {
  const Options& o = ctx.options;
  const float U = ctx.circumference();
  const int d = ctx.decimals();
  bool faulty = false;
  std::string line;
  std::size_t number = 0;
  // CSV and JSON are written as the lines come, so that memory stays flat.
  std::string out;
  auto flush = [&](bool all) {
    if (all || out.size() > (1 << 16)) {
      ctx.io.out << (o.format == Format::kText ? in_charset(out, ctx.io.charset) : out);
      out.clear();
    }
  };
  const std::vector<std::string> keys = pair_keys(o.wgs84);
  if (o.format == Format::kCsv) {
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? "," : "") + keys[i];
    out += "\r\n";
  } else if (o.format == Format::kJson) {
    out += "[";
  }
  bool first = true;
  while (std::getline(ctx.io.in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const auto positions = line_pair(line);
    if (!positions) {
      ctx.complain("Zeile " + std::to_string(number) + ": kein Paar von Positionen: \"" +
                   escape_controls(line) + "\"");
      faulty = true;
      continue;
    }
    const Pair p = compute(positions->first, positions->second, U, o.wgs84);
    if (o.format == Format::kText) {
      out += pair_line(p, U, d);
    } else if (o.format == Format::kCsv) {
      append_csv(out, pair_values(p, U, o.wgs84));
    } else {
      out += first ? "\n  " : ",\n  ";
      append_json(out, keys, pair_values(p, U, o.wgs84));
    }
    first = false;
    flush(false);
  }
  if (o.format == Format::kJson) out += first ? "]\n" : "\n]\n";
  flush(true);
  return faulty ? 1 : 0;
}

}  // namespace qth::cli
