// Text for the fixed-width files: CSV input decoded to Unicode, Unicode
// turned into CP437 bytes without control bytes, and file bytes quoted
// safely in messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qth::importer {

// The input as UTF-8 without a byte order mark. Valid UTF-8 is taken as
// it is; anything else is read line by line, a line of valid UTF-8 as
// UTF-8 and any other as Windows-1252 (Latin-1 with the printable
// characters of 0x80-0x9F; its five unassigned bytes stay C1 controls).
// Line breaks stay where they are, so lines keep their numbers.
struct DecodedInput {
  std::string utf8;
  bool latin1 = false;  // some line was read as Windows-1252
  // The lines read as Windows-1252 in a file whose other lines hold UTF-8
  // text beyond ASCII; empty for a file in one encoding.
  std::vector<std::size_t> mixed_1252_lines;
};
DecodedInput decode_input(std::string_view bytes);

// Valid UTF-8 as CP437 bytes. A character CP437 has becomes its byte; one
// it lacks is transliterated (ł -> l, Š -> S, Œ -> OE, – -> -) or becomes
// '?'. Combining accents are joined to their letter first. Every control
// character, C0 and C1, and every other kind of blank becomes a blank, so
// no byte below 0x20 nor 0x7F is ever produced.
std::string to_cp437(std::string_view utf8);

// CP437 bytes cut or padded with blanks to exactly width bytes.
std::string fit(std::string_view cp437, std::size_t width);

// The CP437 byte of one code point, or the transliteration; nullopt when
// neither exists. Never a control byte.
std::optional<std::string> cp437_of(char32_t c);

// UTF-8 text for a message: controls shown as '?', cut to max characters.
std::string printable(std::string_view utf8, std::size_t max = 40);
// A value quoted for a message: „text“.
std::string quoted(std::string_view utf8);
// CP437 file bytes quoted for a message, every byte as its glyph.
std::string quoted_cp437(std::string_view bytes);

}  // namespace qth::importer
