// The compositions and the identity answers with strings of any length,
// against the exact expected string or a cleared, refused buffer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive_paths.h"
#include "common/archive_name.h"
#include "archive/identity_query.h"
#include "platform/platform.h"

#include "tests/path_buffer_checks.h"

namespace {

// What the identity queries answer this round.
std::string narrow_answer;
std::u16string wide_answer;
bool narrow_fails;

BOOL answer_narrow(char* buffer, DWORD* size)
{
    if (narrow_fails)
        return FALSE;
    if (narrow_answer.size() + 1 > *size) {
        *size = static_cast<DWORD>(narrow_answer.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, narrow_answer.c_str(), narrow_answer.size() + 1);
    *size = static_cast<DWORD>(narrow_answer.size() + 1);
    return TRUE;
}

BOOL answer_wide(WCHAR* buffer, DWORD* size)
{
    if (narrow_fails || wide_answer.size() + 1 > *size)
        return FALSE;
    std::memcpy(buffer, wide_answer.c_str(), (wide_answer.size() + 1) * sizeof(WCHAR));
    *size = static_cast<DWORD>(wide_answer.size() + 1);
    return TRUE;
}

// Reads a string of NUL-free bytes: a length byte, then that many bytes.
std::string take_string(const std::uint8_t*& data, std::size_t& size)
{
    if (size == 0)
        return "";
    std::size_t length = data[0];
    data++;
    size--;
    std::string text;
    while (text.size() < length && size > 0) {
        char byte = static_cast<char>(*data++);
        size--;
        text += byte == '\0' ? 'n' : byte;
    }
    return text;
}

std::uint16_t take_number(const std::uint8_t*& data, std::size_t& size)
{
    std::uint16_t number = 0;
    for (int i = 0; i < 2 && size > 0; i++, size--)
        number = static_cast<std::uint16_t>(number << 8 | *data++);
    return number;
}

// The buffer holds `expected` and zeros after it, or is cleared and refused.
void expect_composed(bool fits, const PathBuffer& result, const std::string& expected)
{
    if (fits != (expected.size() <= 127))
        __builtin_trap();
    if (!fits) {
        if (!is_cleared(result))
            __builtin_trap();
        return;
    }
    if (std::memcmp(result.text, expected.c_str(), expected.size() + 1) != 0)
        __builtin_trap();
    for (std::size_t i = expected.size(); i < sizeof result.text; i++) {
        if (result.text[i] != '\0')
            __builtin_trap();
    }
}

bool held(PathBuffer& buffer, const std::string& text)
{
    const bool fits = copy_into_path_buffer(buffer, text.c_str());
    expect_composed(fits, buffer, text);
    return fits;
}

void fuzz_identity(const std::uint8_t*& data, std::size_t& size)
{
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    narrow_answer = take_string(data, size);
    narrow_fails = (mode & 7) == 7;
    wide_answer.clear();
    for (char byte : narrow_answer)
        wide_answer += static_cast<WCHAR>(static_cast<unsigned char>(byte));
    const bool look_alike = (mode & 8) != 0 && !wide_answer.empty();
    if (look_alike)
        wide_answer[0] = static_cast<WCHAR>(0x3A9); // the ANSI answer is a look-alike of it

    PathBuffer answer;
    std::memset(answer.text, 'x', sizeof answer.text);
    IdentityOutcome outcome = query_user_name(answer);
    IdentityOutcome expected = identity_exact;
    if (narrow_fails || narrow_answer.empty() || narrow_answer.size() > 126)
        expected = identity_unavailable;
    else if (look_alike)
        expected = identity_inexact;
    if (outcome != expected)
        __builtin_trap();
    if (expected == identity_unavailable && !is_cleared(answer))
        __builtin_trap();
    if (expected != identity_unavailable)
        expect_composed(true, answer, narrow_answer);
}

} // namespace

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    return answer_narrow(buffer, size);
}

BOOL GetUserNameW(WCHAR* buffer, DWORD* size)
{
    return answer_wide(buffer, size);
}

BOOL GetProfilesDirectoryA(char* buffer, DWORD* size)
{
    return answer_narrow(buffer, size);
}

BOOL GetProfilesDirectoryW(WCHAR* buffer, DWORD* size)
{
    return answer_wide(buffer, size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_identity(data, size);

    const std::string profiles_text = take_string(data, size);
    const std::string user_text = take_string(data, size);
    const std::string subfolder_text = take_string(data, size);
    LocalStamp stamp;
    stamp.year = take_number(data, size);
    stamp.month = take_number(data, size);
    stamp.day = take_number(data, size);
    stamp.hour = take_number(data, size);
    stamp.minute = take_number(data, size);

    PathBuffer profiles;
    PathBuffer user;
    PathBuffer subfolder;
    if (!held(profiles, profiles_text) || !held(user, user_text) ||
        !held(subfolder, subfolder_text))
        return 0;

    const std::string product_text =
        profiles_text + "\\" + user_text + "\\Application Data\\Orvel\\Tessaquorin";
    PathBuffer product;
    std::memset(product.text, 'x', sizeof product.text);
    if (!compose_product_folder(profiles, user, product)) {
        expect_composed(false, product, product_text);
        return 0;
    }
    expect_composed(true, product, product_text);

    PathBuffer pattern;
    std::memset(pattern.text, 'x', sizeof pattern.text);
    expect_composed(compose_search_pattern(product, pattern), pattern, product_text + "\\*");

    PathBuffer database;
    std::memset(database.text, 'x', sizeof database.text);
    const std::string database_text = product_text + "\\" + subfolder_text + "\\user.mdb";
    bool database_fits = compose_database_path(product, subfolder, database);
    expect_composed(database_fits, database, database_text);

    PathBuffer data_folder;
    std::memset(data_folder.text, 'x', sizeof data_folder.text);
    const std::string data_folder_text =
        subfolder_text.empty() ? product_text : product_text + "\\" + subfolder_text;
    const bool data_folder_fits = compose_data_folder(product, subfolder, data_folder);
    expect_composed(data_folder_fits, data_folder, data_folder_text);
    if (database_fits && !data_folder_fits)
        __builtin_trap();

    // Any database path the buffer can hold, not only those of the template.
    PathBuffer any_path;
    const std::string any_text = take_string(data, size);
    if (!held(any_path, any_text))
        return 0;
    char stamp_text[64];
    std::snprintf(stamp_text, sizeof stamp_text, "_%04u%02u%02u_%02u%02u.mdb", stamp.year,
                  stamp.month, stamp.day, stamp.hour, stamp.minute);
    PathBuffer archive;
    std::memset(archive.text, 'x', sizeof archive.text);
    const bool archive_fits = compose_archive_path(any_path, stamp, archive);
    if (any_text.size() < 4 || !is_calendar_stamp(stamp)) {
        if (archive_fits || !is_cleared(archive))
            __builtin_trap();
        return 0;
    }
    expect_composed(archive_fits, archive, any_text.substr(0, any_text.size() - 4) + stamp_text);
    return 0;
}
