// The UTF-8 decoder: every well-formed sequence at the ends of its range,
// and the forms it refuses (overlong, surrogates, beyond U+10FFFF, cut or
// broken sequences).
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qth::utf8 {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAtTheEndsOfTheirRanges) {
  const struct {
    std::string_view bytes;
    char32_t value;
  } cases[] = {
      {std::string_view("\0", 1), 0},
      {"\x7F", 0x7F},
      {"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},
      {"\xEE\x80\x80", 0xE000},
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},
      {"\xC3\xA4x", 0xE4},  // what follows is not part of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    const auto d = decode(c.bytes);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->value, c.value);
    std::string encoded;
    append(encoded, c.value);
    EXPECT_EQ(d->size, encoded.size());
    EXPECT_EQ(c.bytes.substr(0, d->size), encoded);
  }
}

TEST(Utf8, RefusesEveryIllFormedStart) {
  for (std::string_view bad : {
           // nothing, a continuation byte alone, bytes that start nothing
           "",
           "\x80",
           "\xBF",
           "\xF5\x80\x80\x80",
           "\xFF",
           // overlong forms
           "\xC0\x80",
           "\xC1\xBF",
           "\xE0\x9F\xBF",
           "\xF0\x8F\xBF\xBF",
           // surrogates, and beyond U+10FFFF
           "\xED\xA0\x80",
           "\xED\xBF\xBF",
           "\xF4\x90\x80\x80",
           // cut short by the end, or by a byte that is no continuation
           "\xE2\x82",
           "\xE2\x28\xA1",
           "\xC3 ",
       }) {
    SCOPED_TRACE(::testing::PrintToString(std::string(bad)));
    EXPECT_FALSE(decode(bad).has_value());
  }
}

TEST(Utf8, NextReadsABadByteAsOneReplacementAndGoesOn) {
  const std::string_view s = "a\xE2\x82z\xC3\xA4\xF0\x9F\x98\x80";
  std::vector<char32_t> read;
  for (std::size_t i = 0; i < s.size();) read.push_back(next(s, i));
  EXPECT_EQ(read, (std::vector<char32_t>{'a', kReplacement, kReplacement, 'z', 0xE4, 0x1F600}));
  EXPECT_EQ(length(s), read.size());
}

}  // namespace
}  // namespace qth::utf8
