// --convert: each position in every form, decimal degrees, degrees,
// minutes and seconds, and locators of 6, 8 and 10 characters.
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/pair_row.h"
#include "core/position.h"
#include "core/printable.h"

namespace qth::cli {

namespace {

constexpr std::size_t kLocatorLengths[] = {6, 8, 10};

// The forms of one position. A locator names a square, not a point: of its
// own length and shorter it is known, a finer one is not (its centre lies
// on the corner of four finer squares), so none is given.
struct Forms {
  std::string name;  // as given
  Position degrees;
  std::string lat_dms, lon_dms;
  std::optional<std::string> locators[std::size(kLocatorLengths)];
};

Forms forms_of(const NamedPosition& p) {
  Forms f;
  f.name = p.locator.empty() ? p.text : p.locator;
  f.degrees = p.degrees;
  f.lat_dms = dms_text(p.degrees.lat, false);
  f.lon_dms = dms_text(p.degrees.lon, true);
  for (std::size_t i = 0; i < std::size(kLocatorLengths); ++i) {
    const std::size_t n = kLocatorLengths[i];
    if (p.locator.empty())
      f.locators[i] = locator_at(p.degrees, n);
    else if (n <= p.locator.size())
      f.locators[i] = p.locator.substr(0, n);
  }
  return f;
}

std::string text_of(const Forms& f, Memo& memo) {
  std::string out = f.name + "\n";
  out += "  Grad:    " + memo.text(f.degrees.lat) + ", " + memo.text(f.degrees.lon) + "\n";
  out += "  GMS:     " + f.lat_dms + ", " + f.lon_dms + "\n";
  std::string locators;
  for (const auto& l : f.locators)
    if (l) locators += (locators.empty() ? "" : ", ") + *l;
  if (locators.empty()) locators = f.name;  // a field or square: nothing finer is known
  return out + "  Locator: " + locators + "\n";
}

}  // namespace

int convert(Context& ctx) {
  const Options& o = ctx.options;
  std::vector<Forms> all;
  for (const std::string& operand : o.operands) {
    const std::optional<NamedPosition> p = parse_position(operand);
    if (!p) {
      ctx.complain("\"" + ctx.shown(operand) + "\" ist keine Position");
      ctx.io.err << in_charset(kUsage, ctx.io.charset);
      return 2;
    }
    all.push_back(forms_of(*p));
  }
  Memo memo;
  if (o.format == Format::kText) {
    std::string out;
    for (const Forms& f : all) out += (out.empty() ? "" : "\n") + text_of(f, memo);
    ctx.print(out);
    return 0;
  }
  Rows rows({"position", "lat_deg", "lon_deg", "lat_dms", "lon_dms", "locator_6", "locator_8",
             "locator_10"});
  for (const Forms& f : all) {
    std::vector<Value> row = {text(f.name), Number{memo.text(f.degrees.lat)},
                              Number{memo.text(f.degrees.lon)}, text(f.lat_dms), text(f.lon_dms)};
    for (const auto& l : f.locators) row.push_back(l ? text(*l) : Value{});
    rows.add(std::move(row));
  }
  if (o.format == Format::kCsv)
    rows.write_csv(ctx.io.out);
  else
    rows.write_json(ctx.io.out);
  return 0;
}

}  // namespace qth::cli
