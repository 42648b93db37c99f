// What the key fuzz targets check of every key they get.
#pragma once

#include "console/key_decoder.h"
#include "testing/fuzz_support.h"

namespace qth::fuzz {

// Every key the program can get: an ordinary byte, or 0 and a scan code.
// LF and DEL never arrive as themselves (they are Return and Backspace).
inline void check_key(const PcKey& k) {
  if (k.first != 0) {
    require(k.scan == 0, "ordinary key with a scan code");
    require(k.first != '\n' && k.first != 0x7F, "LF or DEL delivered as a key");
  } else {
    require((k.scan >= 1 && k.scan <= 166) || k.scan == kUnknownScan,
            "extended key without a PC scan code");
  }
}

}  // namespace qth::fuzz
