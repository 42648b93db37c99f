// Outside text (a file name, a terminal type) made safe for a message.
#pragma once

#include <string>
#include <string_view>

namespace qth {

// The text with every control byte, DEL and byte above 0x7F escaped (\e for
// ESC, \xNN for the others, \\ for a backslash), so that nothing in it can
// act on the terminal it is shown on.
std::string escape_controls(std::string_view text);

}  // namespace qth
