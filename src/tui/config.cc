#include "tui/config.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "tui/screen_text.h"
#include "core/sys_retry.h"
#include "core/cp437.h"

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

using Image = std::array<std::uint8_t, kConfigSize>;

Image config_image(const State& s) {
  Image img{};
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

void apply_values(State& s, const Image& img) {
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

// The limits of the settings keys and of the radius prompt, and the start
// values that replace a value beyond them.
constexpr float kMinCircumference = 39940.0f, kMaxCircumference = 40078.0f;
constexpr float kStartCircumference = 40029.0f;
constexpr std::int8_t kMaxDecimals = 3, kStartDecimals = 1;
constexpr long double kMinRadius = 10.0L, kMaxRadius = 250.0L, kStartRadius = 150.0L;

// A value no save can have written comes from a damaged file. The
// comparisons are false for NaNs as well.
void replace_damaged(State& s) {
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

constexpr std::string_view kConfigName = "qthcalc";
constexpr std::string_view kConfigExt = "cfg";

bool save(const App& a, SaveOps& ops) {
  const std::string path = data_path(a, kConfigName, kConfigExt);
  if (path.empty()) return false;
  const Image img = config_image(a);
  std::string_view pieces[std::size(kPieces)];
  for (std::size_t i = 0; i < std::size(kPieces); ++i)
    pieces[i] = {reinterpret_cast<const char*>(&img[kPieces[i].offset]), kPieces[i].size};
  return replace_file(path, pieces, ops);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading and saving.

void cfg(App& a) {
  const std::string path = data_path(a, kConfigName, kConfigExt);
  if (path.empty()) return;
  // Non-blocking, so that a FIFO of that name cannot stall the start.
  const Fd fd(retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
  if (fd.get() < 0) return;
  struct stat st {};
  SaveOps real;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !user_may_write(a.save_ops ? *a.save_ops : real, path, st))
    return;

  // Bytes beyond the end of a short file keep the values they had.
  Image img = config_image(a);
  std::size_t got = 0;
  while (got < kConfigValuesSize) {
    const ssize_t n =
        retry_eintr([&] { return ::read(fd.get(), &img[got], kConfigValuesSize - got); });
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  apply_values(a, img);
  replace_damaged(a);

  show_circumference(a);
  a.con.textcolor(kWhite);
}

void cfgs(App& a) {
  SaveOps real;
  if (save(a, a.save_ops ? *a.save_ops : real)) return;
  a.failed = true;
  if (a.hangup) return;
  Console& c = a.con;
  c.clrscr();
  for (int i = 0; i < 7; ++i) c.cputs("\r\n");
  c.cputs(" Datei \"qthcalc.cfg\" läßt sich nicht speichern!"_cp);
  c.delay(5000);
}

// ---------------------------------------------------------------------------
// Where the data files are.

std::string data_path(const App& a, std::string_view name, std::string_view ext) {
  if (a.program_dir.empty()) return {};
  return a.program_dir + "/" + std::string(name) + "." + std::string(ext);
}

namespace {

// Only the user and root can change the file or directory: another user
// who could would be able to plant a program and files of their own.
bool safe_from_others(const struct stat& st, const DirUser& user) {
  if (st.st_uid != user.uid && st.st_uid != 0) return false;
  if (st.st_mode & S_IWOTH) return false;
  return (st.st_mode & S_IWGRP) == 0 || st.st_gid == user.group;
}

// A regular file named qthcalc with an execute bit, in a directory no other
// user can change; a directory of that name or a plain data file does not
// count.
bool holds_program(const std::string& dir, const DirUser& user) {
  struct stat st {};
  const std::string file = dir + "/qthcalc";
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0 ||
      !safe_from_others(st, user))
    return false;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && safe_from_others(st, user);
}

std::string without_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

DirUser current_dir_user() {
  DirUser user{::geteuid(), ::getegid()};
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  struct passwd pw {};
  struct passwd* found = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(user.uid, &pw, buf.data(), buf.size(), &found)) == ERANGE &&
         buf.size() < (std::size_t{1} << 20))
    buf.resize(buf.size() * 2);
  if (rc == 0 && found != nullptr) user.group = found->pw_gid;
  return user;
}

std::string locate_program_dir(const std::string& cwd, const char* path_env,
                               const std::string& self_exe, const DirUser& user) {
  const std::string here = cwd.empty() ? "." : cwd;
  if (holds_program(here, user)) return without_trailing_slashes(here);
  if (path_env != nullptr) {
    // As in a shell: an empty entry is the current directory, a relative
    // one is taken from it.
    std::string_view rest = path_env;
    for (;;) {
      const std::string_view::size_type colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      const std::string dir = entry.empty()          ? here
                              : entry.front() == '/' ? std::string(entry)
                                                     : here + "/" + std::string(entry);
      if (holds_program(dir, user)) return without_trailing_slashes(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  const std::string::size_type slash = self_exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : self_exe.substr(0, slash);
}

std::string locate_program_dir() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) cwd.clear();
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) self.clear();
  return locate_program_dir(cwd, std::getenv("PATH"), self);
}

}  // namespace qth
