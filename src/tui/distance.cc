// Entf and Wink: the great-circle distance and the two beam headings,
// computed by the core and written on the result rows.
#include "tui/distance.h"

#include <string>

#include "core/cp437.h"
#include "core/great_circle.h"
#include "core/pair_rule.h"
#include "tui/screen_layout.h"

namespace qth::tui {

void Entf(App& a) {
  const GreatCircle g = great_circle(a.elgrad, a.ebgrad, a.flgrad, a.fbgrad, a.pi, a.U);
  a.E = g.E;
  a.Ent = g.Ent;
  if (a.eanz != 1) return;

  Console& c = a.con;
  c.gotoxy(kFigureColumn, kDistanceRow);
  c.cputs(km_figure(a.Ent, a.stelle));
  c.textcolor(kGreen);
  c.cputs(cp437(kPairTexts.sea_miles_before));
  c.textcolor(kWhite);
  c.cputs(sea_miles_figure(a.Ent, a.stelle));
  c.gotoxy(kLongPathColumn, kLongPathRow);
  if (long_path_shown(a.Ent)) {
    c.textcolor(kLightGreen);
    c.cputs(cp437(kPairTexts.long_path));
    c.textcolor(kWhite);
    c.cputs(km_figure(long_path_km(a.U, a.Ent), a.stelle));
    c.textcolor(kGreen);
    c.cputs(cp437(kPairTexts.swap_hint));
  } else {
    c.cputs(std::string(kLongPathWidth, ' '));
  }
  c.textcolor(kWhite);
}

void Wink(App& a) {
  const BeamHeadings h = beam_headings(a.E, a.elgrad, a.ebgrad, a.flgrad, a.fbgrad, a.pi);
  a.con.gotoxy(kFigureColumn, kForeignHeadingRow);
  a.con.cputs(degrees_figure(h.foreign, a.stelle));
  a.con.gotoxy(kFigureColumn, kOwnHeadingRow);
  const std::string own = degrees_figure(h.own, a.stelle);
  a.con.cputs(own);
  // Without a figure on the row there is nothing to turn the rotator to.
  if (own.empty())
    a.own_heading.reset();
  else
    a.own_heading = h.own;
}

}  // namespace qth::tui
