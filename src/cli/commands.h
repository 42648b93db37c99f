// The commands of the command line, each returning the exit status.
#pragma once

#include <string>

#include "cli/context.h"
#include "cli/output.h"
#include "core/read_file.h"

namespace qth::cli {

// Why a file cannot be read, in German, as it follows "FILE: " in a
// message: "nicht vorhanden", "ist keine reguläre Datei",
// "keine Leseberechtigung" or "Lesefehler: " and the system's reason.
std::string fault_text(const FileStatus& status);

int distance(Context& ctx);  // qthcalc POS [POS]
int pairs(Context& ctx);     // --pairs
int stations(Context& ctx);  // --near, --find
int check(Context& ctx);     // --check
int import(Context& ctx);    // --import

}  // namespace qth::cli
