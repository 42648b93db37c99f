// Where the full screen puts its fields (columns 1-80, rows 1-25): the entry
// fields, the result rows, the message, the circumference display and the
// station panel. The routines that draw, edit and move the cursor all place
// by these.
#pragma once

namespace qth::tui {

// The entry fields. Each station has a row with its locator and its decimal
// coordinates, and below it the row of its deg-min-sec coordinates.
inline constexpr int kOwnRow = 11, kForeignRow = 14;
inline constexpr int kOwnDmsRow = kOwnRow + 1, kForeignDmsRow = kForeignRow + 1;
// The six locator characters start here.
inline constexpr int kLocatorColumn = 22;
inline constexpr int kLocatorLength = 6;
// The first digit of the longitude and of the latitude, on both rows
// ("013.12345" and "013°52'22''", "51.12345" and "51°52'22''"), and the
// hemisphere letter that ends each field.
inline constexpr int kLongitudeColumn = 43, kLongitudeHemisphere = 54;
inline constexpr int kLatitudeColumn = 58, kLatitudeHemisphere = 68;

// The result rows: the distance and the two beam headings, their figures
// from kFigureColumn on (the rows are blanked from kResultColumn), and the
// long path to the end of the screen row.
inline constexpr int kDistanceRow = 22, kOwnHeadingRow = 23, kForeignHeadingRow = 24;
inline constexpr int kResultColumn = 22, kFigureColumn = 23;
inline constexpr int kLongPathRow = 25, kLongPathColumn = 12, kLongPathWidth = 68;

// The messages (wrong input, equal locators, ...), over the end of the
// foreign heading's row.
inline constexpr int kMessageColumn = 40, kMessageRow = 24;

// The earth circumference in the key legend.
inline constexpr int kCircumferenceColumn = 48, kCircumferenceRow = 5;

// The station panel: the search title in the separator row, the message
// line, the bottom border (with the column labels), and the channel box's
// text row and bottom border below it.
inline constexpr int kPanelTitleRow = 16, kPanelLineRow = 17, kPanelBorderRow = 18;
inline constexpr int kChannelRow = 19, kChannelBorderRow = 20;
inline constexpr int kPanelColumn = 5, kChannelColumn = 8;

}  // namespace qth::tui
