#pragma once
// --help and --version of every program, answered on standard output with
// status 0 before any window, display, database or network is touched: a
// user (or a packaging check) asks a window program what it is on a text
// console too.

namespace cli {

// The release these programs belong to (the project's version).
const char *version();

// When the command line asks for --help (or -h) or --version, prints the
// usage text or "name version" and returns true: main() then returns 0.
// usage is the whole help text, first line "Uso: ...".
bool answersInfo(int argc, char **argv, const char *name, const char *usage);

}  // namespace cli
