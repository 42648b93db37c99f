// A preload library for journeys: every read() from a regular file first
// sleeps QTH_SLOW_READ_MS milliseconds, as on a slow network file system.
// Terminal and pipe reads are left alone.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);

long delay_ms() {
  static const long ms = [] {
    const char* v = std::getenv("QTH_SLOW_READ_MS");
    return v != nullptr ? std::strtol(v, nullptr, 10) : 0L;
  }();
  return ms;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static const auto real = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "read"));
  struct stat st {};
  if (delay_ms() > 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    timespec t{delay_ms() / 1000, (delay_ms() % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
  }
  return real(fd, buf, n);
}
