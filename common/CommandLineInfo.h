#pragma once
// --help and --version of every program, answered on standard output with
// status 0 before any window, display, database or network is touched: a
// user (or a packaging check) asks a window program what it is on a text
// console too.

class QCommandLineParser;
class QCoreApplication;

namespace cli {

// The release these programs belong to (the project's version).
const char *version();

// When the command line asks for --help (or -h) or --version, prints the
// usage text or "name version" and returns true: main() then returns 0.
// usage is the whole help text, first line "Uso: ...".
bool answersInfo(int argc, char **argv, const char *name, const char *usage);

// For programs that read their options with Qt's parser: adds --help and
// --version, reads the command line and answers them, and bad options, in
// Portuguese (Qt's own texts are English). Ends the program after an answer
// (status 0) or a bad option (status 1).
void processa(QCommandLineParser &parser, const QCoreApplication &app);

}  // namespace cli
