// The prune program: the archives of the user who runs it, all but the
// newest of each folder, removed by an explicit rule.
#ifndef PRUNE_RUN_PRUNE_H
#define PRUNE_RUN_PRUNE_H

enum PruneOutput { prune_console, prune_windowless };

// Reads the options, plans the product folder as the tool does, prunes it
// and answers a PruneStatus. The windowless program writes nothing.
int run_prune(int argc, const char* const* argv, PruneOutput output);

#endif
