#include "core/record_match.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/station_record.h"

namespace qth::search {

namespace {

using Bytes = unsigned char __attribute__((vector_size(32)));
constexpr std::size_t kWidth = sizeof(Bytes);

// Where the processor has them, the filter runs on 32-byte registers.
#if defined(__x86_64__)
#define QTH_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QTH_WIDE_VECTORS
#endif

unsigned char fold(unsigned char c) {
  return static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
}

// Which end of the needle the filters look for first: the byte of the two
// that is the rarer in station lists (blanks, digits and the common letters
// of place names and call signs come first here; a byte not named is rare),
// so that the other end is mostly not compared at all. 0 or n - 1.
std::size_t rare_end(std::string_view needle) {
  static constexpr std::string_view kCommonFirst = " eanr0i1st2d3l4u5h6o7m8g9cbkwfpvzyjxq";
  const auto rank = [](char c) { return kCommonFirst.find(c); };  // npos: rarest
  return rank(needle.back()) > rank(needle.front()) ? needle.size() - 1 : 0;
}

// Whether the needle stands at text + at, inside one record.
bool match_at(const char* text, std::size_t at, std::string_view needle) {
  if (at % station_record::kLineSize + needle.size() > station_record::kSize) return false;
  for (std::size_t j = 0; j < needle.size(); ++j)
    if (fold(static_cast<unsigned char>(text[at + j])) != static_cast<unsigned char>(needle[j]))
      return false;
  return true;
}

#if defined(__x86_64__)
// The same filter over 128 starts at a time on 64-byte registers, where the
// processor has them: the starts from `at` on up to `last` (the last start
// that fits) that the filter lets through go to match_at, in order. Returns
// the record of the first match, or kNoRecord with `at` on the first start
// not yet looked at.
#define QTH_WIDEST __attribute__((target("avx512f,avx512bw")))

// The starts of 64 at p whose needle byte at offset j passes the filter.
QTH_WIDEST inline __mmask64 wide_candidates(const char* p, std::size_t j, __m512i byte) {
  const __m512i blank_bit = _mm512_set1_epi8(0x20);
  return _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + j), blank_bit), byte);
}

QTH_WIDEST std::size_t wide_match(const char* lines, std::size_t& at, std::size_t last,
                                  std::string_view needle) {
  constexpr std::size_t kStep = 128;
  const std::size_t rare_at = rare_end(needle), other_at = needle.size() - 1 - rare_at;
  const __m512i rare = _mm512_set1_epi8(static_cast<char>(needle[rare_at] | 0x20));
  const __m512i other = _mm512_set1_epi8(static_cast<char>(needle[other_at] | 0x20));
  for (; at + kStep - 1 <= last; at += kStep) {
    const char* p = lines + at;
    __mmask64 low = wide_candidates(p, rare_at, rare);
    __mmask64 high = wide_candidates(p + 64, rare_at, rare);
    if ((low | high) == 0) continue;
    low &= wide_candidates(p, other_at, other);
    high &= wide_candidates(p + 64, other_at, other);
    if ((low | high) == 0) continue;
    for (int half = 0; half < 2; ++half) {
      for (std::uint64_t m = half == 0 ? low : high; m != 0; m &= m - 1) {
        const std::size_t i =
            at + 64 * static_cast<std::size_t>(half) + static_cast<std::size_t>(__builtin_ctzll(m));
        if (match_at(lines, i, needle)) return i / station_record::kLineSize;
      }
    }
  }
  return kNoRecord;
}

std::atomic<bool> widest_allowed{true};

bool has_wide_registers() {
  static const bool wide = __builtin_cpu_supports("avx512bw");
  return wide && widest_allowed.load(std::memory_order_relaxed);
}
#endif

}  // namespace

void allow_widest_registers([[maybe_unused]] bool allow) {
#if defined(__x86_64__)
  widest_allowed = allow;
#endif
}

void lower_case(char* dst, const char* src, std::size_t n) {
  // Without a branch per byte: records mix the cases at random.
  for (std::size_t i = 0; i < n; ++i)
    dst[i] = static_cast<char>(fold(static_cast<unsigned char>(src[i])));
}

QTH_WIDE_VECTORS std::size_t first_match(const char* lines, std::size_t records,
                                         std::string_view needle) {
  if (records == 0) return kNoRecord;
  if (needle.empty()) return 0;
  const std::size_t len = (records - 1) * station_record::kLineSize + station_record::kSize;
  const std::size_t n = needle.size();
  if (n > station_record::kSize) return kNoRecord;
  const std::size_t last = len - n;  // the last start that fits

  // A filter over 32 starts at a time: the first and the last byte of the
  // needle, compared with the blank bit (0x20) set on both sides. That maps
  // every capital to its small letter and lets a few other bytes through,
  // which match_at then turns away. The rarer end is compared first.
  const std::size_t rare_at = rare_end(needle), other_at = n - 1 - rare_at;
  const Bytes blank_bit = Bytes{} + 0x20;
  const Bytes rare = Bytes{} + static_cast<unsigned char>(needle[rare_at] | 0x20);
  const Bytes other = Bytes{} + static_cast<unsigned char>(needle[other_at] | 0x20);
  const auto any = [](const auto& v) {
    std::uint64_t part[kWidth / 8];
    std::memcpy(part, &v, sizeof part);
    return (part[0] | part[1] | part[2] | part[3]) != 0;
  };
  std::size_t at = 0;
#if defined(__x86_64__)
  if (has_wide_registers()) {
    const std::size_t k = wide_match(lines, at, last, needle);
    if (k != kNoRecord) return k;
  }
#endif
  for (; at + kWidth - 1 <= last; at += kWidth) {
    Bytes first, second;
    std::memcpy(&first, lines + at + rare_at, kWidth);
    auto hits = (first | blank_bit) == rare;
    if (!any(hits)) continue;
    std::memcpy(&second, lines + at + other_at, kWidth);
    hits &= (second | blank_bit) == other;
    if (!any(hits)) continue;
    for (std::size_t i = 0; i < kWidth; ++i)
      if (hits[i] != 0 && match_at(lines, at + i, needle))
        return (at + i) / station_record::kLineSize;
  }
  for (; at <= last; ++at)
    if (match_at(lines, at, needle)) return at / station_record::kLineSize;
  return kNoRecord;
}

}  // namespace qth::search
