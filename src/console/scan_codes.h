// The PC's scan codes of the extended keys (a key read gives 0, then the
// code). The keys that terminals send as sequences have one table, alone and
// with Shift, Ctrl and Alt; the names the program reacts to are taken from it.
#pragma once

#include <array>
#include <cstdint>

namespace qth {

// The rows of the table.
enum SequenceKey : int {
  kKeyUp,
  kKeyDown,
  kKeyRight,
  kKeyLeft,
  kKeyHome,
  kKeyEnd,
  kKeyPgUp,
  kKeyPgDn,
  kKeyIns,
  kKeyDel,
  kKeyF1,
  kKeyF2,
  kKeyF3,
  kKeyF4,
  kKeyF5,
  kKeyF6,
  kKeyF7,
  kKeyF8,
  kKeyF9,
  kKeyF10,
  kKeyF11,
  kKeyF12,
  kSequenceKeyCount
};

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Shift with an arrow or an editing key gives the plain key on the PC.
// clang-format off
inline constexpr std::array<ScanCodes, kSequenceKeyCount> kScanCodes = {{
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {77, 77, 116, 157},   // Right
    {75, 75, 115, 155},   // Left
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PgUp
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Insert
    {83, 83, 147, 163},   // Delete
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
}};
// clang-format on

// The extended keys the program reacts to.
enum Scan : std::uint8_t {
  kF1 = kScanCodes[kKeyF1].plain,
  kF2 = kScanCodes[kKeyF2].plain,
  kF3 = kScanCodes[kKeyF3].plain,
  kF4 = kScanCodes[kKeyF4].plain,
  kF5 = kScanCodes[kKeyF5].plain,
  kF6 = kScanCodes[kKeyF6].plain,
  kF7 = kScanCodes[kKeyF7].plain,
  kUp = kScanCodes[kKeyUp].plain,
  kDown = kScanCodes[kKeyDown].plain,
  kLeft = kScanCodes[kKeyLeft].plain,
  kRight = kScanCodes[kKeyRight].plain,
  kPgUp = kScanCodes[kKeyPgUp].plain,
  kPgDn = kScanCodes[kKeyPgDn].plain,
  kCtrlLeft = kScanCodes[kKeyLeft].ctrl,
  kCtrlRight = kScanCodes[kKeyRight].ctrl,
  kCtrlUp = kScanCodes[kKeyUp].ctrl,
  kCtrlDown = kScanCodes[kKeyDown].ctrl,
  kAltUp = kScanCodes[kKeyUp].alt,
  kAltDown = kScanCodes[kKeyDown].alt,
};

}  // namespace qth
