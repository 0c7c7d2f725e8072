// The stand-in's ANSI code page, apart from the conversions, so that a test
// can link another.
#include "posix_platform.h"

DWORD GetACP()
{
    return 28591; // ISO 8859-1: every byte is the character of that value
}
