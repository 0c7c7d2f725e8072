// A report in another language read against the English one of the same
// tree: a line for each line, none of them the English one.
#ifndef TESTS_TRANSLATED_LINES_H
#define TESTS_TRANSLATED_LINES_H

#include <sstream>
#include <string>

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
