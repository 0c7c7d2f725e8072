// Process entry of the prune program.
#include "run_prune.h"

int main(int argc, char** argv)
{
    return run_prune(argc, argv, prune_console);
}
