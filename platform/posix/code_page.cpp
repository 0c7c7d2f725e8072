// The stand-in's ANSI code page and its console's, apart from the
// conversions, so that a test can link others.
#include <unistd.h>

#include <initializer_list>

#include "posix_platform.h"

DWORD GetACP()
{
    return 28591; // ISO 8859-1: every byte is the character of that value
}

// A process started from a terminal has that terminal, UTF-8, for its
// console, whichever of its streams go elsewhere; one started without any
// has none.
UINT GetConsoleOutputCP()
{
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(descriptor) == 1)
            return CP_UTF8;
    }
    return 0;
}
