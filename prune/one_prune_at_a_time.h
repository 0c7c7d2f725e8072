// One prune at a time for each user. The Run value and the logon task may
// both start a prune at the same logon, and a script may start one by hand:
// two prunes over the same folders would each fail to remove what the
// other holds (error 32, a sharing violation) and end with status 5. So
// each takes its turn: a named mutex in the session's namespace
// ("Local\archive-user-db-prune <user name>"), which Windows frees when
// its holder ends, however it ends, and which leaves nothing behind. A
// second prune waits for the first, then lists and finds nothing left to
// go.
#ifndef PRUNE_ONE_PRUNE_AT_A_TIME_H
#define PRUNE_ONE_PRUNE_AT_A_TIME_H

#include <cstdint>

#include "common/path_buffer.h"
#include "platform/platform.h"

// How long a prune waits for another one of the same user: a hung first
// prune (a share that stopped answering) must not keep the second waiting
// at every logon for ever. A prune of 10,000 archives takes a few seconds;
// after the wait the second stops, removing nothing, and the next logon
// prunes. Tests shorten it.
extern std::uint32_t other_prune_wait_seconds;

enum PruneTurn {
    turn_taken,       // this prune's turn: no other of the user's runs
    turn_not_come,    // another prune still held it after the wait
    turn_unavailable, // the mutex could not be made or waited on: `error`
};

struct TurnHeld {
    HANDLE mutex;
    bool held;
};

// Waits for the turn of the user `user_name` (the plan's, exact in the ANSI
// code page). A name without an exact wide form gives turn_unavailable.
PruneTurn take_prune_turn(const PathBuffer& user_name, TurnHeld& turn, DWORD& error);

// Ends the turn, so that a waiting prune runs at once.
void end_prune_turn(TurnHeld& turn);

#endif
