#include "json_report.h"

#include <cstdio>

#include "common/outcome_table.h"
#include "common/words.h"

void add_json_case(JsonReports& reports, const std::string& what, JsonKind kind,
                   const Outcome& text, const Outcome& json)
{
    char number[16];
    std::snprintf(number, sizeof number, "%05d", reports.count++);
    const std::string stem = reports.folder.path + "/" + number + ".";
    write_file(stem + "what", what);
    write_file(stem + "kind", kind == json_of_check ? "check" : "prune");
    write_file(stem + "text", text.out);
    write_file(stem + "text_status", std::to_string(text.status));
    write_file(stem + "json", json.out);
    write_file(stem + "json_err", json.err);
    write_file(stem + "json_status", std::to_string(json.status));
}

std::string judge_json_cases(const JsonReports& reports, const std::string& encoding)
{
    // Each code with its English words (ASCII, as a test of the tables holds
    // them) up to their first insert, which the text's verdict holds.
    std::string codes;
    for (int at = 0; at < outcome_count; at++) {
        const OutcomeRow& row = row_of(static_cast<ReportOutcome>(at));
        const WordsText english = words_in(english_words, row.words);
        std::string words;
        for (std::size_t i = 0; i < english.length; i++)
            words += static_cast<char>(english.text[i]);
        codes += std::string(row.code) + "\t" + words.substr(0, words.find('%')) + "\n";
    }
    write_file(reports.folder.path + "/codes", codes);
    const Outcome judged =
        spawn_command({"python3", ARCHIVE_JSON_JUDGE, reports.folder.path, encoding});
    if (judged.status != 0)
        return "the judge failed (status " + std::to_string(judged.status) + "): " + judged.err;
    return judged.out;
}
