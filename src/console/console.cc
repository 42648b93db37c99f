/*
 * Turns whole keys from next_key() into single bytes queued in pending_, which kbhit(), getch()
 * and getche() share, and formats printf text for cputs().
 */
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace qth {

void Console::cprintf(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the untruncated length, so it is capped: text beyond 511 bytes is cut.
  cputs(std::string_view(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1)));
}

bool Console::kbhit() {
  if (!pending_.empty()) return true;
  Key k;
  if (!next_key(k, false)) return false;
  pending_.push_back(k.first);
  // An extended key queues two bytes: F1 gives 0, then 59.
  if (k.first == 0) pending_.push_back(k.scan);
  return true;
}

std::uint8_t Console::getch() {
  if (pending_.empty()) {
    Key k;
    next_key(k, true);
    pending_.push_back(k.first);
    if (k.first == 0) pending_.push_back(k.scan);
  }
  std::uint8_t b = pending_.front();
  pending_.pop_front();
  return b;
}

std::uint8_t Console::getche() {
  std::uint8_t b = getch();
  if (b == '\r')
    screen_.gotoxy(1, screen_.wherey());
  else if (b == 8)
    screen_.gotoxy(screen_.wherex() - 1, screen_.wherey());
  else if (b != 0)
    screen_.put_glyph(b);
  return b;
}

}  // namespace qth
