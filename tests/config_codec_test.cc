// The 10-byte image of an 80-bit extended float, as the configuration file stores it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/settings.h"

namespace qth {
namespace {

using Limits = std::numeric_limits<long double>;
// True only where long double has a 64-bit significand and the 15-bit exponent range, as on x87.
// Tests that compare against the native memory image or need the extremes of that format skip
// themselves elsewhere.
constexpr bool kX87 = Limits::digits == 64 && Limits::max_exponent == 16384;

// Takes ints so that the tables can write 0x96 without a cast. Bytes go in lowest first: eight of
// significand, then two of sign and exponent. A list must not exceed the image, since the index is
// not checked.
Extended80 image_of(std::initializer_list<int> bytes) {
  Extended80 img{};
  std::size_t i = 0;
  for (int b : bytes) img[i++] = static_cast<std::uint8_t>(b);
  return img;
}

// Plain == would call 0.0 and -0.0 equal and a NaN unequal to itself, so zeros are told apart by
// sign bit and two NaNs count as the same whatever their sign or payload.
bool same_value(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(Extended80, KnownImages) {
  struct Case {
    long double value;
    Extended80 image;
  };
  // Worked example, 150: the exponent field 0x4006 less the bias 0x3FFF gives 7, and the top
  // significand byte 0x96 stands for 150/128 = 1.171875, so 1.171875 * 2^7 = 150. For -2 the top
  // byte 0xC0 is the sign bit plus exponent bits 0x40.
  const Case cases[] = {
      {150.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0x96, 0x06, 0x40})},
      {1.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {-2.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
      {10.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40})},
      {250.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0xFA, 0x06, 0x40})},
      {0.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {-0.0L, image_of({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80})},
      {Limits::infinity(), image_of({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
      {-Limits::infinity(), image_of({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(encode_extended(c.value), c.image);
    EXPECT_TRUE(same_value(decode_extended(c.image), c.value));
  }
}

TEST(Extended80, RoundTripKeepsEveryBit) {
  if (!kX87) GTEST_SKIP() << "long double is not the 80-bit format here";
  const long double cases[] = {0.0L,
                               -0.0L,
                               150.0L,
                               10.0L,
                               250.0L,
                               0.1L,
                               -1.0L / 3.0L,
                               3.14159265358979323846264L,
                               18446744073709551615.0L,     // all 64 significand bits set
                               std::nextafter(1.0L, 2.0L),  // lowest significand bit alone
                               Limits::max(),
                               -Limits::max(),
                               Limits::min(),
                               Limits::denorm_min(),
                               Limits::min() / 3.0L,              // a denormal with many bits
                               -Limits::denorm_min() * 12345.0L,  // a negative denormal
                               Limits::infinity(),
                               -Limits::infinity()};
  for (long double x : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    const Extended80 img = encode_extended(x);
    EXPECT_TRUE(same_value(decode_extended(img), x));
    // The codec builds the image field by field; here it must agree with the
    // hardware's own memory image of the value.
    Extended80 native{};
    // Copies only the ten bytes of the image: a long double takes more room in memory, and its
    // padding bytes have no defined content.
    std::memcpy(native.data(), &x, native.size());
    EXPECT_EQ(img, native);
  }
}

TEST(Extended80, NaNsKeepTheirSign) {
  // The sign is compared separately because same_value ignores it for NaNs.
  for (long double nan : {Limits::quiet_NaN(), -Limits::quiet_NaN()}) {
    const long double back = decode_extended(encode_extended(nan));
    EXPECT_TRUE(std::isnan(back));
    EXPECT_EQ(std::signbit(back), std::signbit(nan));
  }
}

// Bytes from a file can hold any pattern; each decodes to some value.
TEST(Extended80, OddPatternsDecode) {
  if (!kX87) GTEST_SKIP() << "long double is not the 80-bit format here";
  struct Case {
    const char* name;
    Extended80 image;
    long double value;
  };
  const long double nan = Limits::quiet_NaN();
  // In "unnormal 0.5" the exponent means 2^0 but the leading significand bit is clear, so 0x40 at
  // the top gives 64/128 = 0.5. An exponent field of 0 scales like a field of 1, so the
  // pseudo-denormal with its leading bit set equals the smallest normal number.
  const Case cases[] = {
      {"pseudo-infinity", image_of({0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x7F}), nan},
      {"NaN with payload", image_of({1, 2, 3, 4, 5, 6, 7, 0xC8, 0xFF, 0xFF}), nan},
      {"unnormal 0.5", image_of({0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}), 0.5L},
      {"pseudo-denormal", image_of({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x00}), Limits::min()},
      {"smallest denormal", image_of({1, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00}),
       Limits::denorm_min()},
      {"all bits set", image_of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(same_value(decode_extended(c.image), c.value));
  }
}

}  // namespace
}  // namespace qth
