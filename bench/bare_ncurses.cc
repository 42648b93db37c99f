// The yardstick for start-up time: ncurses started and stopped, nothing else.
#include <curses.h>

int main() {
  initscr();
  refresh();
  endwin();
  return 0;
}
