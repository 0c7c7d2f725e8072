// The check and the prune in the user's language under Wine: the language
// from the locale of messages, the bytes of a redirected report in the ANSI
// code page (English for the whole report where that code page cannot carry
// the language's words), any language on a console, --english always
// English; names as they are in every language, and the check's answer and
// the run's agreeing in each.
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "wine_locales.h"

namespace {

const std::string prune_tool = ARCHIVE_WINDOWS_PRUNE_EXE;

enum Language { english, japanese, german, french, chinese, korean };

// The reports over one layout: a data subfolder `name` that sorts last, its
// user.mdb and two archives of four bytes; "<U>" the user, "<N>" the name,
// "STAMP" this minute's stamp, in UTF-8.
struct Reports {
    std::vector<std::string> check;
    std::vector<std::string> prune; // --keep 1 --dry-run
    std::string nothing_verdict;    // once the run has archived the database
};

const Reports reports[] = {
    {{"profiles directory: C:\\users", "user name: <U>",
      "product folder: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin (exists; entries "
      "listed: 4, qualifying: 2)",
      "data subfolder: <N>",
      "database: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb (present)",
      "archive: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb (free)",
      "archives: 2 in <N>, newest user_20240102_0000.mdb (2024-01-02 00:00), 8 bytes in all",
      "verdict: a run now would rename user.mdb to user_STAMP.mdb"},
     {"would remove: user_20240101_0000.mdb in folder <N> (4 bytes)",
      "dry run: would remove 1 of 2 archives, 4 bytes to be freed"},
     "verdict: a run now would change nothing: there is no user.mdb in <N>"},
    {{"プロファイル ディレクトリ: C:\\users", "ユーザー名: <U>",
      "製品フォルダー: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin "
      "(存在します。項目数: 4、対象のサブフォルダー数: 2)",
      "データ サブフォルダー: <N>",
      "データベース: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb "
      "(存在します)",
      "アーカイブ先: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb "
      "(未使用)",
      "既存のアーカイブ: <N> に 2 個、最新は user_20240102_0000.mdb (2024-01-02 00:00)、合計 8 "
      "バイト",
      "判定: 今実行すると、user.mdb の名前を user_STAMP.mdb に変更します"},
     {"削除予定: user_20240101_0000.mdb、フォルダー <N> (4 バイト)",
      "ドライ ラン: 2 個のアーカイブのうち 1 個を削除し、4 バイトを解放する予定です"},
     "判定: 今実行しても、何も変更されません: <N> に user.mdb がありません"},
    {{"Profilverzeichnis: C:\\users", "Benutzername: <U>",
      "Produktordner: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin (vorhanden; 4 "
      "Einträge aufgelistet, davon 2 geeignete Datenunterordner)",
      "Datenunterordner: <N>",
      "Datenbank: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb (vorhanden)",
      "Archiv: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb (frei)",
      "Archive (<N>): 2, neuestes user_20240102_0000.mdb (2024-01-02 00:00), zusammen 8 Bytes",
      "Ergebnis: archive-user-db würde jetzt user.mdb in user_STAMP.mdb umbenennen"},
     {"zu entfernen: user_20240101_0000.mdb im Ordner <N> (4 Bytes)",
      "Probelauf: 1 von 2 Archiven zu entfernen, 4 Bytes freizugeben"},
     "Ergebnis: archive-user-db würde jetzt nichts ändern: in <N> gibt es keine user.mdb"},
    {{"Répertoire des profils : C:\\users", "Nom d'utilisateur : <U>",
      "Dossier du produit : C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin (présent ; "
      "4 entrées listées, dont 2 sous-dossiers de données admissibles)",
      "Sous-dossier de données : <N>",
      "Base de données : C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb "
      "(présente)",
      "Archive : C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb "
      "(nom libre)",
      "Archives : 2 dans <N>, la plus récente user_20240102_0000.mdb (2024-01-02 00:00), 8 octets "
      "au total",
      "Résultat : lancé maintenant, archive-user-db renommerait user.mdb en user_STAMP.mdb"},
     {"À supprimer : user_20240101_0000.mdb dans le dossier <N> (4 octets)",
      "Simulation : 1 sur 2 archives à supprimer, 4 octets à libérer"},
     "Résultat : lancé maintenant, archive-user-db ne changerait rien : il n'y a pas de user.mdb "
     "dans <N>"},
    {{"配置文件目录：C:\\users", "用户名：<U>",
      "产品文件夹：C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin（存在；列出 4 "
      "个条目，其中符合条件的数据子文件夹 2 个）",
      "数据子文件夹：<N>",
      "数据库：C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb（存在）",
      "存档：C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb"
      "（名称可用）",
      "已有存档：<N> 中有 2 个，最新的是 user_20240102_0000.mdb（2024-01-02 00:00），共 8 字节",
      "结论：现在运行将把 user.mdb 重命名为 user_STAMP.mdb"},
     {"将删除：user_20240101_0000.mdb，位于文件夹 <N>（4 字节）",
      "试运行：将删除 2 个存档中的 1 个，将释放 4 字节"},
     "结论：现在运行不会做任何更改：<N> 中没有 user.mdb"},
    {{"프로필 디렉터리: C:\\users", "사용자 이름: <U>",
      "제품 폴더: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin (있음, 나열된 항목 "
      "4개, 해당하는 데이터 하위 폴더 2개)",
      "데이터 하위 폴더: <N>",
      "데이터베이스: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user.mdb (있음)",
      "보관 파일: C:\\users\\<U>\\Application Data\\Orvel\\Tessaquorin\\<N>\\user_STAMP.mdb "
      "(사용 가능)",
      "기존 보관 파일: <N>에 2개, 최신 파일 user_20240102_0000.mdb(2024-01-02 00:00), 합계 8 "
      "바이트",
      "판정: 지금 실행하면 user.mdb의 이름을 user_STAMP.mdb(으)로 바꿉니다"},
     {"제거 예정: user_20240101_0000.mdb, 폴더 <N> (4바이트)",
      "시험 실행: 보관 파일 2개 중 1개 제거 예정, 4바이트 확보 예정"},
     "판정: 지금 실행해도 아무것도 변경되지 않습니다: <N>에 user.mdb가 없습니다"},
};

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The lines as a redirected report holds them: in `code_page` (as iconv
// names it), each ended by CR LF.
std::string bytes_of(const std::vector<std::string>& lines, const std::string& user,
                     const std::string& name, const std::string& stamp,
                     const std::string& code_page)
{
    std::string text;
    for (std::string line : lines) {
        replace_all(line, "STAMP", stamp);
        replace_all(line, "<U>", user);
        replace_all(line, "<N>", name);
        text += line + "\r\n";
    }
    iconv_t conversion = iconv_open(code_page.c_str(), "UTF-8");
    std::string out(text.size() * 2, '\0');
    char* in = text.data();
    std::size_t in_left = text.size();
    char* next = out.data();
    std::size_t out_left = out.size();
    const std::size_t converted = iconv(conversion, &in, &in_left, &next, &out_left);
    iconv_close(conversion);
    if (converted == static_cast<std::size_t>(-1))
        return "(no form in " + code_page + ")";
    out.resize(out.size() - out_left);
    return out;
}

struct LanguageRow {
    const char* what;
    const char* lc_all;
    const char* lang;
    const char* lc_messages;
    Language written; // redirected
    const char* code_page;
    std::string name;               // the data subfolder's, in UTF-8
    const char* language = nullptr; // LANGUAGE, which Wine (8.0) ignores
};

// Every program in the suites' prefix, whatever its USER, has root's
// profile and AppData folder (the prefix was made as root): as root, the
// check's report holds no line on where the application data is.
const std::string case_user = "root";

class WineWords : public WineInLocales {
  protected:
    // Runs the check redirected, again where the minute turned meanwhile.
    Outcome check_in_minute(const std::vector<std::string>& arguments, std::string& stamp)
    {
        Outcome run;
        EXPECT_TRUE(in_one_minute([&](const std::string& started) {
            stamp = started;
            run = run_check_under_wine(arguments, case_user);
        })) << "every attempt straddled a minute";
        return run;
    }

    void plant_layout(const LanguageRow& row)
    {
        remove_planted();
        plant({{in_product(case_user, "1001/user.mdb"), file, "db"},
               {in_product(case_user, row.name + "/user.mdb"), file, "db"},
               {in_product(case_user, row.name + "/user_20240101_0000.mdb"), file, "abcd"},
               {in_product(case_user, row.name + "/user_20240102_0000.mdb"), file, "abcd"}});
    }
};

TEST_F(WineWords, TheReportsAreInTheUsersLanguageWhereTheCodePageCarriesIt)
{
    const LanguageRow rows[] = {
        {"Japanese on code page 932", "ja_JP.UTF-8", nullptr, nullptr, japanese, "CP932", "ソフト"},
        {"a Japanese UI on code page 1252: English, which 1252 carries", nullptr, "C.UTF-8",
         "ja_JP.UTF-8", english, "CP1252", "Größe"},
        {"German on code page 1252", "de_DE.UTF-8", nullptr, nullptr, german, "CP1252", "Größe"},
        {"French on code page 1252", "fr_FR.UTF-8", nullptr, nullptr, french, "CP1252", "Größe"},
        {"Simplified Chinese on code page 936", "zh_CN.UTF-8", nullptr, nullptr, chinese, "CP936",
         "数据"},
        {"Korean on code page 949", "ko_KR.UTF-8", nullptr, nullptr, korean, "CP949", "자료"},
        {"Italian, for which there is no table", "it_IT.UTF-8", nullptr, nullptr, english, "CP1252",
         "Größe"},
        // Windows' fallback for a look-up would find the English table for
        // de-CH: what is carried is asked instead, and German's main form
        // found.
        {"Swiss German: German's table", "de_CH.UTF-8", nullptr, nullptr, german, "CP1252",
         "Größe"},
        // Wine answers the locale's language alone as the preferred ones.
        {"a list of languages, which Wine ignores", nullptr, "de_DE.UTF-8", nullptr, german,
         "CP1252", "Größe", "ja:fr"},
    };
    ASSERT_NE(locale_folder, nullptr);
    for (const LanguageRow& row : rows) {
        SCOPED_TRACE(row.what);
        InLocale in_locale(locale_folder->path, row.lc_all, row.lang, row.lc_messages);
        if (row.language != nullptr)
            setenv("LANGUAGE", row.language, 1);
        else
            unsetenv("LANGUAGE");
        const Reports& expected = reports[row.written];
        plant_layout(row);
        std::string stamp;
        Outcome checked = check_in_minute({}, stamp);
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.out, bytes_of(expected.check, case_user, row.name, stamp, row.code_page));
        EXPECT_EQ(checked.err, "");
        Outcome in_english = check_in_minute({"--english"}, stamp);
        EXPECT_EQ(in_english.status, 0);
        EXPECT_EQ(in_english.out,
                  bytes_of(reports[english].check, case_user, row.name, stamp, row.code_page));

        Outcome pruned =
            run_started_under_wine({prune_tool, "--keep", "1", "--dry-run"}, case_user);
        EXPECT_EQ(pruned.status, 0);
        EXPECT_EQ(pruned.out, bytes_of(expected.prune, case_user, row.name, "", row.code_page));
        pruned = run_started_under_wine({prune_tool, "--dry-run", "--english", "--keep", "1"},
                                        case_user);
        EXPECT_EQ(pruned.out,
                  bytes_of(reports[english].prune, case_user, row.name, "", row.code_page));

        // The run does what the check said, and the check then says that a
        // run would change nothing, in the same words as ever.
        Outcome ran;
        ASSERT_TRUE(in_one_minute([&](const std::string& started) {
            plant_layout(row); // as the check saw it, where a first attempt archived already
            stamp = started;
            ran = run_started_under_wine({tool}, case_user);
        })) << "every attempt straddled a minute";
        EXPECT_EQ(ran.status, 0);
        EXPECT_TRUE(
            exists(users + "/" + in_product(case_user, row.name + "/user_" + stamp + ".mdb")))
            << "the run did not archive the database";
        checked = run_check_under_wine({}, case_user);
        EXPECT_EQ(checked.status, 1);
        const std::string verdict =
            bytes_of({expected.nothing_verdict}, case_user, row.name, "", row.code_page);
        EXPECT_EQ(
            checked.out.substr(checked.out.size() - std::min(checked.out.size(), verdict.size())),
            verdict);
    }
}

// A console shows any language, whatever the ANSI code page: Japanese or
// Korean words on a code page 1252 system too, with the name as its
// characters. Wine's
// console wraps lines at 80 columns and brackets each write in cursor
// sequences: short lines are looked for.
TEST_F(WineWords, AConsoleShowsTheUsersLanguageWhateverTheCodePage)
{
    const LanguageRow rows[] = {
        {"Japanese on code page 932", "ja_JP.UTF-8", nullptr, nullptr, japanese, "CP932", "ソフト"},
        {"a Japanese UI on code page 1252", nullptr, "C.UTF-8", "ja_JP.UTF-8", japanese, "CP1252",
         "Größe"},
        {"a Korean UI on code page 1252", nullptr, "C.UTF-8", "ko_KR.UTF-8", korean, "CP1252",
         "Größe"},
    };
    ASSERT_NE(locale_folder, nullptr);
    for (const LanguageRow& row : rows) {
        SCOPED_TRACE(row.what);
        InLocale in_locale(locale_folder->path, row.lc_all, row.lang, row.lc_messages);
        plant_layout(row);
        const std::string command = "'" + wine + "' '" + check_tool + "'";
        Outcome on_console = spawn({"script", "-qec", command, "/dev/null"}, case_user);
        EXPECT_EQ(on_console.status, 0) << on_console.out;
        // The user name's line and the data subfolder's, in UTF-8.
        const std::vector<std::string>& report = reports[row.written].check;
        for (std::string line : {report[1], report[3]}) {
            replace_all(line, "<U>", case_user);
            replace_all(line, "<N>", row.name);
            EXPECT_NE(on_console.out.find(line + "\r"), std::string::npos) << line << "\n"
                                                                           << on_console.out;
        }
    }
}

// Redirected, the report is in the console's output code page where the
// program has a console (started from a terminal, as from cmd or
// PowerShell: 850, the OEM code page, for German), which is what PowerShell
// reads it in, and in the ANSI code page where it has none (1252). A name's
// character that 850 lacks ("€", 80 in 1252) is its ANSI bytes' escape
// there, never a look-alike; the German words, which 850 carries, stay
// German, and the JSON, ASCII, is the same bytes either way. A console set
// to UTF-8 gets UTF-8.
TEST_F(WineWords, RedirectedOutputIsInTheConsolesCodePageWhereThereIsOne)
{
    ASSERT_NE(locale_folder, nullptr);
    InLocale in_locale(locale_folder->path, "de_DE.UTF-8", nullptr, nullptr);
    const LanguageRow row = {"German", "de_DE.UTF-8", nullptr, nullptr, german, "CP850", "Größe€"};
    plant_layout(row);
    TempFolder out;
    const std::string report = out.path + "/report";
    const std::string json = out.path + "/json";
    const std::string utf8 = out.path + "/utf8";
    // And with the console set to UTF-8 (chcp 65001, as PowerShell's
    // [Console]::OutputEncoding = UTF8 sets it): UTF-8, names and words.
    const std::string command = "'" + wine + "' '" + check_tool + "' > '" + report + "' && '" +
                                wine + "' '" + check_tool + "' --json > '" + json + "' && '" +
                                wine + "' cmd /c 'chcp 65001 >nul & " +
                                z_drive_path_of(check_tool) + " > " + z_drive_path_of(utf8) + "'";
    std::string stamp;
    Outcome on_console, without_console, json_without;
    ASSERT_TRUE(in_one_minute([&](const std::string& started) {
        stamp = started;
        on_console = spawn({"script", "-qec", command, "/dev/null"}, case_user);
        without_console = run_check_under_wine({}, case_user);
        json_without = run_check_under_wine({"--json"}, case_user);
    })) << "every attempt straddled a minute";
    EXPECT_EQ(on_console.status, 0) << on_console.out;
    EXPECT_EQ(read_file(report),
              bytes_of(reports[german].check, case_user, "Größe\\x80", stamp, "CP850"));
    EXPECT_EQ(read_file(utf8),
              bytes_of(reports[german].check, case_user, row.name, stamp, "UTF-8"));
    EXPECT_EQ(without_console.out,
              bytes_of(reports[german].check, case_user, row.name, stamp, "CP1252"));
    EXPECT_EQ(read_file(json), json_without.out);
    EXPECT_NE(json_without.out.find("\"data_subfolder\":\"Gr\\u00f6\\u00dfe\\u20ac\""),
              std::string::npos)
        << json_without.out;
}

} // namespace
