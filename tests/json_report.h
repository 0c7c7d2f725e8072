// JSON reports gathered beside the text reports of the same trees, and
// judged together by tests/json_report.py, in one run of Python for a test.
#ifndef TESTS_JSON_REPORT_H
#define TESTS_JSON_REPORT_H

#include <string>

#include "spawn.h"
#include "temp_folder.h"

enum JsonKind { json_of_check, json_of_prune };

struct JsonReports {
    TempFolder folder;
    int count = 0;
};

// One case: the text report of a tree and the JSON report of the same tree.
void add_json_case(JsonReports& reports, const std::string& what, JsonKind kind,
                   const Outcome& text, const Outcome& json);

// Every case's problems, one a line, "" when each JSON report is one line of
// printable ASCII of at most 2,048 bytes with nothing on standard error, and
// says what its text report says. `encoding`: the names' code page, as
// Python names it ("utf-8" on the host, "cp1252", "cp932").
std::string judge_json_cases(const JsonReports& reports, const std::string& encoding);

#endif
