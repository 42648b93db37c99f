#include "core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/cp437.h"
#include "core/sys_retry.h"

namespace qth {

// ---------------------------------------------------------------------------
// The 80-bit extended image.

namespace {
constexpr int kExponentBias = 16383;
constexpr unsigned kExponentMax = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
// Significand scale: the value is significand * 2^(exponent - kScale).
constexpr int kScale = kExponentBias + 63;
}  // namespace

Extended80 encode_extended(long double x) {
  std::uint64_t significand = 0;
  unsigned exponent = 0;
  if (std::isnan(x)) {
    exponent = kExponentMax;
    significand = kIntegerBit | (kIntegerBit >> 1);  // the quiet NaN
  } else if (std::isinf(x)) {
    exponent = kExponentMax;
    significand = kIntegerBit;
  } else if (x != 0) {
    int e = 0;
    const long double mag = std::fabs(x);
    std::frexp(mag, &e);  // mag = f * 2^e with f in [0.5, 1)
    int biased = e - 1 + kExponentBias;
    if (biased < 1) biased = 0;  // denormal: the scale of exponent 1, no integer bit
    // rint only rounds where long double is wider than 64 significand bits.
    long double scaled = std::rint(std::ldexp(mag, kScale - (biased == 0 ? 1 : biased)));
    if (scaled >= std::ldexp(1.0L, 64)) {  // rounded up to the next binade
      scaled = std::ldexp(1.0L, 63);
      ++biased;
    } else if (biased == 0 && scaled >= std::ldexp(1.0L, 63)) {
      biased = 1;  // a denormal rounded up to the smallest normal
    }
    if (biased >= static_cast<int>(kExponentMax)) {
      exponent = kExponentMax;
      significand = kIntegerBit;
    } else {
      exponent = static_cast<unsigned>(biased);
      significand = static_cast<std::uint64_t>(scaled);
    }
  }
  if (std::signbit(x)) exponent |= 0x8000;

  Extended80 image{};
  for (int i = 0; i < 8; ++i) image[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  image[8] = static_cast<std::uint8_t>(exponent);
  image[9] = static_cast<std::uint8_t>(exponent >> 8);
  return image;
}

long double decode_extended(const Extended80& image) {
  std::uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= std::uint64_t{image[i]} << (8 * i);
  const unsigned top = image[8] | (unsigned{image[9]} << 8);
  const unsigned exponent = top & kExponentMax;
  long double value;
  if (exponent == kExponentMax) {
    // Everything but the one infinity pattern is some NaN (pseudo-infinities
    // included), as the hardware treats them.
    value = significand == kIntegerBit ? std::numeric_limits<long double>::infinity()
                                       : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // Denormals use the scale of exponent 1; a missing integer bit in a
    // normal exponent is taken at its face value.
    const int e = exponent == 0 ? 1 : static_cast<int>(exponent);
    value = std::ldexp(static_cast<long double>(significand), e - kScale);
  }
  return std::copysign(value, (top & 0x8000) ? -1.0L : 1.0L);
}

// ---------------------------------------------------------------------------
// The file image.

namespace {

struct Piece {
  std::size_t offset, size;
};
// The ten writes of a save, in file order.
constexpr Piece kPieces[] = {{0, 7},  {7, 7},  {14, 4},  {18, 1}, {19, 10},
                             {29, 2}, {31, 2}, {33, 56}, {89, 2}, {91, 56}};

constexpr std::string_view kComment1 = " In dieser Datei sind die Locatoren zwischengespeichert.";
constexpr std::string_view kComment2 =
    " ACHTUNG: Datei nicht ändern, nur im Menü ändern!       "_cp;
static_assert(kComment1.size() == 56 && kComment2.size() == 56);

}  // namespace

SettingsImage settings_image(const Settings& s) {
  SettingsImage img{};
  std::memcpy(&img[0], s.eloc, 7);
  std::memcpy(&img[7], s.floc, 7);
  const auto u = std::bit_cast<std::uint32_t>(s.U);
  for (int i = 0; i < 4; ++i) img[14 + i] = static_cast<std::uint8_t>(u >> (8 * i));
  img[18] = static_cast<std::uint8_t>(s.stelle);
  const Extended80 umk = encode_extended(s.umk);
  std::memcpy(&img[19], umk.data(), umk.size());
  for (std::size_t at : {29, 31, 89}) {
    img[at] = '\r';
    img[at + 1] = '\n';
  }
  std::memcpy(&img[33], kComment1.data(), 56);
  std::memcpy(&img[91], kComment2.data(), 56);
  return img;
}

namespace {

void apply_values(Settings& s, const SettingsImage& img) {
  std::memcpy(s.eloc, &img[0], 7);
  std::memcpy(s.floc, &img[7], 7);
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t{img[14 + i]} << (8 * i);
  s.U = std::bit_cast<float>(u);
  s.stelle = static_cast<std::int8_t>(img[18]);
  Extended80 umk;
  std::memcpy(umk.data(), &img[19], umk.size());
  s.umk = decode_extended(umk);
}

// A value no save can have written comes from a damaged file. The
// comparisons are false for NaNs as well.
void replace_damaged(Settings& s) {
  if (!(s.U >= kMinCircumference && s.U <= kMaxCircumference)) s.U = kStartCircumference;
  if (s.stelle < 0 || s.stelle > kMaxDecimals) s.stelle = kStartDecimals;
  if (!(s.umk >= kMinRadius && s.umk <= kMaxRadius)) s.umk = kStartRadius;
}

// A descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void read_settings_bytes(std::string_view bytes, Settings& s) {
  // Bytes beyond the end of a short file keep the values they had.
  SettingsImage img = settings_image(s);
  std::memcpy(img.data(), bytes.data(), std::min(bytes.size(), kSettingsValuesSize));
  apply_values(s, img);
  replace_damaged(s);
}

FileStatus read_settings(const std::string& path, Settings& s, SaveOps& ops) {
  if (path.empty()) return file_status_of(ENOENT);
  // Read where the save would write: links only as far as they may be
  // followed, and none after that.
  std::string target;
  struct stat st {};
  bool exists = false;
  if (!follow_links(path, ops, target, st, exists)) return file_status_of(errno);
  if (!exists) return file_status_of(ENOENT);
  // Non-blocking, so that a FIFO of that name cannot stall the start.
  const Fd fd(retry_eintr(
      [&] { return ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); }));
  if (fd.get() < 0) return file_status_of(errno);
  if (::fstat(fd.get(), &st) != 0) return file_status_of(errno);
  if (!S_ISREG(st.st_mode)) return {FileFault::kNotRegular, 0};
  if (!user_may_write(ops, target, st)) return {FileFault::kNoPermission, EACCES};

  char bytes[kSettingsValuesSize];
  FileStatus status;
  std::size_t got = 0;
  while (got < kSettingsValuesSize) {
    const ssize_t n =
        retry_eintr([&] { return ::read(fd.get(), &bytes[got], kSettingsValuesSize - got); });
    if (n < 0) status = {FileFault::kReadError, errno};
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  read_settings_bytes({bytes, got}, s);
  return status;
}

bool save_settings(const std::string& path, const Settings& s, SaveOps& ops) {
  if (path.empty()) return false;
  const SettingsImage img = settings_image(s);
  std::string_view pieces[std::size(kPieces)];
  for (std::size_t i = 0; i < std::size(kPieces); ++i)
    pieces[i] = {reinterpret_cast<const char*>(&img[kPieces[i].offset]), kPieces[i].size};
  return replace_file(path, pieces, ops);
}

}  // namespace qth
