// The program's own resources as Windows finds them, over the .res file the
// resource compiler wrote for the Windows programs: one entry after another,
// each a header (sizes, type, name, language) and its data, every part
// aligned to four bytes.
#include "posix_platform.h"

static DWORD read_dword(std::size_t at)
{
    const unsigned char* bytes = archive_resources + at;
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
           static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
}

static WORD read_word(std::size_t at)
{
    const unsigned char* bytes = archive_resources + at;
    return static_cast<WORD>(static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1])
                                                                   << 8);
}

static std::size_t aligned(std::size_t at)
{
    return (at + 3) & ~static_cast<std::size_t>(3);
}

// A type or name of the header at `at`: a number (0xFFFF, then the number)
// or a string, which no lookup here asks for. `at` moves past it.
static bool read_number(std::size_t end, std::size_t& at, WORD& number, bool& is_number)
{
    if (at + 4 > end)
        return false;
    is_number = read_word(at) == 0xFFFF;
    if (is_number) {
        number = read_word(at + 2);
        at += 4;
        return true;
    }
    while (at + 2 <= end && read_word(at) != 0)
        at += 2;
    at += 2;
    return at <= end;
}

// The header of the entry at `at`: its data's size, its type, name and
// language, and where the next entry begins. False when the header does
// not hold together.
struct ResourceEntry {
    DWORD data_size;
    WORD type;
    WORD name;
    bool type_is_number;
    bool name_is_number;
    WORD language;
    std::size_t next;
};

static bool read_entry(std::size_t at, ResourceEntry& entry)
{
    entry.data_size = read_dword(at);
    const DWORD header_size = read_dword(at + 4);
    const std::size_t header_end = at + header_size;
    const std::size_t data_end = header_end + entry.data_size;
    if (header_size < 24 || data_end > archive_resources_size || data_end < header_end)
        return false;
    std::size_t field = at + 8;
    if (!read_number(header_end, field, entry.type, entry.type_is_number) ||
        !read_number(header_end, field, entry.name, entry.name_is_number))
        return false;
    field = aligned(field);
    if (field + 16 > header_end)
        return false;
    entry.language = read_word(field + 6);
    entry.next = aligned(data_end);
    return true;
}

// The offset of the entry of type `type`, name `name` and language
// `language`, or the error of Windows' lookup.
static DWORD find_entry(WORD type, WORD name, WORD language, std::size_t& found)
{
    DWORD error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    std::size_t at = 0;
    while (at + 8 <= archive_resources_size) {
        ResourceEntry entry = {};
        if (!read_entry(at, entry))
            return ERROR_RESOURCE_DATA_NOT_FOUND;
        if (entry.type_is_number && entry.type == type && entry.data_size != 0) {
            if (error == ERROR_RESOURCE_TYPE_NOT_FOUND)
                error = ERROR_RESOURCE_NAME_NOT_FOUND;
            if (entry.name_is_number && entry.name == name) {
                error = ERROR_RESOURCE_LANG_NOT_FOUND;
                if (entry.language == language) {
                    found = at;
                    return 0;
                }
            }
        }
        at = entry.next;
    }
    return error;
}

static bool is_number(const WCHAR* resource)
{
    return (reinterpret_cast<std::uintptr_t>(resource) >> 16) == 0;
}

static WORD number_of(const WCHAR* resource)
{
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(resource));
}

// A found resource is its entry's offset in the file, plus one, so that
// offset 0 is no null handle.
// cppcheck-suppress constParameter ; Windows' own signature
HRSRC FindResourceExW(HMODULE module, const WCHAR* type, const WCHAR* name, WORD language)
{
    if (module != nullptr || !is_number(type) || !is_number(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::size_t entry = 0;
    const DWORD error = find_entry(number_of(type), number_of(name), language, entry);
    if (error != 0) {
        SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(entry + 1);
}

static std::size_t entry_of(HRSRC found)
{
    return reinterpret_cast<std::uintptr_t>(found) - 1;
}

HGLOBAL LoadResource(HMODULE, HRSRC found)
{
    if (found == nullptr)
        return nullptr;
    return archive_resources + entry_of(found) + read_dword(entry_of(found) + 4);
}

const void* LockResource(HGLOBAL loaded)
{
    return loaded;
}

DWORD SizeofResource(HMODULE, HRSRC found)
{
    return found != nullptr ? read_dword(entry_of(found)) : 0;
}

BOOL EnumResourceLanguagesExW(HMODULE module, const WCHAR* type, const WCHAR* name,
                              ENUMRESLANGPROCW each, LONG_PTR parameter, DWORD flags, WORD)
{
    if (module != nullptr || !is_number(type) || !is_number(name) || each == nullptr ||
        flags != RESOURCE_ENUM_LN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool any = false;
    std::size_t at = 0;
    while (at + 8 <= archive_resources_size) {
        ResourceEntry entry = {};
        if (!read_entry(at, entry)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return FALSE;
        }
        if (entry.type_is_number && entry.name_is_number && entry.data_size != 0 &&
            entry.type == number_of(type) && entry.name == number_of(name)) {
            any = true;
            if (!each(module, type, name, entry.language, parameter)) {
                SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
                return FALSE;
            }
        }
        at = entry.next;
    }
    if (!any) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
