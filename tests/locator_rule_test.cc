// The locator rule: which six characters are a locator, at each end of
// every range and just beyond it.
#include <gtest/gtest.h>

#include <string_view>

#include "core/locator.h"

namespace qth {
namespace {

TEST(LocatorRule, SixUpperCaseCharactersInTheirRanges) {
  const struct {
    std::string_view six;
    // Any row true for upper is true for any_case as well. The refused characters are neighbours
    // of a range: S after R, @ before A, / before 0, : after 9, Y after X. \xC1 is an A with the
    // top bit set.
    bool upper, any_case;
  } cases[] = {
      {"AA00AA", true, true},    {"RR99XX", true, true},   {"JO61QM", true, true},
      {"SA00AA", false, false},  {"AS00AA", false, false}, {"@A00AA", false, false},
      {"AA/0AA", false, false},  {"AA0:AA", false, false}, {"AA00YA", false, false},
      {"AA00AY", false, false},  {"jo61qm", false, true},  {"Jo61qM", false, true},
      {"jo61qy", false, false},  {"so61qm", false, false}, {"JO61Q", false, false},
      {"JO61QMA", false, false}, {"", false, false},       {"JO61Q\xC1", false, false},
      {"JO61Q ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.six);
    EXPECT_EQ(valid_locator(c.six), c.upper);
    EXPECT_EQ(valid_locator_any_case(c.six), c.any_case);
  }
}

TEST(LocatorRule, FinerPairsAreDigitsThenLettersUpToX) {
  // Each position holds its highest allowed character, so adding 1 gives the first one refused: S,
  // : or Y.
  constexpr std::string_view ten = "RR99XX99XX";
  for (std::size_t i = 0; i < ten.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(locator_char_valid(i, ten[i]));
    EXPECT_FALSE(locator_char_valid(i, static_cast<char>(ten[i] + 1)));
    // Positions 2, 3, 6 and 7 take digits, the others letters; / and @ come just before 0 and A.
    EXPECT_TRUE(locator_char_valid(i, i % 4 >= 2 ? '0' : 'A'));
    EXPECT_FALSE(locator_char_valid(i, i % 4 >= 2 ? '/' : '@'));
  }
  // Index 10 lies past the fifth pair, so even A is refused.
  EXPECT_FALSE(locator_char_valid(10, 'A'));
}

}  // namespace
}  // namespace qth
