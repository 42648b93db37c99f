/*
 * Takes the process's memory high-water mark from the kernel's status text and settles at compile
 * time whether that figure is usable.
 */
#include "testing/peak_memory.h"

#include <fstream>
#include <string>

namespace qth::testing {

long peak_memory_kb() {
  std::ifstream status("/proc/self/status");
  // stol skips the blanks after the colon and stops at the unit: "VmHWM:  5120 kB" gives 5120.
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

bool peak_memory_is_meaningful() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

}  // namespace qth::testing
