// The shipped host check tells the truth, as an unprivileged account would
// meet it: status 0 exactly when the run then renames, whatever permissions,
// flags and mounts stand in the way; a report that cannot be written fails;
// a terminal is shown no control character of a name.
#include <sched.h>
#include <sys/mount.h>

#include <functional>

#include "faults/account_fixture.h"
#include "json_report.h"
#include "translated_lines.h"

namespace {

// Runs as alice over her data subfolder 1002, where chattr(1) flags work: in
// the temporary folder when its file system keeps them, else on an ext4
// image mounted over the profiles folder in a mount namespace of the test's
// own.
class CheckTruth : public HostFaults {
  protected:
    void SetUp() override
    {
        HostFaults::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        flags_missing = flags_work_here();
        if (!flags_missing.empty())
            flags_missing = mount_flag_keeping_file_system(flags_missing);
        product = product_of("alice");
        folder = product + "/1002";
        database = folder + "/user.mdb";
    }

    void TearDown() override
    {
        if (!profiles.empty())
            unfreeze();
        if (image_mounted)
            spawn_command({"umount", "-l", profiles});
    }

    // Empty when chattr +i holds in the profiles folder; else why not.
    std::string flags_work_here() const
    {
        const std::string probe = profiles + "/flag-probe";
        write_file(probe, "");
        Outcome set = spawn_command({"chattr", "+i", probe});
        spawn_command({"chattr", "-i", probe});
        std::remove(probe.c_str());
        return set.status == 0 ? "" : "chattr +i: " + set.err;
    }

    std::string mount_flag_keeping_file_system(const std::string& why)
    {
        const std::string image = temp.path + "/profiles.ext4";
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            return why + "; and no mount namespace for an ext4 image";
        Outcome made = spawn_command({"mkfs.ext4", "-q", "-F", image, "64M"});
        if (made.status != 0)
            return why + "; mkfs.ext4: " + made.err;
        Outcome mounted = spawn_command({"mount", "-o", "loop", image, profiles});
        if (mounted.status != 0)
            return why + "; mount -o loop: " + mounted.err;
        image_mounted = true;
        chmod(profiles.c_str(), 0755);
        const std::string still = flags_work_here();
        return still.empty() ? "" : why + "; on ext4 too: " + still;
    }

    void unfreeze() const { spawn_command({"chattr", "-R", "-i", "-a", profiles}); }

    void plant_alices_profile()
    {
        unfreeze();
        spawn_command({"rm", "-rf", profiles + "/alice"});
        plant(product + "/1001/user.mdb", "older");
        plant(database, "current");
        ASSERT_EQ(spawn_command({"chown", "-R", "54321:54321", profiles + "/alice"}).status, 0);
    }

    // The check as alice, then the tool, over her profile as `arrange`
    // leaves it: the check changes nothing, says `status`, and the run
    // renames the database exactly when that is 0. Before the run, the
    // check's JSON report of the same tree is taken for the case `what`,
    // and its report in every other language, with the same status and a
    // line for each English line, none of them English.
    void expect_agreement(const std::string& what, const std::function<void()>& arrange, int status,
                          const std::string& verdict_holds, const std::string& setup,
                          const std::string& report_holds)
    {
        const auto check = [&] {
            const Outcome text = run(check_tool, {}, "alice", setup);
            add_json_case(reports, what, json_of_check, text,
                          run(check_tool, {}, "alice", setup, {"--json"}));
            for (const CarriedLanguage& carried : carried_languages) {
                if (carried.language == carried_languages[0].language)
                    continue;
                const std::string locale = carried.locale;
                const Outcome translated =
                    run(check_tool, {}, "alice", "export LC_ALL=" + locale + " && " + setup);
                EXPECT_EQ(translated.status, text.status) << locale;
                EXPECT_EQ(untranslated_lines(text.out, translated.out), "") << locale << "\n"
                                                                            << translated.out;
            }
            return text;
        };
        const CheckThenRun ran =
            check_then_run({[&] {
                                plant_alices_profile();
                                arrange();
                            },
                            [this] { return tree(); }, check,
                            [&] { return run(tool, {}, "alice", setup); }, stamp_now});
        EXPECT_EQ(disagreements(ran), "") << ran.check.out;
        EXPECT_EQ(ran.check.status, status) << ran.check.out << ran.check.err;
        EXPECT_NE(verdict_of(ran.check.out).find(verdict_holds), std::string::npos)
            << ran.check.out;
        EXPECT_NE(ran.check.out.find(report_holds), std::string::npos) << ran.check.out;
        EXPECT_EQ(ran.renamed, status == 0 ? database.substr(profiles.size() + 1) : "");
    }

    std::string flags_missing;
    JsonReports reports;
    bool image_mounted = false;
    std::string product;
    std::string folder;
    std::string database;
};

void must(const std::vector<std::string>& command)
{
    Outcome done = spawn_command(command);
    ASSERT_EQ(done.status, 0) << command[0] << ": " << done.err;
}

struct RuleCase {
    const char* what;
    std::function<void()> arrange; // as root, over alice's planted profile
    int status;
    std::string verdict_holds;
    std::string setup = {}; // in each program's namespace, before it starts
    bool needs_flags = false;
    std::string report_holds = {};
};

TEST_F(CheckTruth, TheCheckSaysZeroExactlyWhenTheRunRenames)
{
    const std::string other = folder + "/elsewhere.mdb";
    auto owned = [this](const std::string& owner, const std::string& path, const char* mode) {
        must({"chown", owner, path});
        must({"chmod", mode, path});
    };
    const RuleCase cases[] = {
        {"alice's own folder and file", [] {}, 0, "would rename user.mdb"},
        {"a folder she may not write", [&] { owned("54321", folder, "0555"); }, 1,
         "may not add a file to the folder of user.mdb"},
        // Renaming needs no listing of the folder; the archives line says
        // that the listing failed, and changes nothing else.
        {"a folder she may write and search but not read", [&] { owned("54321", folder, "0300"); },
         0, "would rename user.mdb", "", false, "\narchives: 1002 could not be listed (error 5)\n"},
        {"a folder she may not search", [&] { owned("54321", folder, "0600"); }, 1,
         "cannot be examined"},
        {"a shared sticky folder and another's file",
         [&] {
             owned("0", folder, "1777");
             must({"chown", "0", database});
         },
         1, "may not rename user.mdb (access denied"},
        {"a shared sticky folder and her own file", [&] { owned("0", folder, "1777"); }, 0,
         "would rename user.mdb"},
        {"her own sticky folder and another's file",
         [&] {
             owned("54321", folder, "1777");
             must({"chown", "0", database});
         },
         0, "would rename user.mdb"},
        {"a shared folder without the sticky bit and another's file",
         [&] {
             owned("0", folder, "0777");
             must({"chown", "0", database});
         },
         0, "would rename user.mdb"},
        // The rename moves the link itself, which the sticky rule of the
        // folder it leads into does not guard.
        {"a link named user.mdb to another's file in a shared sticky folder",
         [&] {
             const std::string shared = profiles + "/shared";
             must({"mkdir", "-p", shared});
             owned("0", shared, "1777");
             write_file(shared + "/root-file", "root's");
             must({"chown", "0", shared + "/root-file"});
             std::remove(database.c_str());
             ASSERT_EQ(symlink((shared + "/root-file").c_str(), database.c_str()), 0);
             must({"chown", "-h", "54321", database});
         },
         0, "would rename user.mdb"},
        {"a file she may neither read nor write",
         [&] {
             must({"chmod", "0000", database});
         },
         0, "would rename user.mdb"},
        {"an immutable file",
         [&] {
             must({"chattr", "+i", database});
         },
         1, "user.mdb is immutable or append-only", "", true},
        {"an append-only file",
         [&] {
             must({"chattr", "+a", database});
         },
         1, "user.mdb is immutable or append-only", "", true},
        {"an append-only folder",
         [&] {
             must({"chattr", "+a", folder});
         },
         1, "the folder of user.mdb is immutable or append-only", "", true},
        {"an immutable folder",
         [&] {
             must({"chattr", "+i", folder});
         },
         1, "the folder of user.mdb is immutable or append-only", "", true},
        {"a file bind-mounted on user.mdb", [&] { write_file(other, "mounted"); }, 1,
         "user.mdb is a mount point",
         "mount --bind " + shell_quoted(other) + " " + shell_quoted(database) + " &&"},
        {"the folder mounted read-only", [] {}, 1, "read-only file system",
         "mount --bind " + shell_quoted(folder) + " " + shell_quoted(folder) +
             " && mount -o remount,bind,ro " + shell_quoted(folder) + " &&"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_flags && !flags_missing.empty()) {
            std::printf("skipped \"%s\": no file system keeps chattr flags here (%s)\n", c.what,
                        flags_missing.c_str());
            continue;
        }
        expect_agreement(c.what, c.arrange, c.status, c.verdict_holds, c.setup, c.report_holds);
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// A script that runs the check must not read a lost report as an answer;
// the tool itself writes nothing, so a lost standard output changes nothing.
TEST_F(CheckTruth, AReportThatCannotBeWrittenIsStatusFour)
{
    const std::string lost[] = {"exec >/dev/full &&", "exec >&- &&"};
    const std::vector<std::string> asked[] = {{},     {"-h"},        {"--help"},
                                              {"/?"}, {"--version"}, {"--json"}};
    plant_alices_profile();
    const Tree before = tree();
    for (const std::string& redirect : lost) {
        for (const std::vector<std::string>& arguments : asked) {
            SCOPED_TRACE(redirect + (arguments.empty() ? "" : " " + arguments[0]));
            Outcome checked = run(check_tool, {}, "alice", redirect, arguments);
            EXPECT_EQ(checked.status, 4);
            EXPECT_NE(checked.err.find("standard output could not be written"), std::string::npos)
                << checked.err;
        }
        ASSERT_EQ(tree(), before);
    }
    for (const std::string& redirect : lost) {
        SCOPED_TRACE(redirect);
        plant_alices_profile();
        Outcome ran = run(tool, {}, "alice", redirect);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.err, "");
        EXPECT_FALSE(exists(database)) << "the run did not rename";
    }
}

} // namespace

namespace {

// A name reaches a terminal as characters that cannot control it, and a file
// as the tool's own bytes.
TEST_F(CheckTruth, ATerminalIsShownNoControlCharacterOfAName)
{
    struct Shown {
        const char* what;
        std::string name;
        std::string on_terminal;
    };
    const Shown folders[] = {
        {"U+009B, an 8-bit CSI, in UTF-8", "a\xc2\x9b[2J", "a\\xc2\\x9b[2J"},
        {"a lone byte 9B", "b\x9b[2J", "b\\x9b[2J"},
        {"DEL", "c\x7f", "c\\x7f"},
        {"U+0085, next line", "d\xc2\x85", "d\\xc2\\x85"},
        {"an overlong form of a slash", "e\xc0\xaf", "e\\xc0\\xaf"},
        {"a surrogate in UTF-8", "f\xed\xa0\x80", "f\\xed\\xa0\\x80"},
        {"a character of two bytes", "g\xc3\xa9", "g\xc3\xa9"},
        {"a character of four bytes", "h\xf0\x9f\x98\x80", "h\xf0\x9f\x98\x80"},
        {"a sequence cut short", "i\xe2\x82", "i\\xe2\\x82"},
    };
    const std::string root_product = product_of("root");
    for (const Shown& shown : folders) {
        SCOPED_TRACE(shown.what);
        spawn_command({"rm", "-rf", profiles + "/root"});
        plant(root_product + "/" + shown.name + "/user.mdb", "db");
        Outcome redirected, terminal;
        ASSERT_TRUE(in_one_minute([&](const std::string&) {
            on_terminal = false;
            redirected = run(check_tool, {});
            on_terminal = true;
            terminal = run(check_tool, {});
            on_terminal = false;
        })) << "every attempt straddled a minute";
        EXPECT_EQ(redirected.status, 0) << redirected.out;
        EXPECT_EQ(terminal.status, 0) << terminal.out;
        EXPECT_NE(redirected.out.find("data subfolder: " + shown.name + "\n"), std::string::npos)
            << redirected.out;
        // The terminal's copy is the file's, the name escaped, the line
        // ends as the terminal's line discipline gives them.
        std::string expected;
        for (char c : redirected.out)
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (std::size_t at = expected.find(shown.name); at != std::string::npos;
             at = expected.find(shown.name, at + shown.on_terminal.size()))
            expected.replace(at, shown.name.size(), shown.on_terminal);
        EXPECT_EQ(terminal.out, expected);
    }

    // The user name is an outside answer too; this one stops the plan.
    const std::string hostile = "m\x1b]0;owned\x07";
    uids[hostile] = "54322";
    write_file(passwd, read_file(passwd) + hostile + ":x:54322:54322::" + profiles + "/" + hostile +
                           ":/bin/sh\n");
    plant(product_of(hostile) + "/1/user.mdb", "db");
    on_terminal = true;
    Outcome terminal = run(check_tool, {}, hostile);
    on_terminal = false;
    Outcome redirected = run(check_tool, {}, hostile);
    EXPECT_EQ(terminal.status, 2) << terminal.out;
    EXPECT_NE(terminal.out.find("user name: m\\x1b]0;owned\\x07\r\n"), std::string::npos)
        << terminal.out;
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);
    EXPECT_NE(redirected.out.find("user name: " + hostile + "\n"), std::string::npos)
        << redirected.out;
}

} // namespace
