// Outside text (a file name, a terminal type) made safe for a message.
#pragma once

#include <string>
#include <string_view>

namespace qth {

// The text with every control byte, DEL and byte above 0x7F escaped (\e for
// ESC, \xNN for the others, \\ for a backslash), so that nothing in it can
// act on the terminal it is shown on.
std::string escape_controls(std::string_view text);

// The same for UTF-8 text: its well-formed characters are kept, but for
// the controls (C0, DEL and C1, U+0080 to U+009F), which are escaped like
// every byte that starts no well-formed sequence.
std::string escape_controls_utf8(std::string_view utf8);

}  // namespace qth
