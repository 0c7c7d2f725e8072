#include "one_prune_at_a_time.h"

#include <cstring>

#include "common/exact_conversion.h"

std::uint32_t other_prune_wait_seconds = 60;

// "Local\": the session's own namespace, which needs no privilege, and
// where no other user's session can make an object of the same name first.
// A user name holds no backslash, which a mutex name may not.
static const char turn_prefix[] = "Local\\archive-user-db-prune ";

PruneTurn take_prune_turn(const PathBuffer& user_name, TurnHeld& turn, DWORD& error)
{
    turn.mutex = nullptr;
    turn.held = false;
    error = 0;
    WCHAR name[sizeof turn_prefix + path_buffer_size];
    std::size_t length = 0;
    for (; turn_prefix[length] != '\0'; length++)
        name[length] = static_cast<WCHAR>(turn_prefix[length]);
    if (!to_wide_exactly(user_name.text, name + length,
                         static_cast<int>(sizeof name / sizeof name[0] - length))) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return turn_unavailable;
    }
    turn.mutex = CreateMutexW(nullptr, FALSE, name);
    if (turn.mutex == nullptr) {
        error = GetLastError();
        return turn_unavailable;
    }
    // An abandoned mutex (its prune was killed) is this prune's all the
    // same: what the other left half done, the listings see.
    switch (WaitForSingleObject(turn.mutex, other_prune_wait_seconds * 1000)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        turn.held = true;
        return turn_taken;
    case WAIT_TIMEOUT:
        return turn_not_come;
    default:
        error = GetLastError();
        return turn_unavailable;
    }
}

void end_prune_turn(TurnHeld& turn)
{
    if (turn.held)
        ReleaseMutex(turn.mutex);
    if (turn.mutex != nullptr)
        CloseHandle(turn.mutex);
    turn.mutex = nullptr;
    turn.held = false;
}
