// The prune program's lines read back: which archives a run names as
// removed, as a dry run would remove, or as not removed.
#ifndef TESTS_PRUNE_LINES_H
#define TESTS_PRUNE_LINES_H

#include <set>
#include <sstream>
#include <string>
#include <vector>

// The paths below the product folder that the lines beginning with `head`
// name: "removed: user_X.mdb in folder 1002 (5 bytes)" is "1002/user_X.mdb",
// "... in the product folder (5 bytes)" is "user_X.mdb". Line ends in LF or
// CR LF.
inline std::set<std::string> named_by(const std::string& out, const std::string& head)
{
    std::set<std::string> named;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, head.size(), head) != 0)
            continue;
        const std::string rest = line.substr(head.size());
        const std::string name = rest.substr(0, rest.find(' '));
        const std::string in_folder = " in folder ";
        const std::size_t at = rest.find(in_folder);
        if (at == std::string::npos) {
            named.insert(name);
            continue;
        }
        const std::size_t from = at + in_folder.size();
        named.insert(rest.substr(from, rest.rfind(" (") - from) + "/" + name);
    }
    return named;
}

// The numbers of a run's last line, its totals: "removed 2 of 4 archives,
// 27 bytes freed; failures: 1" and a dry run's "dry run: would remove 2 of
// 4 archives, 27 bytes to be freed; failures: 1" are 2, 4, 27 and 1 alike,
// in every language.
inline std::vector<unsigned long long> totals_of(const std::string& out)
{
    std::string last = out;
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
        last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    std::vector<unsigned long long> numbers;
    for (std::size_t at = 0; at < last.size();) {
        if (last[at] < '0' || last[at] > '9') {
            at++;
            continue;
        }
        std::size_t end = at;
        while (end < last.size() && last[end] >= '0' && last[end] <= '9')
            end++;
        numbers.push_back(std::stoull(last.substr(at, end - at)));
        at = end;
    }
    return numbers;
}

#endif
