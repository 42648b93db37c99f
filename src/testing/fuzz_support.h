// Helpers shared by the fuzz targets: invariant checks, temporary program
// directories and whole-file writes.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qth::fuzz {

// Stops the run with a message when an invariant does not hold.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// A fresh directory under $TMPDIR (or /tmp), removed when the process exits.
inline std::string make_temp_dir(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
  require(::mkdtemp(path.data()) != nullptr, "no temp directory");
  // Never destroyed, so that the clean-up at exit can still read it.
  static std::vector<std::string>& dirs = *new std::vector<std::string>;
  if (dirs.empty())
    std::atexit([] {
      std::error_code ec;
      for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    });
  dirs.push_back(path);
  return path;
}

// Replaces the file at path by exactly these bytes.
inline void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr, "cannot write a file");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace qth::fuzz
