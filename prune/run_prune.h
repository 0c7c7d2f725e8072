// The prune program: the archives of the user who runs it, all but the
// newest of each folder, removed by an explicit rule.
#ifndef PRUNE_RUN_PRUNE_H
#define PRUNE_RUN_PRUNE_H

#include "common/front_end.h"

enum PruneOutput { prune_console, prune_windowless };

// Reads the options, plans the product folder as the tool does, prunes it
// and answers a PruneStatus. The windowless program writes nothing.
// `argv` as bytes (the host's command line); read_arguments gives their
// forms.
int run_prune(int argc, const char* const* argv, PruneOutput output);
// The same over arguments already read (Windows: the wide command line).
int run_prune_read(const ProgramArguments& arguments, PruneOutput output);

#endif
