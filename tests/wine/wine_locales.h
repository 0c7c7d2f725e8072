// Locales that give Wine's processes the ANSI code pages of East Asian
// Windows. Wine takes each process's ANSI code page from that process's
// locale, so one prefix serves them all.
#ifndef TESTS_WINE_WINE_LOCALES_H
#define TESTS_WINE_WINE_LOCALES_H

#include "wine_case.h"

// Makes ja_JP.UTF-8 (932), ko_KR.UTF-8 (949), zh_TW.UTF-8 (950) and
// zh_CN.UTF-8 (936) in `folder`. Wine takes the ANSI code page from the
// locale's name and the encoding of the names on disk from its definitions,
// which must be there: one locale of the C definitions in UTF-8 serves under
// every name, at a seventh of the cost of making the four. Its path holds a
// slash: localedef puts a bare name into the system's locale archive.
inline Outcome make_code_page_locales(const std::string& folder)
{
    std::string script = "cd \"$0\" && localedef -i C -f UTF-8 ./c-definitions";
    for (const char* locale : {"ja_JP", "ko_KR", "zh_TW", "zh_CN"})
        script += std::string(" && ln -s c-definitions ") + locale + ".UTF-8";
    return spawn({"/bin/sh", "-c", script, folder}, "root");
}

// The programs started while it lasts run with `locale`, one of `folder`'s
// or C.UTF-8 (code page 1252), the suites' own otherwise.
struct CodePageLocale {
    CodePageLocale(const std::string& folder, const std::string& locale)
    {
        setenv("LOCPATH", folder.c_str(), 1);
        setenv("LC_ALL", locale.c_str(), 1);
    }
    ~CodePageLocale()
    {
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LOCPATH");
    }
    CodePageLocale(const CodePageLocale&) = delete;
    CodePageLocale& operator=(const CodePageLocale&) = delete;
};

// The case fixture with the locales made once for the suite.
class WineInLocales : public WineEndToEnd {
  protected:
    static void SetUpTestSuite()
    {
        locale_folder = new TempFolder;
        Outcome made = make_code_page_locales(locale_folder->path);
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }

    static void TearDownTestSuite()
    {
        delete locale_folder;
        locale_folder = nullptr;
    }

    inline static TempFolder* locale_folder = nullptr;
};

#endif
