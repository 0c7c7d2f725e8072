#include "archive/select_data_subfolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fake_identity.h"
#include "temp_folder.h"
#include "windows_name_model.h"

namespace {

enum EntryKind { folder, file, link_to_folder, link_to_file, dangling_link };

struct Entry {
    std::string name;
    EntryKind kind;
};

struct SelectionCase {
    const char* what;
    std::vector<Entry> entries;
    bool usable;
    std::string chosen;
};

void plant(const std::string& product_folder, const Entry& entry)
{
    std::string path = product_folder + "/" + entry.name;
    switch (entry.kind) {
    case folder:
        make_folders(path);
        break;
    case file:
        write_file(path, "not a folder");
        break;
    case link_to_folder:
        make_folders(product_folder + "/../link-target-folder");
        ASSERT_EQ(symlink("../link-target-folder", path.c_str()), 0);
        break;
    case link_to_file:
        write_file(product_folder + "/../link-target-file", "file");
        ASSERT_EQ(symlink("../link-target-file", path.c_str()), 0);
        break;
    case dangling_link:
        ASSERT_EQ(symlink("../nothing-here", path.c_str()), 0);
        break;
    }
}

PathBuffer pattern_for(const std::string& product_folder)
{
    PathBuffer pattern;
    EXPECT_TRUE(copy_into_path_buffer(pattern, (product_folder + "\\*").c_str()));
    return pattern;
}

// The entries planted in a product folder of their own; the selection
// over them, its answer and the name it leaves, zeros to the buffer's end.
void expect_chosen(const std::vector<Entry>& entries, bool usable, const std::string& expected)
{
    TempFolder temp;
    std::string product_folder = temp.path + "/Tessaquorin";
    make_folders(product_folder);
    for (const Entry& entry : entries)
        plant(product_folder, entry);

    PathBuffer chosen;
    std::memset(chosen.text, 'x', sizeof chosen.text);
    EXPECT_EQ(select_data_subfolder(pattern_for(product_folder), chosen), usable);
    EXPECT_EQ(std::string(chosen.text), expected);
    for (std::size_t i = expected.size(); i < sizeof chosen.text; i++)
        EXPECT_EQ(chosen.text[i], '\0') << i;
}

std::string long_name(std::size_t length, char last = 'z')
{
    return std::string(length - 1, 'z') + last;
}

TEST(SelectDataSubfolder, ChoosesTheFolderThatSortsLast)
{
    const SelectionCase cases[] = {
        {"a letter sorts after every digit",
         {{"1001", folder}, {"1002", folder}, {"backup", folder}},
         true,
         "backup"},
        {"name order, not numeric order", {{"acct9", folder}, {"acct10", folder}}, true, "acct9"},
        {"lower case after upper case", {{"Zeta", folder}, {"alpha", folder}}, true, "alpha"},
        {"a proper prefix sorts first", {{"abc", folder}, {"abcd", folder}}, true, "abcd"},
        {"upper case after digits", {{"9999", folder}, {"A", folder}}, true, "A"},
        {"bytes of 0x80 and above after all of ASCII",
         {{"zzzz", folder}, {"~", folder}, {"\x80", folder}, {"Z", folder}},
         true,
         "\x80"},
        {"0xff is the greatest byte", {{"\x80z", folder}, {"\xff", folder}}, true, "\xff"},
        {"only files", {{"a", file}, {"b", file}}, true, ""},
        {"only the dot entries", {}, true, ""},
        {"a dot folder is passed over", {{".backup", folder}, {"1001", folder}}, true, "1001"},
        {"every dot name is passed over", {{"...", folder}, {".z", folder}}, true, ""},
        {"a file that sorts last is passed over", {{"zzz", file}, {"1001", folder}}, true, "1001"},
        {"a dot inside a name is fine", {{"a.b", folder}, {"a", folder}}, true, "a.b"},
        {"a link to a folder counts as a folder",
         {{"zlink", link_to_folder}, {"a", folder}},
         true,
         "zlink"},
        {"a link to a file is passed over", {{"zlink", link_to_file}, {"a", folder}}, true, "a"},
        {"a dangling link is passed over", {{"zlink", dangling_link}, {"a", folder}}, true, "a"},
        {"a name of 127 bytes fits",
         {{long_name(127), folder}, {"a", folder}},
         true,
         long_name(127)},
        {"a longer name that sorts first does not matter",
         {{"a" + long_name(200), folder}, {"b", folder}},
         true,
         "b"},
        {"a longer file that sorts last does not matter",
         {{long_name(200), file}, {"b", folder}},
         true,
         "b"},
        {"a folder name too long for the buffer sorts last",
         {{long_name(128), folder}, {"1001", folder}},
         false,
         ""},
        {"it beats the 127-byte name it begins with",
         {{long_name(127), folder}, {long_name(127) + "a", folder}},
         false,
         ""},
        {"two long names that share their first 127 bytes",
         {{long_name(127) + "a", folder}, {long_name(127) + "b", folder}},
         false,
         ""},
        {"a 127-byte name that sorts after a long one wins",
         {{long_name(127, 'y') + "zzz", folder}, {long_name(127, 'z'), folder}},
         true,
         long_name(127, 'z')},
        {"a backslash in the name that sorts last",
         {{"z\\..\\..\\elsewhere", folder}, {"1001", folder}},
         false,
         ""},
        {"a backslash in a lesser name does not matter",
         {{"a\\b", folder}, {"b", folder}},
         true,
         "b"},
        // Windows drops a trailing dot or space: "zzz." would address "zzz".
        {"the last name ends in a dot", {{"zzz", folder}, {"zzz.", folder}}, false, ""},
        {"the last name ends in a space", {{"zzz", folder}, {"zzz ", folder}}, false, ""},
        {"a dot or space inside the name is fine",
         {{"z z.z", folder}, {"a", folder}},
         true,
         "z z.z"},
        {"a wildcard in the last name", {{"zz*", folder}, {"1001", folder}}, false, ""},
        {"a question mark, as the ANSI calls give for a character outside the code page",
         {{"zz?", folder}, {"1001", folder}},
         false,
         ""},
        {"a colon in the last name", {{"z:stream", folder}, {"1001", folder}}, false, ""},
        {"a control byte in the last name", {{"z\x01", folder}, {"1001", folder}}, false, ""},
        {"a forbidden character in a lesser name does not matter",
         {{"a:b", folder}, {"b", folder}},
         true,
         "b"},
        {"a file named as the last folder but for case", {{"zz", folder}, {"ZZ", file}}, false, ""},
        {"folders that differ only in case", {{"ABC", folder}, {"abc", folder}}, false, ""},
        {"a dot name cannot be the last folder's twin",
         {{"zz", folder}, {".zz", folder}},
         true,
         "zz"},
        {"case twins of a lesser name do not matter",
         {{"abc", folder}, {"ABC", folder}, {"b", folder}},
         true,
         "b"},
        {"case differs only outside ASCII", {{"z\xe9", folder}, {"z\xc9", folder}}, true, "z\xe9"},
    };

    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        expect_chosen(c.entries, c.usable, c.chosen);
    }
}

// The same bytes read in another ANSI code page are other characters: in
// the double-byte ones a lead byte and the byte after it are one character,
// whatever that second byte's value, so it is never a separator, a dot, a
// space or a letter.
TEST(SelectDataSubfolder, ReadsNamesByCharacterInTheAnsiCodePage)
{
    struct CodePageCase {
        const char* what;
        DWORD code_page;
        std::vector<Entry> entries;
        bool usable;
        std::string chosen;
    };
    const std::string software = "\x83\x5c\x83\x74\x83\x67"; // 932: katakana sofuto
    const CodePageCase cases[] = {
        {"a second byte 0x5C", 932, {{"1001", folder}, {software, folder}}, true, software},
        {"a second byte 0x7C",
         932,
         {{"1001", folder}, {"\x83\x7c\x81\x5b", folder}},
         true,
         "\x83\x7c\x81\x5b"},
        {"kanji with 0x5C", 932, {{"\x95\x5c", folder}, {"\x94\x5c", folder}}, true, "\x95\x5c"},
        {"second bytes of the value of A and a are two characters",
         932,
         {{"\x83\x41", folder}, {"\x83\x61", folder}},
         true,
         "\x83\x61"},
        {"Big5 with 0x5C", 950, {{"1001", folder}, {"\xb3\x5c", folder}}, true, "\xb3\x5c"},
        {"GBK with 0x5C and 0x7C",
         936,
         {{"1001", folder}, {"\x81\x5c\x81\x7c", folder}},
         true,
         "\x81\x5c\x81\x7c"},
        {"UHC second bytes that are letters",
         949,
         {{"\x81\x41", folder}, {"\x81\x61", folder}},
         true,
         "\x81\x61"},
        {"the same bytes in code page 1252 hold a backslash",
         1252,
         {{"1001", folder}, {software, folder}},
         false,
         ""},
        {"UTF-8: no byte of a character is ASCII",
         65001,
         {{"1001", folder}, {"\xe8\xa1\xa8", folder}},
         true,
         "\xe8\xa1\xa8"},
        {"a real backslash after a double-byte character",
         932,
         {{"1001", folder}, {"\x95\x5c\x5c", folder}},
         false,
         ""},
        {"a real dot at the end", 932, {{"\x95\x5c", folder}, {"\x95\x5c.", folder}}, false, ""},
        {"a real space at the end", 936, {{"1001", folder}, {"\x81\x5c ", folder}}, false, ""},
        {"half a character at the end", 932, {{"1001", folder}, {"abc\x83", folder}}, false, ""},
        {"the same byte at the end in code page 1252 is a character",
         1252,
         {{"1001", folder}, {"abc\x83", folder}},
         true,
         "abc\x83"},
        {"twins by ASCII letter case beside double-byte characters",
         932,
         {{software + "A", folder}, {software + "a", file}},
         false,
         ""},
        {"identical double-byte names but for a letter's case after them",
         949,
         {{"\x81\x41z", folder}, {"\x81\x41Z", folder}},
         false,
         ""},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.what);
        fake_identity.ansi_code_page = c.code_page;
        expect_chosen(c.entries, c.usable, c.chosen);
    }
    fake_identity = FakeIdentity();
}

TEST(SelectDataSubfolder, AMissingProductFolderYieldsTheEmptyName)
{
    TempFolder temp;
    PathBuffer chosen;
    EXPECT_TRUE(select_data_subfolder(pattern_for(temp.path + "/absent"), chosen));
    EXPECT_STREQ(chosen.text, "");
}

// Whatever order the listing delivers entries in, the greatest folder wins,
// or the run is refused when Windows would not read that name as listed.
TEST(SelectDataSubfolder, AgreesWithAPlainSortOverManyRandomNames)
{
    std::mt19937 random(20240307);
    const DWORD code_pages[] = {28591, 932, 949};
    for (int round = 0; round < 60; round++) {
        SCOPED_TRACE(round);
        // Every third round double-byte, with second bytes that look like
        // letters, separators and dots.
        const DWORD code_page = code_pages[round % 3];
        fake_identity.ansi_code_page = code_page;
        TempFolder temp;
        std::string product_folder = temp.path + "/Tessaquorin";
        make_folders(product_folder);

        std::vector<std::string> folder_names;
        std::vector<std::string> every_name;
        // Few letters in some rounds, so that names that differ only in case turn up.
        const unsigned alphabet = round % 2 == 0 ? 255 : 4;
        const char small[] = {'a', 'A', '\x83', '\\'};
        for (int i = 0; i < 200; i++) {
            std::string name;
            std::size_t length = 1 + random() % (alphabet == 255 ? 12 : 3);
            for (std::size_t j = 0; j < length; j++) {
                char byte = alphabet == 255 ? static_cast<char>(1 + random() % 255)
                                            : small[random() % alphabet];
                name += byte == '/' ? 'q' : byte;
            }
            if (name[0] == '.' || exists(product_folder + "/" + name))
                continue;
            bool is_folder = random() % 3 != 0;
            plant(product_folder, {name, is_folder ? folder : file});
            every_name.push_back(name);
            if (is_folder)
                folder_names.push_back(name);
        }

        std::sort(folder_names.begin(), folder_names.end(),
                  [](const std::string& a, const std::string& b) {
                      return std::lexicographical_compare(
                          a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                              return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                          });
                  });
        ASSERT_FALSE(folder_names.empty());
        const std::string& greatest = folder_names.back();
        bool usable = model_addressable(greatest, code_page);
        for (const std::string& name : every_name) {
            if (name != greatest &&
                model_folded(name, code_page) == model_folded(greatest, code_page))
                usable = false;
        }
        PathBuffer chosen;
        EXPECT_EQ(select_data_subfolder(pattern_for(product_folder), chosen), usable) << greatest;
        EXPECT_EQ(std::string(chosen.text), usable ? greatest : "");
    }
    fake_identity = FakeIdentity();
}

} // namespace
