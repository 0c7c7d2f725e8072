// The user's UI language from the locale of messages, as Wine (8.0) takes
// it, and the preferred ones as gettext reads them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "posix_platform.h"

struct LocaleLanguage {
    const char* code; // ISO 639-1, as a locale's name begins
    WORD primary;     // Windows' primary language
};

// Windows' numbers of the languages Windows ships in; more would tell no
// program anything new, as a language without a table gets English.
static const LocaleLanguage known_languages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13},
    {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A},
    {"sk", 0x1B}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"sl", 0x24},
    {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27},
};

struct LocaleCountry {
    const char* code; // language and country, as a locale's name begins
    WORD language;    // Windows' number of the two
};

// The countries whose form of a language Windows numbers apart from the
// language's main one (SUBLANG_DEFAULT): German in Switzerland is 0x0807,
// not German's 0x0407, and a program without a table for it falls back to
// German's.
static const LocaleCountry known_countries[] = {
    {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"de_LI", 0x1407}, {"de_LU", 0x1007}, {"en_AU", 0x0C09},
    {"en_CA", 0x1009}, {"en_GB", 0x0809}, {"en_IE", 0x1809}, {"en_NZ", 0x1409}, {"es_MX", 0x080A},
    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"it_CH", 0x0810}, {"nl_BE", 0x0813},
    {"pt_PT", 0x0816}, {"sv_FI", 0x081D}, {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
};

static const char* messages_locale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "C";
}

// The language of the locale named by `locale`'s first `length` bytes.
static WORD language_of(const char* locale, std::size_t length)
{
    const std::size_t country_length = std::min(length, std::strcspn(locale, ".@"));
    for (const LocaleCountry& country : known_countries) {
        if (country_length == 5 && std::strncmp(locale, country.code, 5) == 0)
            return country.language;
    }
    const std::size_t language_length = std::min(length, std::strcspn(locale, "_.@"));
    if ((language_length == 1 && locale[0] == 'C') ||
        (language_length == 5 && std::strncmp(locale, "POSIX", 5) == 0))
        return MAKELANGID(0x09, SUBLANG_DEFAULT);
    // Chinese without a country is Simplified, China's, to Wine 8.0 (a
    // locale "zh.UTF-8" gets the zh-CN table), where SUBLANG_DEFAULT would be
    // Taiwan's.
    if (country_length == 2 && std::strncmp(locale, "zh", 2) == 0)
        return 0x0804;
    for (const LocaleLanguage& language : known_languages) {
        if (language_length == 2 && std::strncmp(locale, language.code, 2) == 0)
            return MAKELANGID(language.primary, SUBLANG_DEFAULT);
    }
    return 0x1000;
}

WORD GetUserDefaultUILanguage()
{
    const char* locale = messages_locale();
    return language_of(locale, std::strlen(locale));
}

static bool is_c_locale(const char* locale)
{
    const std::size_t length = std::strcspn(locale, "_.@");
    return (length == 1 && locale[0] == 'C') ||
           (length == 5 && std::strncmp(locale, "POSIX", 5) == 0);
}

// Room for the list: more languages than the stand-in knows.
constexpr std::size_t preferred_room = 64;

BOOL GetUserPreferredUILanguages(DWORD flags, ULONG* count, WCHAR* buffer, ULONG* size)
{
    if (flags != MUI_LANGUAGE_ID || count == nullptr || size == nullptr ||
        (buffer == nullptr && *size != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WORD languages[preferred_room];
    std::size_t found = 0;
    const char* locale = messages_locale();
    const char* list = std::getenv("LANGUAGE");
    if (!is_c_locale(locale) && list != nullptr) {
        for (const char* entry = list; *entry != '\0' && found < preferred_room;) {
            const std::size_t length = std::strcspn(entry, ":");
            const WORD language = length != 0 ? language_of(entry, length) : 0x1000;
            if (language != 0x1000 &&
                std::find(languages, languages + found, language) == languages + found)
                languages[found++] = language;
            entry += length + (entry[length] == ':' ? 1 : 0);
        }
    }
    if (found == 0)
        languages[found++] = language_of(locale, std::strlen(locale));
    const ULONG needed = static_cast<ULONG>(found * 5 + 1);
    *count = static_cast<ULONG>(found);
    if (buffer == nullptr) {
        *size = needed;
        return TRUE;
    }
    if (*size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < found; i++) {
        for (int digit = 0; digit < 4; digit++)
            buffer[i * 5 + static_cast<std::size_t>(digit)] =
                static_cast<WCHAR>(digits[(languages[i] >> (12 - 4 * digit)) & 0xF]);
        buffer[i * 5 + 4] = 0;
    }
    buffer[found * 5] = 0;
    *size = needed;
    return TRUE;
}
