#pragma once

// The peak resident size of this process, for the tests that hold a
// command's memory flat over a big input.

namespace qth::testing {

// VmHWM from /proc/self/status in kB, or -1 where it cannot be read.
long peak_memory_kb();

// False in a build with AddressSanitizer: its shadow memory and the
// quarantine of freed blocks make the peak grow with every allocation,
// so a limit on the growth says nothing there.
bool peak_memory_is_meaningful();

}  // namespace qth::testing
