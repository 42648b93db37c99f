#include "tui/cursor.h"

#include <initializer_list>
#include <utility>

namespace qth::tui {

namespace {
using Fix = std::pair<int, int>;  // landed on -> moves to

void apply(App& a, std::initializer_list<Fix> fixes) {
  for (auto [from, to] : fixes)
    if (a.cx == from) a.cx = static_cast<std::uint8_t>(to);
}
}  // namespace

void cpos(App& a) {
  static constexpr std::uint8_t kRow[] = {0, 11, 12, 14, 15};
  static constexpr std::uint8_t kCol[] = {0, 22, 43, 58};
  a.cy = a.czei <= 4 ? kRow[a.czei] : 0;
  a.cx = a.cspa <= 3 ? kCol[a.cspa] : 0;
  if (a.cspa == 1) a.cy = a.cloc == 1 ? 11 : 14;
  a.con.textcolor(kWhite);
  a.con.gotoxy(a.cx, a.cy);
}

void cstel(App& a, std::uint8_t dir) {
  const bool dms = a.czei == 2 || a.czei == 4;
  if (dir == 1) {
    if (a.cspa == 1)
      apply(a, {{28, 27}});
    else if (a.cspa == 2)
      dms ? apply(a, {{46, 47}, {49, 50}, {52, 54}, {55, 54}})
          : apply(a, {{46, 47}, {52, 54}, {55, 54}});
    else if (a.cspa == 3)
      dms ? apply(a, {{60, 61}, {63, 64}, {66, 68}, {69, 68}})
          : apply(a, {{60, 61}, {66, 68}, {69, 68}});
  } else if (dir == 2) {
    if (a.cspa == 1)
      apply(a, {{21, 22}});
    else if (a.cspa == 2)
      dms ? apply(a, {{42, 43}, {46, 45}, {49, 48}, {53, 51}})
          : apply(a, {{42, 43}, {46, 45}, {53, 51}});
    else if (a.cspa == 3)
      dms ? apply(a, {{57, 58}, {60, 59}, {63, 62}, {67, 65}})
          : apply(a, {{57, 58}, {60, 59}, {67, 65}});
  }
  a.con.textcolor(kWhite);
  a.con.gotoxy(a.cx, a.cy);
}

void cursor_to_foreign_locator(App& a) {
  a.cspa = 1;
  a.czei = 3;
  a.cloc = 2;
  cpos(a);
}

}  // namespace qth::tui
