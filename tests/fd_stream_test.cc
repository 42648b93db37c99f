#include "cli/fd_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace qth::testing {
namespace {

// Small and big pieces in every order reach the file whole and in order,
// whether they pass through the buffer or go straight out.
TEST(FdBuf, PiecesOfAnySizeArriveInOrder) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected;
  {
    cli::FdBuf buf(fileno(file), cli::FdBuf::Direction::kOut);
    std::ostream out(&buf);
    for (const std::size_t size : {3, 70000, 1, 65536, 65535, 200000, 65537, 2}) {
      std::string piece(size, static_cast<char>('a' + expected.size() % 26));
      piece.back() = '\n';
      out << piece;
      expected += piece;
    }
    out << 'z';
    expected += 'z';
    ASSERT_TRUE(out.flush());
  }
  std::string got(expected.size() + 1, '\0');
  std::rewind(file);
  got.resize(std::fread(got.data(), 1, got.size(), file));
  std::fclose(file);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace qth::testing
