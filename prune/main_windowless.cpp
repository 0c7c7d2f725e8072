// Process entry of the windowless prune program: the same run, silent.
#include "run_prune.h"

int main(int argc, char** argv)
{
    return run_prune(argc, argv, prune_windowless);
}
