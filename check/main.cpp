// Process entry of the check program.
#include "run_check.h"

int main(int argc, char** argv)
{
    return run_check(argc, argv);
}
