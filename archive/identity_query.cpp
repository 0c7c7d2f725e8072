#include "identity_query.h"

#include <cstring>

#include "../platform/platform.h"
#include "common/exact_conversion.h"
#include "common/name_order.h"

typedef BOOL(WINAPI* NarrowQuery)(char* buffer, DWORD* size);
typedef BOOL(WINAPI* WideQuery)(WCHAR* buffer, DWORD* size);

// An empty or unterminated answer counts as none: an empty component would
// point the paths at another folder (the drive root, or the profiles
// directory itself).
static bool answer_is_usable(BOOL succeeded, const PathBuffer& answer, DWORD room)
{
    if (!succeeded)
        return false;
    if (answer.text[0] == '\0')
        return false;
    return std::memchr(answer.text, '\0', room) != nullptr;
}

// The ANSI calls replace a character the code page lacks with a look-alike
// (U+FF0F with "/", "Ω" with "O"), which names another file. The wide answer,
// converted with no look-alike and no default character, must give the same
// bytes.
static bool wide_answer_agrees(WideQuery query, const PathBuffer& answer)
{
    WCHAR wide[path_buffer_size];
    DWORD size = path_buffer_size;
    std::memset(wide, 0, sizeof wide);
    if (!query(wide, &size))
        return false;
    wide[path_buffer_size - 1] = 0;

    PathBuffer converted;
    clear_path_buffer(converted);
    if (convert_exactly(CP_ACP, wide, -1, converted.text,
                        static_cast<int>(sizeof converted.text)) <= 0)
        return false;
    return names_are_equal(converted.text, answer.text);
}

// The buffer's room is 127, one less than its size.
static IdentityOutcome query_identity(NarrowQuery narrow, WideQuery wide, PathBuffer& answer)
{
    const DWORD room = sizeof answer.text - 1;
    DWORD size = room;
    clear_path_buffer(answer);
    BOOL succeeded = narrow(answer.text, &size);
    if (!answer_is_usable(succeeded, answer, room)) {
        clear_path_buffer(answer);
        return identity_unavailable;
    }
    // Kept, so that a report can show what the ANSI call answered.
    if (!wide_answer_agrees(wide, answer))
        return identity_inexact;
    return identity_exact;
}

IdentityOutcome query_profiles_directory(PathBuffer& answer)
{
    return query_identity(GetProfilesDirectoryA, GetProfilesDirectoryW, answer);
}

IdentityOutcome query_user_name(PathBuffer& answer)
{
    return query_identity(GetUserNameA, GetUserNameW, answer);
}
