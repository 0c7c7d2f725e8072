// Process entry of the prune program. On
// Windows the C runtime's wide arguments (wmain), which no ANSI conversion
// has touched.
#include "run_prune.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    static ProgramArguments arguments;
    read_wide_arguments(argc, argv, arguments);
    return run_prune_read(arguments, prune_console);
}
#else
int main(int argc, char** argv)
{
    return run_prune(argc, argv, prune_console);
}
#endif
