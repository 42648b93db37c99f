// System calls that a caught signal may interrupt before they did anything.
#pragma once

#include <cerrno>

namespace qth {

// Calls fn() again for as long as it fails with -1 and errno EINTR; returns
// its first other result (errno as fn left it).
template <class Fn>
auto retry_eintr(Fn&& fn) -> decltype(fn()) {
  for (;;) {
    const auto result = fn();
    if (!(result == -1 && errno == EINTR)) return result;
  }
}

}  // namespace qth
