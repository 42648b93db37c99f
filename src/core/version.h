// The release: version, date and copyright, as the sign-off, --version and
// the manual page show them.
#pragma once

namespace qth {

#ifndef QTH_VERSION
#define QTH_VERSION "0"
#endif
inline constexpr const char* kVersion = QTH_VERSION;
inline constexpr const char* kReleaseDate = "22.12.2026";
inline constexpr const char* kCopyright = "Copyright (c) 2026 Die qthcalc-Entwickler";

}  // namespace qth
