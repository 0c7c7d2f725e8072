// Process entry: arguments and environment are not consulted.
#include "run_archive.h"

int main()
{
    return run_archive();
}
