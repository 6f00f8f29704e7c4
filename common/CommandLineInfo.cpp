#include "CommandLineInfo.h"

#include <cstdio>
#include <cstring>

namespace cli {

const char *version() { return VELARDA_VERSION; }

bool answersInfo(int argc, char **argv, const char *name, const char *usage)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        // Past "--" everything is an operand, even a file called --help.
        if (std::strcmp(a, "--") == 0)
            return false;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            return true;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("%s %s\n", name, version());
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

}  // namespace cli
