// Locales that give Wine's processes the ANSI code pages of East Asian
// Windows. Wine takes each process's ANSI code page from that process's
// locale, so one prefix serves them all.
#ifndef TESTS_WINE_WINE_LOCALES_H
#define TESTS_WINE_WINE_LOCALES_H

#include "wine_case.h"

// Makes ja_JP.UTF-8 (932), ko_KR.UTF-8 (949), zh_TW.UTF-8 (950),
// zh_CN.UTF-8 (936), and de_DE.UTF-8, de_CH.UTF-8, fr_FR.UTF-8, it_IT.UTF-8
// and en_US.UTF-8 (1252), and hi_IN.UTF-8 (65001, UTF-8 itself) in
// `folder`. Wine takes the ANSI code page (LC_CTYPE) and the UI language
// (LC_MESSAGES) from the locales' names, and the encoding of the names on
// disk from their definitions, which must be there: one locale of the C
// definitions in UTF-8 serves under every name, at a seventh of the cost of
// making the four. Its path holds a slash: localedef puts a bare name into
// the system's locale archive.
inline Outcome make_code_page_locales(const std::string& folder)
{
    std::string script = "cd \"$0\" && localedef -i C -f UTF-8 ./c-definitions";
    for (const char* locale :
         {"ja_JP", "ko_KR", "zh_TW", "zh_CN", "de_DE", "de_CH", "fr_FR", "it_IT", "en_US", "hi_IN"})
        script += std::string(" && ln -s c-definitions ") + locale + ".UTF-8";
    return spawn({"/bin/sh", "-c", script, folder}, "root");
}

// The locale variables of the programs started while it lasts, each unset
// where null; the suites' own (LC_ALL=C.UTF-8, code page 1252, English)
// again afterwards.
struct InLocale {
    InLocale(const std::string& folder, const char* lc_all, const char* lang,
             const char* lc_messages)
    {
        setenv("LOCPATH", folder.c_str(), 1);
        const char* const names[] = {"LC_ALL", "LANG", "LC_MESSAGES"};
        const char* const values[] = {lc_all, lang, lc_messages};
        for (int i = 0; i < 3; i++) {
            if (values[i] != nullptr)
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
    }
    ~InLocale()
    {
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
        unsetenv("LOCPATH");
    }
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;
};

// The programs started while it lasts run with the ANSI code page of
// `locale`, one of `folder`'s or C.UTF-8 (code page 1252), and in English,
// the words the code-page suites read.
struct CodePageLocale : InLocale {
    CodePageLocale(const std::string& folder, const std::string& locale)
        : InLocale(folder, nullptr, locale.c_str(), "en_US.UTF-8")
    {
    }
};

// A suite's fixture `Fixture` with the locales made once for the suite.
template <class Fixture>
class WithLocales : public Fixture {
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

// The case fixture with the locales made once for the suite.
using WineInLocales = WithLocales<WineEndToEnd>;

#endif
