// The commands of the command line, each returning the exit status.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "cli/context.h"
#include "cli/output.h"
#include "core/position.h"
#include "core/read_file.h"

namespace qth::cli {

// Why a file cannot be read, in German, as it follows "FILE: " in a
// message: "nicht vorhanden", "ist keine reguläre Datei",
// "keine Leseberechtigung" or "Lesefehler: " and the system's reason.
std::string fault_text(const FileStatus& status);

// The two positions of "qthcalc [POS1] POS2": without POS1 from the own
// locator of the settings (Context::own_locator_usable). Nothing, with the
// complaint on stderr and the exit status in status, where an operand is
// no position (2, with the usage) or the own locator is unusable (1).
std::optional<std::pair<NamedPosition, NamedPosition>> operand_pair(const Context& ctx,
                                                                    int& status);

int distance(Context& ctx);  // qthcalc POS [POS]
int rotate(Context& ctx);    // --rotate
int pairs(Context& ctx);     // --pairs
int convert(Context& ctx);   // --convert
int stations(Context& ctx);  // --near, --find
int check(Context& ctx);     // --check
int import(Context& ctx);    // --import
int edi_logs(Context& ctx);  // --edi

}  // namespace qth::cli
