// The languages the programs carry a string table for, and a report in
// another language read against the English one of the same tree: a line
// for each line, none of them the English one.
#ifndef TESTS_TRANSLATED_LINES_H
#define TESTS_TRANSLATED_LINES_H

#include <sstream>
#include <string>

struct CarriedLanguage {
    unsigned short language;       // Windows' number, as its table's LANGUAGE statement gives it
    const char* code_page;         // the ANSI code page of its Windows, as iconv names it
    const char* locale;            // an LC_ALL whose messages are in it, here and under Wine
    const char* console_code_page; // its Windows' OEM code page, a console's by default
};

// Every table of resources/words.rc, in its order, English first: a new
// table needs its row here (and its report in the Wine words suite). The
// tests hold the tables, the programs' reports in each language and their
// version resources and MSI rows to this list.
inline const CarriedLanguage carried_languages[] = {
    {0x0409, "CP1252", "C.UTF-8", "CP437"},     // English (United States)
    {0x0411, "CP932", "ja_JP.UTF-8", "CP932"},  // Japanese
    {0x0407, "CP1252", "de_DE.UTF-8", "CP850"}, // German
    {0x040C, "CP1252", "fr_FR.UTF-8", "CP850"}, // French
    {0x0804, "CP936", "zh_CN.UTF-8", "CP936"},  // Chinese (Simplified)
    {0x0412, "CP949", "ko_KR.UTF-8", "CP949"},  // Korean
};

// What keeps `translated` from being `english` in another language: "" when
// it has as many lines and each differs from the English line in its place.
inline std::string untranslated_lines(const std::string& english, const std::string& translated)
{
    std::istringstream english_lines(english);
    std::istringstream lines(translated);
    std::string problems;
    std::string english_line;
    std::string line;
    while (std::getline(english_lines, english_line)) {
        if (!std::getline(lines, line))
            return problems + "a line fewer than in English: " + english_line + "\n";
        if (line == english_line)
            problems += "an English line: " + line + "\n";
    }
    if (std::getline(lines, line))
        problems += "a line more than in English: " + line + "\n";
    return problems;
}

#endif
