// A preload library for journeys: every read() or pread() from a regular
// file first sleeps QTH_SLOW_READ_MS milliseconds, as on a slow network file
// system. The file system serves one read at a time, so threads reading
// side by side wait in turn. Terminal and pipe reads are left alone.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

long delay_ms() {
  static const long ms = [] {
    const char* v = std::getenv("QTH_SLOW_READ_MS");
    return v != nullptr ? std::strtol(v, nullptr, 10) : 0L;
  }();
  return ms;
}

std::mutex one_at_a_time;

void wait_if_file(int fd) {
  struct stat st {};
  if (delay_ms() > 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::lock_guard<std::mutex> lock(one_at_a_time);
    timespec t{delay_ms() / 1000, (delay_ms() % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
  }
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static const auto real = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "read"));
  wait_if_file(fd);
  return real(fd, buf, n);
}

extern "C" ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread"));
  wait_if_file(fd);
  return real(fd, buf, n, offset);
}

extern "C" ssize_t pread64(int fd, void* buf, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread64"));
  wait_if_file(fd);
  return real(fd, buf, n, offset);
}
