// The shipped host programs under system-call faults (strace --inject) and a
// kill at each step, as an account whose home lies in a temporary folder.
#include "faults/account_fixture.h"
#include "json_report.h"

namespace {

std::string relative_to(const std::string& root, const std::string& path)
{
    return path.substr(root.size() + 1);
}

// What a faulted run may leave: nothing changed, the one rename, or (where the
// process died or could not clean up) an empty placeholder under the archive
// name beside the untouched database.
enum Allowed { unchanged, renamed, unchanged_or_placeholder };

// A fault at a call the run may not make at all leaves the run to end as usual.
enum Ending { exits, killed, exits_or_killed };

struct Fault {
    const char* what;
    std::vector<std::string> strace; // -P and -e inject=... words; the paths filled in below
    Allowed allowed;
    Ending ending = exits;
};

// Placeholders in the strace words, replaced by the case's paths.
const std::string at_database = "@database";
const std::string at_archive = "@archive";

TEST_F(HostFaults, TheRenameUnderEveryFaultLosesNothingAndNeverLeavesTwoNames)
{
    const std::string rename_faults[] = {"EXDEV",  "EACCES", "EROFS", "ENOSPC",
                                         "EDQUOT", "EPERM",  "EIO"};
    std::vector<Fault> faults = {
        {"renameat2 works", {}, renamed},
        {"the file system lacks RENAME_NOREPLACE (EINVAL)",
         {"-P", at_database, "-e", "inject=renameat2:error=EINVAL"},
         renamed},
        {"the kernel lacks renameat2 (ENOSYS)",
         {"-P", at_database, "-e", "inject=renameat2:error=ENOSYS"},
         renamed},
        {"killed at renameat2",
         {"-P", at_database, "-e", "inject=renameat2:signal=KILL"},
         unchanged,
         killed},
    };
    for (const std::string& error : rename_faults)
        faults.push_back({"renameat2 refused",
                          {"-P", at_database, "-e", "inject=renameat2:error=" + error},
                          unchanged});
    // Each step of the fallback: claim the name, rename over the claim, and
    // take the claim back when the rename failed.
    const std::vector<std::string> fallback = {
        "-P", at_database, "-P", at_archive, "-e", "inject=renameat2:error=EINVAL"};
    auto with_fallback = [&](std::vector<std::string> more) {
        std::vector<std::string> words = fallback;
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    for (const char* error : {"EEXIST", "ENOSPC", "EPERM", "EACCES", "EDQUOT", "EROFS"})
        faults.push_back({"the claim refused",
                          with_fallback({"-e", std::string("inject=openat:error=") + error}),
                          unchanged});
    for (const char* error : {"EACCES", "EIO", "EXDEV", "ENOSPC", "EBUSY"})
        faults.push_back({"the rename over the claim refused",
                          with_fallback({"-e", std::string("inject=rename:error=") + error}),
                          unchanged});
    faults.push_back(
        {"the rename and taking the claim back both refused",
         with_fallback({"-e", "inject=rename:error=EIO", "-e", "inject=unlink:error=EACCES"}),
         unchanged_or_placeholder});
    faults.push_back({"killed at the claim", with_fallback({"-e", "inject=openat:signal=KILL"}),
                      unchanged, killed});
    faults.push_back({"killed at the rename over the claim",
                      with_fallback({"-e", "inject=rename:signal=KILL"}), unchanged_or_placeholder,
                      killed});
    faults.push_back(
        {"killed while taking the claim back",
         with_fallback({"-e", "inject=rename:error=EIO", "-e", "inject=unlink:signal=KILL"}),
         unchanged_or_placeholder, killed});
    faults.push_back(
        {"killed after the rename over the claim, at the process's end",
         {"-e", "inject=renameat2:error=EINVAL", "-e", "inject=exit_group:signal=KILL"},
         renamed,
         killed});
    // A link-and-unlink way would leave two names here; the rename needs neither.
    faults.push_back(
        {"no hard links (link refused)",
         with_fallback({"-e", "inject=link:error=EPERM", "-e", "inject=linkat:error=EPERM"}),
         renamed, exits_or_killed});
    faults.push_back({"unlink refused", with_fallback({"-e", "inject=unlink:error=EACCES"}),
                      renamed, exits_or_killed});
    faults.push_back({"killed at unlink", with_fallback({"-e", "inject=unlink:signal=KILL"}),
                      renamed, exits_or_killed});

    const std::string product = product_of("root");
    const std::string database = product + "/1002/user.mdb";
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        Tree before;
        std::string stamp, archive;
        Outcome outcome;
        ASSERT_TRUE(in_one_minute([&](const std::string& started) {
            spawn_command({"rm", "-rf", profiles + "/root"});
            plant(product + "/1001/user.mdb", "older database");
            plant(database, "the current database");
            plant(product + "/user.mdb", "a stray database");
            before = tree();
            stamp = started;
            archive = product + "/1002/user_" + stamp + ".mdb";
            std::vector<std::string> words = fault.strace;
            for (std::string& word : words)
                word = word == at_database ? database : word == at_archive ? archive : word;
            outcome = run(tool, words);
        })) << "every attempt straddled a minute";

        const bool was_killed = outcome.status == 128 + 9;
        if (fault.ending != exits_or_killed) {
            EXPECT_EQ(was_killed, fault.ending == killed) << outcome.status;
        }
        if (!was_killed) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.err, "");
        }
        EXPECT_EQ(outcome.out, "");

        const Tree after = tree();
        Tree placeholder = before;
        placeholder[relative_to(profiles, archive)] = "";
        const bool is_unchanged = after == before;
        const bool is_renamed =
            single_rename_of(before, after, stamp) == relative_to(profiles, database);
        const bool is_placeholder = after == placeholder;
        switch (fault.allowed) {
        case unchanged:
            EXPECT_TRUE(is_unchanged);
            break;
        case renamed:
            EXPECT_TRUE(is_renamed);
            break;
        case unchanged_or_placeholder:
            EXPECT_TRUE(is_unchanged || is_placeholder);
            break;
        }
        // The database is one file under one name, whatever happened.
        struct stat db;
        struct stat kept;
        if (lstat(database.c_str(), &db) == 0 && lstat(archive.c_str(), &kept) == 0) {
            EXPECT_FALSE(db.st_ino == kept.st_ino) << "two names of one file";
        }
        if (lstat(database.c_str(), &db) == 0) {
            EXPECT_EQ(db.st_nlink, 1u);
        }
    }
}

// Where the choice cannot be made on the whole listing or on an exact
// identity, both programs stop: the tool changes nothing, the check says 2.
TEST_F(HostFaults, AListingOrIdentityThatFailsStopsBothPrograms)
{
    const std::string product = product_of("root");
    struct ListingFault {
        const char* what;
        std::vector<std::string> strace;
        bool killed;
        std::string user = "root";
    };
    const ListingFault faults[] = {
        {"the product folder cannot be opened (EACCES)",
         {"-P", product, "-e", "inject=openat:error=EACCES"},
         false},
        {"too many open files", {"-P", product, "-e", "inject=openat:error=EMFILE"}, false},
        {"the first read of the listing fails",
         {"-P", product, "-e", "inject=getdents64:error=EIO:when=1"},
         false},
        {"a later read of the listing fails",
         {"-P", product, "-e", "inject=getdents64:error=EIO:when=2"},
         false},
        // As an account the system's other name services do not make up (they
        // answer for root, with the real home folder).
        {"the password database cannot be read",
         {"-P", "/etc/passwd", "-e", "inject=openat:error=EACCES"},
         false,
         "alice"},
        {"killed while listing",
         {"-P", product, "-e", "inject=getdents64:signal=KILL:when=2"},
         true},
    };
    // Enough folders for several reads, each with a database, and a stray one
    // that an empty listing's name would address.
    for (int i = 1; i <= 3000; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", i);
        plant(product + "/" + name + "/user.mdb", std::string("database ") + name);
    }
    plant(product + "/user.mdb", "a stray database");
    const Tree before = tree();

    JsonReports reports;
    for (const ListingFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        Outcome ran = run(tool, fault.strace, fault.user);
        EXPECT_EQ(ran.status, fault.killed ? 128 + 9 : 0);
        EXPECT_EQ(ran.out, "");
        ASSERT_EQ(tree(), before) << "the tool changed something";
        if (fault.killed)
            continue;
        Outcome checked, json;
        ASSERT_TRUE(in_one_minute([&](const std::string&) {
            checked = run(check_tool, fault.strace, fault.user);
            json = run(check_tool, fault.strace, fault.user, "", {"--json"});
        })) << "every attempt straddled a minute";
        EXPECT_EQ(checked.status, 2) << checked.out;
        EXPECT_NE(checked.out.find("verdict: a run now would stop"), std::string::npos)
            << checked.out;
        add_json_case(reports, fault.what, json_of_check, checked, json);
        ASSERT_EQ(tree(), before) << "the check changed something";
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
    // And without a fault, the folder that sorts last.
    EXPECT_EQ(run(check_tool, {}).status, 0);
    EXPECT_EQ(run(tool, {}).status, 0);
    EXPECT_FALSE(exists(product + "/f3000/user.mdb"));
}

// Root reads any folder; an ordinary account meets its own permissions.
TEST_F(HostFaults, AProductFolderWithoutReadPermissionStopsBothPrograms)
{
    const std::string product = product_of("alice");
    plant(product + "/1001/user.mdb", "older");
    plant(product + "/1002/user.mdb", "current");
    plant(product + "/user.mdb", "a stray database");
    ASSERT_EQ(spawn_command({"chown", "-R", "54321:54321", profiles + "/alice"}).status, 0);
    ASSERT_EQ(chmod(product.c_str(), 0300), 0);
    const Tree before = tree();

    JsonReports reports;
    Outcome checked, json;
    ASSERT_TRUE(in_one_minute([&](const std::string&) {
        checked = run(check_tool, {}, "alice");
        json = run(check_tool, {}, "alice", "", {"--json"});
    })) << "every attempt straddled a minute";
    EXPECT_EQ(checked.status, 2) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("could not be read to its end"), std::string::npos) << checked.out;
    add_json_case(reports, "a product folder it cannot read", json_of_check, checked, json);
    EXPECT_EQ(run(tool, {}, "alice").status, 0);
    EXPECT_EQ(tree(), before);

    // A profile that is not there at all: nothing to do, nothing changed.
    spawn_command({"rm", "-rf", profiles + "/alice"});
    ASSERT_TRUE(in_one_minute([&](const std::string&) {
        checked = run(check_tool, {}, "alice");
        json = run(check_tool, {}, "alice", "", {"--json"});
    })) << "every attempt straddled a minute";
    EXPECT_EQ(checked.status, 1) << checked.out;
    EXPECT_NE(checked.out.find("there is no product folder"), std::string::npos) << checked.out;
    add_json_case(reports, "no profile", json_of_check, checked, json);
    EXPECT_EQ(run(tool, {}, "alice").status, 0);
    EXPECT_EQ(tree(), Tree());
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// An entry the listing gives no type for, or that is a link, is looked at;
// when that look fails for any reason but a dangling link or a loop, the
// entry may be the folder that sorts last, and the listing cannot be used.
TEST_F(HostFaults, AnEntryThatCannotBeLookedAtStopsBothPrograms)
{
    struct UnreadableEntry {
        const char* what;
        std::vector<std::string> strace;
        std::string user;
    };
    const UnreadableEntry cases[] = {
        {"an I/O error", {"-P", "zzz", "-e", "inject=newfstatat:error=EIO"}, "root"},
        {"no memory", {"-P", "zzz", "-e", "inject=newfstatat:error=ENOMEM"}, "root"},
        {"a link into a folder the account cannot search", {}, "alice"},
    };
    JsonReports reports;
    for (const UnreadableEntry& c : cases) {
        SCOPED_TRACE(c.what);
        spawn_command({"rm", "-rf", profiles + "/" + c.user});
        const std::string product = product_of(c.user);
        plant(product + "/1001/user.mdb", "older");
        plant(product + "/1002/user.mdb", "current");
        plant(product + "/../closed/zzz/user.mdb", "behind a closed folder");
        ASSERT_EQ(symlink("../closed/zzz", (product + "/zzz").c_str()), 0);
        if (c.user == "alice") {
            ASSERT_EQ(spawn_command({"chown", "-R", "54321:54321", profiles + "/alice"}).status, 0);
        }
        ASSERT_EQ(chmod((product + "/../closed").c_str(), 0700), 0);
        ASSERT_EQ(spawn_command({"chown", "root:root", product + "/../closed"}).status, 0);
        const Tree before = tree();

        Outcome checked, json;
        ASSERT_TRUE(in_one_minute([&](const std::string&) {
            checked = run(check_tool, c.strace, c.user);
            json = run(check_tool, c.strace, c.user, "", {"--json"});
        })) << "every attempt straddled a minute";
        EXPECT_EQ(checked.status, 2) << checked.out << checked.err;
        EXPECT_NE(checked.out.find("could not be read to its end"), std::string::npos)
            << checked.out;
        add_json_case(reports, c.what, json_of_check, checked, json);
        EXPECT_EQ(run(tool, c.strace, c.user).status, 0);
        EXPECT_EQ(tree(), before) << "a lesser folder's database was archived";
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// The archives beside the database are counted from a listing of their
// own. One that fails, at its first read or part way through, is said to
// have failed, with no count of what it gave before: a count of part of a
// folder is a wrong answer. The verdict and the status stay the run's.
TEST_F(HostFaults, AnArchivesListingThatFailsPartWayCountsNothing)
{
    const std::string product = product_of("root");
    const std::string folder = product + "/1002";
    plant(product + "/1001/user.mdb", "older");
    plant(folder + "/user.mdb", "current");
    // A day's archives, a minute apart: more than one read of the listing.
    for (int minute = 0; minute < 24 * 60; minute++) {
        char name[32];
        std::snprintf(name, sizeof name, "user_20200101_%02d%02d.mdb", minute / 60, minute % 60);
        plant(folder + "/" + name, "");
    }
    const Tree before = tree();
    const std::string failed = "\narchives: 1002 could not be listed (error 31)\n";
    struct ArchivesFault {
        const char* what;
        std::string inject;
        std::string line;
    };
    const ArchivesFault faults[] = {
        {"no fault", "",
         "\narchives: 1440 in 1002, newest user_20200101_2359.mdb (2020-01-01 23:59), 0 bytes in "
         "all\n"},
        {"the first read fails", "inject=getdents64:error=EIO:when=1", failed},
        {"the second read fails", "inject=getdents64:error=EIO:when=2", failed},
        {"the third read fails", "inject=getdents64:error=EIO:when=3", failed},
    };
    JsonReports reports;
    for (const ArchivesFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const std::vector<std::string> strace =
            fault.inject.empty() ? std::vector<std::string>{}
                                 : std::vector<std::string>{"-P", folder, "-e", fault.inject};
        Outcome checked, json;
        ASSERT_TRUE(in_one_minute([&](const std::string&) {
            checked = run(check_tool, strace);
            json = run(check_tool, strace, "root", "", {"--json"});
        })) << "every attempt straddled a minute";
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        EXPECT_NE(checked.out.find("verdict: a run now would rename"), std::string::npos)
            << checked.out;
        EXPECT_NE(checked.out.find(fault.line), std::string::npos) << checked.out;
        add_json_case(reports, fault.what, json_of_check, checked, json);
        ASSERT_EQ(tree(), before) << "the check changed something";
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

// Each look of the check that fails for a reason it cannot name says so,
// with the platform's error, in the text and in the JSON: the archive
// name's, the database's, the opens for the rename's rights, an archive's
// size. The run itself makes none of these looks; the check's answer is
// what it could see.
TEST_F(HostFaults, EachLookOfTheCheckThatFailsSaysWhyWithItsError)
{
    const std::string product = product_of("root");
    const std::string folder = product + "/1002";
    const std::string database = folder + "/user.mdb";
    const std::string older_archive = folder + "/user_20200101_0000.mdb";
    struct LookFault {
        const char* what;
        std::string path; // "@archive": this minute's archive name
        std::string inject;
        int status;
        std::string holds;
    };
    const LookFault faults[] = {
        {"the database's look fails", database, "inject=newfstatat:error=EIO", 1,
         "\nverdict: a run now would change nothing: the database cannot be examined (error "
         "31)\n"},
        {"the archive name's look fails", "@archive", "inject=newfstatat:error=EIO", 1,
         "\nverdict: a run now would change nothing: the archive name cannot be examined (error "
         "31)\n"},
        {"the database's open for the rename fails", database, "inject=openat:error=EIO", 1,
         "\nverdict: a run now would change nothing: user.mdb cannot be opened for the rename "
         "(error 31)\n"},
        {"the folder's open for adding the archive fails", folder, "inject=openat:error=EIO", 1,
         "\nverdict: a run now would change nothing: the folder of user.mdb cannot be opened for "
         "adding the archive (error 31)\n"},
        // Busy is a mount point's answer for the file; for the folder, no
        // reason the check can name.
        {"the folder's open is refused as busy", folder, "inject=openat:error=EBUSY", 1,
         "\nverdict: a run now would change nothing: the folder of user.mdb cannot be opened for "
         "adding the archive (error 170)\n"},
        {"an archive's size cannot be read", older_archive, "inject=newfstatat:error=EIO", 0,
         "\narchives: 2 in 1002, newest user_20200101_0001.mdb (2020-01-01 00:01), 3 bytes in "
         "all but 1 whose size could not be read\n"},
    };
    JsonReports reports;
    for (const LookFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        spawn_command({"rm", "-rf", profiles + "/root"});
        plant(product + "/1001/user.mdb", "older");
        plant(database, "current");
        plant(older_archive, "12345");
        plant(folder + "/user_20200101_0001.mdb", "123");
        const Tree before = tree();
        Outcome checked, json;
        ASSERT_TRUE(in_one_minute([&](const std::string& stamp) {
            const std::string path =
                fault.path == "@archive" ? folder + "/user_" + stamp + ".mdb" : fault.path;
            const std::vector<std::string> strace = {"-P", path, "-e", fault.inject};
            checked = run(check_tool, strace);
            json = run(check_tool, strace, "root", "", {"--json"});
        })) << "every attempt straddled a minute";
        EXPECT_EQ(checked.status, fault.status) << checked.out << checked.err;
        EXPECT_NE(checked.out.find(fault.holds), std::string::npos) << checked.out;
        add_json_case(reports, fault.what, json_of_check, checked, json);
        ASSERT_EQ(tree(), before) << "the check changed something";
    }
    EXPECT_EQ(judge_json_cases(reports, "utf-8"), "");
}

} // namespace
