// Process entry of the check program. On Windows the C runtime's wide
// arguments (wmain), which no ANSI conversion has touched.
#include "run_check.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    static ProgramArguments arguments;
    read_wide_arguments(argc, argv, arguments);
    return run_check_read(arguments);
}
#else
int main(int argc, char** argv)
{
    return run_check(argc, argv);
}
#endif
