// The MSI under Wine's msiexec, as an administrator runs it: with the
// defaults, without the logon entry, the logon entry alone and into a folder
// with spaces; upgrades from the parent commit's own MSI that keep the
// folder and the feature choice unless told otherwise, a downgrade to it
// refused, a folder too long for the Run key refused, the move
// between two builds of one version the read-me gives, and uninstalls that
// leave nothing behind; on an installed machine, a repair and the prune
// turned on, changed or off in place; the tables Windows Installer's
// file-versioning rules and a managed install read.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "translated_lines.h"
#include "wine_deployment.h"

namespace {

const std::string msi = ARCHIVE_MSI;
const std::string zip = ARCHIVE_ZIP;
const std::string next_msi = ARCHIVE_NEXT_MSI;
const std::string per_user_msi = ARCHIVE_PER_USER_MSI;
const std::string next_per_user_msi = ARCHIVE_NEXT_PER_USER_MSI;
const std::string cmake = CMAKE_PROGRAM;
// Below HKLM for the per-machine package, HKCU for the per-user one.
const std::string run_key = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string uninstall_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string own_key_name = "\\Software\\archive-user-db";
const std::string default_folder = "C:\\Program Files\\archive-user-db\\";
const char* const installed_files[] = {"archive-user-db.exe",
                                       "archive-user-dbw.exe",
                                       "archive-user-db-check.exe",
                                       "archive-user-db-prune.exe",
                                       "archive-user-db-prunew.exe",
                                       "README.txt",
                                       "LICENSE.txt"};

// The lines of a Windows program's output, without their carriage returns.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// "    name    REG_SZ    data": the data when the line names `name`.
bool registry_value(const std::string& line, const std::string& name, std::string& data)
{
    const std::string marker = "    " + name + "    REG_SZ    ";
    if (line.compare(0, marker.size(), marker) != 0)
        return false;
    data = line.substr(marker.size());
    return true;
}

// The parent commit's MSI, the folder of its files and its per-user MSI
// (empty for a parent without one), as tests/wine/build_parent.cmake
// recorded them; `none` says why there are none (a shallow clone, the first
// commit).
struct ParentPackage {
    std::string msi, files, per_user_msi, none;
};

ParentPackage parent_package()
{
    std::string record = read_file(ARCHIVE_PARENT_RECORD);
    while (!record.empty() && record.back() == '\n')
        record.pop_back();
    if (record.empty())
        return {"", "", "", "no record in " ARCHIVE_PARENT_RECORD};
    if (record.compare(0, 6, "none: ") == 0)
        return {"", "", "", record.substr(6)};
    const std::size_t first = record.find(' '), second = record.find(' ', first + 1);
    const std::string per_user = record.substr(second + 1);
    return {record.substr(0, first), record.substr(first + 1, second - first - 1),
            per_user == "-" ? "" : per_user, ""};
}

// A property of a package, as msiinfo lists it.
std::string property_of(const std::string& package, const std::string& name)
{
    std::string line;
    for (char c : spawn_command({"msiinfo", "export", package, "Property"}).out + "\n") {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.compare(0, name.size() + 1, name + "\t") == 0)
            return line.substr(name.size() + 1);
        line.clear();
    }
    return "";
}

class WineMsi : public WineEndToEnd {
  protected:
    void TearDown() override
    {
        // Whatever a failed case left installed stays out of the next one's way.
        const ParentPackage parent = parent_package();
        for (const std::string& package :
             {next_msi, msi, parent.msi, next_per_user_msi, per_user_msi, parent.per_user_msi})
            if (!package.empty())
                msiexec({"/x", z_drive_path_of(package)});
        WineEndToEnd::TearDown();
    }

    static Outcome msiexec(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "msiexec");
        arguments.push_back("/qn");
        return run_started_under_wine(arguments, "root");
    }

    // The parent commit's MSI installed with `install`, then this one over it
    // with `upgrade`; the upgrade's outcome.
    static Outcome install_then_upgrade(const ParentPackage& parent,
                                        const std::vector<std::string>& install,
                                        const std::vector<std::string>& upgrade)
    {
        std::vector<std::string> first = {"/i", z_drive_path_of(parent.msi)};
        first.insert(first.end(), install.begin(), install.end());
        Outcome installed = msiexec(first);
        if (installed.status != 0)
            return installed;
        std::vector<std::string> second = {"/i", z_drive_path_of(msi)};
        second.insert(second.end(), upgrade.begin(), upgrade.end());
        return msiexec(second);
    }

    // Where a folder of the Windows side ("C:\\x\\y\\") lies on this one.
    std::string host_folder_of(const std::string& windows) const
    {
        std::string path = wine_prefix->drive_c + "/" + windows.substr(3);
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        return path;
    }

    // What reg lists under `key`.
    static std::string listed_under(const std::string& key)
    {
        return run_started_under_wine({"reg", "query", key}, "root").out;
    }

    // The logon entry's command line, or the prune's, under HKLM or HKCU;
    // empty when there is none.
    static std::string run_entry(const std::string& name = "archive-user-db",
                                 const std::string& root = "HKLM")
    {
        std::string data;
        for (const std::string& line : lines_of(listed_under(root + run_key)))
            if (registry_value(line, name, data))
                return data;
        return "";
    }

    // A value under the product's own key; empty when there is none.
    static std::string remembered(const std::string& name, const std::string& root = "HKLM")
    {
        std::string data;
        for (const std::string& line : lines_of(listed_under(root + own_key_name)))
            if (registry_value(line, name, data))
                return data;
        return "";
    }

    // Every value either package writes to the registry, as reg lists them.
    static std::string registry_state()
    {
        std::string state;
        for (const char* root : {"HKLM", "HKCU"})
            state +=
                listed_under(root + run_key) +
                run_started_under_wine({"reg", "query", root + own_key_name, "/s"}, "root").out;
        return state;
    }

    // Each entry of Programs and Features for the product, as
    // "name, maker, version, install location, read-me".
    static std::vector<std::string> product_entries()
    {
        std::vector<std::string> entries;
        std::string name, maker, version, location, readme, data;
        auto close = [&]() {
            if (name == "archive-user-db")
                entries.push_back(name + ", " + maker + ", " + version + ", " + location + ", " +
                                  readme);
            name = maker = version = location = readme = "";
        };
        Outcome listed = run_started_under_wine({"reg", "query", uninstall_key, "/s"}, "root");
        for (const std::string& line : lines_of(listed.out)) {
            if (line.compare(0, 5, "HKEY_") == 0)
                close();
            else if (registry_value(line, "DisplayName", data))
                name = data;
            else if (registry_value(line, "Publisher", data))
                maker = data;
            else if (registry_value(line, "DisplayVersion", data))
                version = data;
            else if (registry_value(line, "InstallLocation", data))
                location = data;
            else if (registry_value(line, "ReadMe", data))
                readme = data;
        }
        close();
        return entries;
    }

    // The files of the zip beside the MSI, unpacked into `folder`.
    static std::string unpacked_zip(const std::string& folder)
    {
        Outcome unpacked =
            spawn_command({cmake, "-E", "chdir", folder, cmake, "-E", "tar", "xf", zip});
        EXPECT_EQ(unpacked.status, 0) << unpacked.err;
        const std::string name = zip.substr(zip.rfind('/') + 1);
        return folder + "/" + name.substr(0, name.size() - 4);
    }

    static std::vector<std::string> entry_of(const std::string& version, const std::string& folder)
    {
        return {"archive-user-db, " ARCHIVE_MAKER ", " + version + ", " + folder + ", " + folder +
                "README.txt"};
    }

    static void expect_installed(const std::string& folder, const std::string& expected_from)
    {
        for (const char* name : installed_files) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(exists(folder + "/" + name)) << "not installed in " << folder;
            EXPECT_TRUE(read_file(folder + "/" + name) == read_file(expected_from + "/" + name))
                << "not the bytes of " << expected_from;
        }
    }

    // Nothing of either package left: no program, no folder, no logon
    // entry, no remembered folder, no entry in Programs and Features.
    void expect_nothing_left(const std::string& folder)
    {
        EXPECT_FALSE(exists(host_folder_of(folder))) << folder << " is still there";
        for (const char* root : {"HKLM", "HKCU"}) {
            SCOPED_TRACE(root);
            EXPECT_EQ(run_entry("archive-user-db", root), "");
            EXPECT_EQ(run_entry("archive-user-db-prune", root), "");
            Outcome own_key = run_under_wine({"reg", "query", root + own_key_name}, "root");
            EXPECT_NE(own_key.status, 0) << own_key.out;
        }
        EXPECT_TRUE(product_entries().empty());
    }
};

TEST_F(WineMsi, InstallsAsAskedAndUninstallsWithoutATrace)
{
    struct InstallCase {
        const char* what;
        std::vector<std::string> properties;
        std::string folder; // where the programs must land, as Windows names it
        bool run_at_logon;
        std::vector<std::string> removal; // after the package's path
    };
    const std::vector<std::string> uninstall = {"/x"};
    const InstallCase cases[] = {
        {"the defaults", {}, default_folder, true, uninstall},
        {"without the logon entry", {"ADDLOCAL=Programs"}, default_folder, false, uninstall},
        // The programs come with it, and go with REMOVE=Programs.
        {"the logon entry alone",
         {"ADDLOCAL=RunAtLogon"},
         default_folder,
         true,
         {"/i", "REMOVE=Programs"}},
        {"into a folder with spaces",
         {"INSTALLDIR=C:\\Archive Tools\\archive user db\\"},
         "C:\\Archive Tools\\archive user db\\",
         true,
         uninstall},
    };
    TempFolder temp;
    const std::string from_zip = unpacked_zip(temp.path);

    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"/i", z_drive_path_of(msi)};
        arguments.insert(arguments.end(), c.properties.begin(), c.properties.end());
        Outcome installed = msiexec(arguments);
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

        expect_installed(host_folder_of(c.folder), from_zip);
        EXPECT_EQ(product_entries(), entry_of(ARCHIVE_VERSION, c.folder));
        if (c.run_at_logon) {
            EXPECT_EQ(run_entry(), "\"" + c.folder + "archive-user-dbw.exe\"");
            const std::string db = in_product("msi", "1002/user.mdb");
            plant({{db, file, "at logon"}});
            EXPECT_TRUE(logon_archives(users, db, "msi")) << "the logon entry did not archive";
            remove_planted();
        } else {
            EXPECT_EQ(run_entry(), "");
        }

        std::vector<std::string> removal = c.removal;
        removal.insert(removal.begin() + 1, z_drive_path_of(msi));
        Outcome removed = msiexec(removal);
        EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
        expect_nothing_left(c.folder);
    }
}

TEST_F(WineMsi, UpgradesAsAskedAndRefusesADowngrade)
{
    struct UpgradeCase {
        const char* what;
        std::vector<std::string> install, upgrade; // properties
        std::string folder;                        // where the upgrade must land
        bool run_at_logon;
        std::string left; // the folder of the install, which must be gone
    };
    const std::string tools_a = "C:\\Tools A\\", tools_b = "C:\\Tools B\\";
    const UpgradeCase cases[] = {
        {"the defaults", {}, {}, default_folder, true, ""},
        {"the feature choice kept", {"ADDLOCAL=Programs"}, {}, default_folder, false, ""},
        {"the folder kept", {"INSTALLDIR=" + tools_a}, {}, tools_a, true, ""},
        {"a folder given at the upgrade",
         {"INSTALLDIR=" + tools_a},
         {"INSTALLDIR=" + tools_b},
         tools_b,
         true,
         tools_a},
    };
    const ParentPackage parent = parent_package();
    if (!parent.none.empty())
        GTEST_SKIP() << "no MSI of the parent commit to upgrade: " << parent.none;
    // The version counts the commits: a test binary built before the last
    // commit would name the packages of the one before.
    ASSERT_EQ(property_of(msi, "ProductVersion"), ARCHIVE_VERSION)
        << "the tests were built for another commit: build them again";
    EXPECT_NE(property_of(parent.msi, "ProductVersion"), ARCHIVE_VERSION);
    ASSERT_NE(read_file(parent.files + "/archive-user-db.exe"), read_file(tool))
        << "the parent's programs are these bytes: the upgrade would prove nothing";
    TempFolder temp;
    const std::string from_zip = unpacked_zip(temp.path);
    // What Windows shows at a downgrade; Wine's quiet msiexec shows and logs nothing.
    Outcome condition = spawn_command({"msiinfo", "export", msi, "LaunchCondition"});
    EXPECT_NE(condition.out.find("NOT WIX_DOWNGRADE_DETECTED\tA newer version of archive-user-db "
                                 "is already installed"),
              std::string::npos)
        << condition.out << condition.err;

    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome upgraded = install_then_upgrade(parent, c.install, c.upgrade);
        ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
        const std::vector<std::string> newer = entry_of(ARCHIVE_VERSION, c.folder);
        EXPECT_EQ(product_entries(), newer) << "not one entry, of the newer version";
        expect_installed(host_folder_of(c.folder), from_zip);
        EXPECT_EQ(run_entry(), c.run_at_logon ? "\"" + c.folder + "archive-user-dbw.exe\"" : "");
        if (!c.left.empty()) {
            EXPECT_FALSE(exists(host_folder_of(c.left))) << "the upgrade left " << c.left;
        }

        Outcome downgraded = msiexec({"/i", z_drive_path_of(parent.msi)});
        EXPECT_NE(downgraded.status, 0) << "an older version installed over a newer one";
        EXPECT_EQ(product_entries(), newer);
        expect_installed(host_folder_of(c.folder), from_zip);

        Outcome removed = msiexec({"/x", z_drive_path_of(msi)});
        EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
        expect_nothing_left(c.folder);
    }
}

// A signed and an unsigned build of one version: one product code, two
// package codes (here another package code stands for the signature's
// bytes). The read-me's way from one to the other: remove by the product
// code it names, then install.
TEST_F(WineMsi, MovesBetweenTwoBuildsOfOneVersionAsTheReadMeSays)
{
    TempFolder temp;
    const std::string other = temp.path + "/other.msi";
    ASSERT_EQ(spawn_command({cmake, "-E", "copy", msi, other}).status, 0);
    Outcome recoded =
        spawn_command({"msibuild", other, "-s", "archive-user-db " ARCHIVE_VERSION, ARCHIVE_MAKER,
                       "x64;1033", "{0D8E4C52-6B1F-4C3A-9E27-5A4F1B2C3D4E}"});
    ASSERT_EQ(recoded.status, 0) << recoded.err;
    const std::string product_code = property_of(msi, "ProductCode");
    ASSERT_EQ(product_code.size(), 38U) << "no product code in the MSI";

    ASSERT_EQ(msiexec({"/i", z_drive_path_of(msi)}).status, 0);
    const std::string readme = read_file(host_folder_of(default_folder) + "/README.txt");
    EXPECT_NE(readme.find("    msiexec /x " + product_code + " /qn\r\n"), std::string::npos)
        << "the read-me does not give the product code " << product_code;
    Outcome removed = msiexec({"/x", product_code});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    expect_nothing_left(default_folder);

    ASSERT_EQ(msiexec({"/i", z_drive_path_of(other)}).status, 0);
    EXPECT_EQ(product_entries(), entry_of(ARCHIVE_VERSION, default_folder));
    EXPECT_EQ(run_entry(), "\"" + default_folder + "archive-user-dbw.exe\"");
    EXPECT_EQ(msiexec({"/x", product_code}).status, 0);
    expect_nothing_left(default_folder);
}

// PruneAtLogon is off unless KEEP_ARCHIVES is given; its Run value names
// the windowless prune with exactly the values given; a value the prune
// would refuse fails the install with nothing installed, and the log of
// the install (/l*v) says which value and why.
TEST_F(WineMsi, PruneAtLogonIsOffUnlessAskedAndRefusesWhatThePruneWould)
{
    const std::string prunew = "\"" + default_folder + "archive-user-db-prunew.exe\"";
    struct PruneCase {
        std::vector<std::string> properties;
        std::string prune_entry; // empty: none; "refused": the install fails
        std::string logged = ""; // a refusal's reason in the log; empty: a launch condition's
    };
    const std::string keep_takes = " refused: the prune takes a whole number from 1 to 9999";
    const std::string age_takes = " refused: the prune takes a whole number from 1 to 36500";
    const PruneCase cases[] = {
        {{}, ""},
        {{"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=90"}, prunew + " --keep 30 --max-age 90"},
        {{"KEEP_ARCHIVES=30"}, prunew + " --keep 30"},
        {{"ADDLOCAL=Programs", "KEEP_ARCHIVES=30"}, ""},
        {{"ADDLOCAL=Programs,RunAtLogon,PruneAtLogon", "KEEP_ARCHIVES=9999"},
         prunew + " --keep 9999"},
        {{"KEEP_ARCHIVES=abc"}, "refused", "KEEP_ARCHIVES=\"abc\"" + keep_takes},
        {{"KEEP_ARCHIVES=0"}, "refused", "KEEP_ARCHIVES=\"0\"" + keep_takes},
        {{"KEEP_ARCHIVES=10000"}, "refused", "KEEP_ARCHIVES=\"10000\"" + keep_takes},
        {{"KEEP_ARCHIVES=+3"}, "refused", "KEEP_ARCHIVES=\"+3\"" + keep_takes},
        {{"KEEP_ARCHIVES=3 "}, "refused", "KEEP_ARCHIVES=\"3 \"" + keep_takes},
        {{"KEEP_ARCHIVES=3x"}, "refused", "KEEP_ARCHIVES=\"3x\"" + keep_takes},
        {{"KEEP_ARCHIVES=" + std::string(64, '9')},
         "refused",
         "KEEP_ARCHIVES refused: longer than 63 characters; the prune takes a whole number"},
        {{"MAX_AGE_DAYS=90"}, "refused"},
        {{"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=0"}, "refused", "MAX_AGE_DAYS=\"0\"" + age_takes},
        {{"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=36501"},
         "refused",
         "MAX_AGE_DAYS=\"36501\"" + age_takes},
        {{"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=9O"}, "refused", "MAX_AGE_DAYS=\"9O\"" + age_takes},
        // A fullwidth three, which an ANSI property would best-fit to "3"
        // and the prune at logon refuses: logged as its escape.
        {{"KEEP_ARCHIVES=\xef\xbc\x93"}, "refused", "KEEP_ARCHIVES=\"\\uff13\"" + keep_takes},
        // Past 2^32 a condition's comparison reads them as 3 and 90.
        {{"KEEP_ARCHIVES=4294967299"}, "refused", "KEEP_ARCHIVES=\"4294967299\"" + keep_takes},
        {{"KEEP_ARCHIVES=18446744073709551619"},
         "refused",
         "KEEP_ARCHIVES=\"18446744073709551619\"" + keep_takes},
        {{"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=4294967386"},
         "refused",
         "MAX_AGE_DAYS=\"4294967386\"" + age_takes},
        // The feature without its value: a Run value with no arguments.
        {{"ADDLOCAL=ALL"}, "refused"},
    };
    TempFolder temp;
    const std::string log = temp.path + "/install.log";
    for (const PruneCase& c : cases) {
        std::string shown;
        for (const std::string& property : c.properties)
            shown += "[" + property + "]";
        SCOPED_TRACE(shown);
        std::vector<std::string> arguments = {"/i", z_drive_path_of(msi)};
        arguments.insert(arguments.end(), c.properties.begin(), c.properties.end());
        if (c.prune_entry == "refused") {
            std::remove(log.c_str());
            arguments.insert(arguments.end(), {"/l*v", z_drive_path_of(log)});
        }
        Outcome installed = msiexec(arguments);
        if (c.prune_entry == "refused") {
            // 1603, which Wine's msiexec returns modulo 256.
            EXPECT_EQ(installed.status, 1603 % 256) << installed.out << installed.err;
            expect_nothing_left(default_folder);
            // A refusal of the launch conditions alone blames no value.
            const std::string logged = read_file(log);
            const std::size_t reason = logged.find("\nCheckPruneValues: " + c.logged);
            EXPECT_EQ(reason != std::string::npos, !c.logged.empty())
                << "the log does not say why, or blames a value:\n"
                << logged.substr(0, 4000);
            continue;
        }
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
        EXPECT_EQ(run_entry("archive-user-db-prune"), c.prune_entry);
        EXPECT_EQ(msiexec({"/x", z_drive_path_of(msi)}).status, 0);
        expect_nothing_left(default_folder);
    }
}

// A Run value longer than 260 characters is never started: a folder whose
// longest logon entry would be longer is refused, with the reason in the
// log, and nothing installed; one at the limit installs. The longest entry
// is the prune's with its longest arguments, 56 characters beside the
// folder, or with longer ones given (leading zeros, which the prune takes).
TEST_F(WineMsi, RefusesAFolderWhoseLogonEntriesWouldBeTooLongToRun)
{
    struct FolderCase {
        std::size_t length; // of INSTALLDIR, "C:\\" and the closing separator included
        std::vector<std::string> properties;
        bool installs;
    };
    const FolderCase cases[] = {
        {204, {"KEEP_ARCHIVES=9999", "MAX_AGE_DAYS=36500"}, true},
        {205, {}, false},
        {204, {"KEEP_ARCHIVES=" + std::string(30, '0') + "3"}, false},
        {193, {"KEEP_ARCHIVES=" + std::string(30, '0') + "3"}, true},
    };
    TempFolder temp;
    const std::string log = temp.path + "/install.log";
    for (const FolderCase& c : cases) {
        const std::string folder = "C:\\" + std::string(c.length - 4, 'a') + "\\";
        SCOPED_TRACE(std::to_string(c.length) + " characters, " +
                     std::to_string(c.properties.size()) + " properties");
        std::remove(log.c_str());
        std::vector<std::string> arguments = {"/i", z_drive_path_of(msi), "INSTALLDIR=" + folder,
                                              "/l*v", z_drive_path_of(log)};
        arguments.insert(arguments.end(), c.properties.begin(), c.properties.end());
        Outcome installed = msiexec(arguments);
        const std::string logged = read_file(log);
        if (!c.installs) {
            EXPECT_EQ(installed.status, 1603 % 256) << installed.out << installed.err;
            EXPECT_NE(logged.find("\nCheckRunCommandLines: INSTALLDIR refused: the longest logon "
                                  "entry it makes"),
                      std::string::npos)
                << logged.substr(0, 4000);
            expect_nothing_left(folder);
            continue;
        }
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
        const std::string prune_entry = run_entry("archive-user-db-prune");
        EXPECT_EQ(prune_entry.size(), 260U) << prune_entry;
        EXPECT_EQ(run_entry(), "\"" + folder + "archive-user-dbw.exe\"");
        EXPECT_EQ(msiexec({"/x", z_drive_path_of(msi)}).status, 0);
        expect_nothing_left(folder);
    }
}

// The values given to the parent commit's MSI serve this one's upgrade, and
// a logon runs the prune: the oldest of the planted archives go, the newest
// stay intact.
TEST_F(WineMsi, PruneAtLogonKeepsItsValuesAcrossAnUpgradeAndPrunesAtLogon)
{
    const std::string prunew = "\"" + default_folder + "archive-user-db-prunew.exe\"";
    struct KeptCase {
        const char* what;
        std::vector<std::string> install, upgrade;
        std::string prune_entry, run_entry_expected;
    };
    const KeptCase cases[] = {
        {"the values and the defaults kept",
         {"KEEP_ARCHIVES=3", "MAX_AGE_DAYS=90"},
         {},
         prunew + " --keep 3 --max-age 90",
         "\"" + default_folder + "archive-user-dbw.exe\""},
        {"the prune without the tool's logon entry kept",
         {"ADDLOCAL=Programs,PruneAtLogon", "KEEP_ARCHIVES=3"},
         {},
         prunew + " --keep 3",
         ""},
        {"new values given at the upgrade",
         {"KEEP_ARCHIVES=30"},
         {"KEEP_ARCHIVES=3"},
         prunew + " --keep 3",
         "\"" + default_folder + "archive-user-dbw.exe\""},
    };
    const ParentPackage parent = parent_package();
    if (!parent.none.empty())
        GTEST_SKIP() << "no MSI of the parent commit to upgrade: " << parent.none;
    // The older version goes right after InstallValidate, before anything is
    // installed: wixl has been seen to move it after InstallFinalize.
    int validate = 0, remove_older = 0;
    for (const std::string& line :
         lines_of(spawn_command({"msiinfo", "export", msi, "InstallExecuteSequence"}).out)) {
        const std::size_t tab = line.rfind('\t');
        if (line.compare(0, 16, "InstallValidate\t") == 0)
            validate = std::atoi(line.c_str() + tab + 1);
        if (line.compare(0, 23, "RemoveExistingProducts\t") == 0)
            remove_older = std::atoi(line.c_str() + tab + 1);
    }
    EXPECT_EQ(remove_older, validate + 1) << "InstallValidate at " << validate;
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome upgraded = install_then_upgrade(parent, c.install, c.upgrade);
        ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
        EXPECT_EQ(run_entry("archive-user-db-prune"), c.prune_entry);
        EXPECT_EQ(run_entry(), c.run_entry_expected);

        // Five archives of the last five days, no database: the tool's entry
        // has nothing to do, and the age limit takes none.
        std::vector<Planted> planted;
        for (int days = 5; days >= 1; days--) {
            const std::string stamp = archive_stamp_of(std::time(nullptr) - days * 24 * 60 * 60);
            planted.push_back({in_product("msiprune", "1002/user_" + stamp + ".mdb"), file, stamp});
        }
        plant(planted);
        restart_wine_server();
        Outcome boot = run_under_wine({"wineboot"}, "msiprune");
        EXPECT_EQ(boot.status, 0) << boot.err;
        waited_for([&] { return !exists(users + "/" + planted[1].path); });
        for (std::size_t i = 0; i < planted.size(); i++) {
            const std::string path = users + "/" + planted[i].path;
            if (i < 2) {
                EXPECT_FALSE(exists(path)) << planted[i].path;
            } else {
                EXPECT_EQ(read_file(path), planted[i].bytes) << planted[i].path;
            }
        }
        remove_planted();

        Outcome removed = msiexec({"/x", z_drive_path_of(msi)});
        EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
        expect_nothing_left(default_folder);
    }
}

// On an installed machine, with the same package: a repair keeps every
// remembered value; the prune is turned on, changed or off as asked, and an
// upgrade (the same files one patch version up) then keeps what it found,
// Programs and Features' entry whole after each; a value the prune would refuse fails
// with nothing changed. Consecutive refusals share one install.
TEST_F(WineMsi, ChangesOnAnInstalledMachineDoWhatTheySayAndLastAcrossAnUpgrade)
{
    const std::string refused = "refused";
    struct InPlaceCase {
        const char* what;
        std::vector<std::string> install, action; // properties; the action is a second /i
        std::string prune_arguments; // afterwards; empty: no prune entry; refused: nothing changes
        std::string folder = default_folder;
        bool run_at_logon = true;
        bool tool_deleted = false; // the tool's program deleted before the action
    };
    const std::string tools_a = "C:\\Tools A\\";
    const std::vector<std::string> keep_30_90 = {"KEEP_ARCHIVES=30", "MAX_AGE_DAYS=90"};
    const InPlaceCase cases[] = {
        {"a repair, a program deleted",
         {"INSTALLDIR=" + tools_a, "ADDLOCAL=Programs,PruneAtLogon", "KEEP_ARCHIVES=30",
          "MAX_AGE_DAYS=90"},
         {"REINSTALL=ALL", "REINSTALLMODE=vomus"},
         "--keep 30 --max-age 90",
         tools_a,
         false,
         true},
        {"a second /i", keep_30_90, {}, "--keep 30 --max-age 90"},
        {"turned on by ADDLOCAL", {}, {"ADDLOCAL=PruneAtLogon", "KEEP_ARCHIVES=20"}, "--keep 20"},
        {"turned on by the values alone, the logon entry left out",
         {"ADDLOCAL=Programs"},
         {"KEEP_ARCHIVES=15", "MAX_AGE_DAYS=60"},
         "--keep 15 --max-age 60",
         default_folder,
         false},
        {"changed by the value alone", keep_30_90, {"KEEP_ARCHIVES=15"}, "--keep 15"},
        {"changed by REINSTALL",
         {"KEEP_ARCHIVES=30"},
         {"REINSTALL=PruneAtLogon", "KEEP_ARCHIVES=20", "MAX_AGE_DAYS=36500"},
         "--keep 20 --max-age 36500"},
        {"turned off", keep_30_90, {"REMOVE=PruneAtLogon"}, ""},
        {"the tool's logon entry turned off", {}, {"REMOVE=RunAtLogon"}, "", default_folder, false},
        {"the feature without a value", {}, {"ADDLOCAL=PruneAtLogon"}, refused},
        {"a word", keep_30_90, {"KEEP_ARCHIVES=abc"}, refused},
        {"none kept", keep_30_90, {"KEEP_ARCHIVES=0"}, refused},
        {"a sign", keep_30_90, {"KEEP_ARCHIVES=+5"}, refused},
        {"a space", keep_30_90, {"KEEP_ARCHIVES=5 "}, refused},
        {"one over the limit", keep_30_90, {"KEEP_ARCHIVES=10000"}, refused},
        {"2^32 + 3", keep_30_90, {"KEEP_ARCHIVES=4294967299"}, refused},
        {"2^33 + 3", keep_30_90, {"KEEP_ARCHIVES=8589934595"}, refused},
        {"2^64 + 3", keep_30_90, {"KEEP_ARCHIVES=18446744073709551619"}, refused},
        {"minus 2^32 - 1", keep_30_90, {"KEEP_ARCHIVES=-4294967295"}, refused},
        {"a hundred digits", keep_30_90, {"KEEP_ARCHIVES=" + std::string(100, '9')}, refused},
        {"an age of 2^32 + 90",
         keep_30_90,
         {"KEEP_ARCHIVES=5", "MAX_AGE_DAYS=4294967386"},
         refused},
        {"an age over the limit", keep_30_90, {"KEEP_ARCHIVES=5", "MAX_AGE_DAYS=36501"}, refused},
        {"an age alone", keep_30_90, {"MAX_AGE_DAYS=60"}, refused},
    };
    ASSERT_TRUE(exists(next_msi)) << next_msi << " is missing: build the target msi_next";
    TempFolder temp;
    const std::string from_zip = unpacked_zip(temp.path);
    const std::vector<std::string>* installed_with = nullptr;
    std::string state_installed;
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (installed_with == nullptr || *installed_with != c.install) {
            if (installed_with != nullptr) {
                EXPECT_EQ(msiexec({"/x", z_drive_path_of(msi)}).status, 0);
            }
            std::vector<std::string> install = {"/i", z_drive_path_of(msi)};
            install.insert(install.end(), c.install.begin(), c.install.end());
            Outcome installed = msiexec(install);
            ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
            installed_with = &c.install;
            state_installed = registry_state();
        }
        const std::string programs = host_folder_of(c.folder);
        if (c.tool_deleted) {
            ASSERT_EQ(std::remove((programs + "/archive-user-db.exe").c_str()), 0);
        }
        std::vector<std::string> action = {"/i", z_drive_path_of(msi)};
        action.insert(action.end(), c.action.begin(), c.action.end());
        Outcome acted = msiexec(action);
        if (c.prune_arguments == refused) {
            // 1603, which Wine's msiexec returns modulo 256.
            EXPECT_EQ(acted.status, 1603 % 256) << acted.out << acted.err;
            EXPECT_EQ(registry_state(), state_installed) << "a refused change changed the registry";
            EXPECT_EQ(product_entries(), entry_of(ARCHIVE_VERSION, c.folder));
            expect_installed(programs, from_zip);
            continue;
        }
        ASSERT_EQ(acted.status, 0) << acted.out << acted.err;

        const std::string prune_entry =
            c.prune_arguments.empty()
                ? ""
                : "\"" + c.folder + "archive-user-db-prunew.exe\" " + c.prune_arguments;
        const std::string tool_entry =
            c.run_at_logon ? "\"" + c.folder + "archive-user-dbw.exe\"" : "";
        auto expect_entries = [&]() {
            EXPECT_EQ(run_entry("archive-user-db-prune"), prune_entry);
            EXPECT_EQ(remembered("PruneArguments"), c.prune_arguments);
            EXPECT_EQ(run_entry(), tool_entry);
        };
        expect_entries();
        // Programs and Features' entry whole after the change: the folder
        // and the read-me too.
        EXPECT_EQ(product_entries(), entry_of(ARCHIVE_VERSION, c.folder));
        expect_installed(programs, from_zip);
        Outcome upgraded = msiexec({"/i", z_drive_path_of(next_msi)});
        ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
        SCOPED_TRACE("after the upgrade");
        expect_entries();
        EXPECT_EQ(product_entries(), entry_of(ARCHIVE_NEXT_VERSION, c.folder));
        expect_installed(programs, from_zip);

        Outcome removed = msiexec({"/x", z_drive_path_of(next_msi)});
        EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
        expect_nothing_left(c.folder);
        installed_with = nullptr;
    }
    if (installed_with != nullptr) {
        EXPECT_EQ(msiexec({"/x", z_drive_path_of(msi)}).status, 0);
    }
}

// The per-user package, as a user without administrator rights runs it,
// over the parent commit's per-user MSI where it has one (the values given
// to that one kept): into %LOCALAPPDATA%\Programs\archive-user-db, the
// Run values and the remembered ones under HKCU and nothing under HKLM, the
// logon entry archiving; a repair, the prune's values across an upgrade (the same files
// one patch version up), a downgrade refused, and a removal that leaves
// nothing, the profile's Programs folder it made included. The two scopes
// never both for one user: each refuses while the other is installed.
TEST_F(WineMsi, PerUserPackageInstallsForItsUserAloneAndNeverBesideThePerMachineOne)
{
    const std::string profile_programs = "C:\\users\\root\\AppData\\Local\\Programs\\";
    const std::string folder = profile_programs + "archive-user-db\\";
    const std::string tool_entry = "\"" + folder + "archive-user-dbw.exe\"";
    const std::string prune_entry =
        "\"" + folder + "archive-user-db-prunew.exe\" --keep 3 --max-age 90";
    ASSERT_FALSE(exists(host_folder_of(profile_programs))) << "the prefix has a Programs folder";
    // Windows asks no elevation of a package whose summary information's
    // word count has bit 8 (wixl's InstallScope="perUser"); Wine asks none.
    for (const std::string& package : {msi, per_user_msi}) {
        const std::string summary = spawn_command({"msiinfo", "suminfo", package}).out;
        const std::size_t at = summary.find("\nSource: ");
        ASSERT_NE(at, std::string::npos) << summary;
        const long source = std::strtol(summary.c_str() + at + 9, nullptr, 10);
        EXPECT_EQ((source & 8) != 0, package == per_user_msi) << package << ": source " << source;
    }
    // Each package in its own context only: ALLUSERS given to the other
    // scope's value would register it where the next build's upgrade never
    // looks (Wine installed the per-machine one for the user with
    // ALLUSERS="", and the per-user one for all users with ALLUSERS=1).
    const std::string before = registry_state();
    for (const std::vector<std::string>& other_context :
         {std::vector<std::string>{per_user_msi, "ALLUSERS=1"},
          std::vector<std::string>{per_user_msi, "ALLUSERS=2"},
          std::vector<std::string>{msi, "ALLUSERS=\"\""}}) {
        Outcome refused = msiexec({"/i", z_drive_path_of(other_context[0]), other_context[1]});
        EXPECT_EQ(refused.status, 1603 % 256) << other_context[0] << " " << other_context[1];
        EXPECT_EQ(registry_state(), before) << other_context[0] << " " << other_context[1];
        EXPECT_TRUE(product_entries().empty()) << other_context[0] << " " << other_context[1];
    }
    TempFolder temp;
    const std::string from_zip = unpacked_zip(temp.path);

    const ParentPackage parent = parent_package();
    const std::vector<std::string> values = {"KEEP_ARCHIVES=3", "MAX_AGE_DAYS=90"};
    std::vector<std::string> first = {"/i", z_drive_path_of(per_user_msi)};
    if (!parent.per_user_msi.empty()) {
        std::vector<std::string> older = {"/i", z_drive_path_of(parent.per_user_msi)};
        older.insert(older.end(), values.begin(), values.end());
        Outcome parent_installed = msiexec(older);
        ASSERT_EQ(parent_installed.status, 0) << parent_installed.out << parent_installed.err;
    } else {
        first.insert(first.end(), values.begin(), values.end());
    }
    Outcome installed = msiexec(first);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    expect_installed(host_folder_of(folder), from_zip);
    EXPECT_EQ(run_entry("archive-user-db", "HKCU"), tool_entry);
    EXPECT_EQ(run_entry("archive-user-db-prune", "HKCU"), prune_entry);
    EXPECT_EQ(remembered("InstallDir", "HKCU"), folder);
    EXPECT_EQ(run_entry("archive-user-db"), "") << "a per-user install wrote HKLM's Run value";
    EXPECT_NE(run_under_wine({"reg", "query", "HKLM" + own_key_name}, "root").status, 0)
        << "a per-user install wrote HKLM's product key";
    // Under Wine the entry lies under HKLM's Uninstall key; Windows keeps a
    // per-user product's under HKCU.
    EXPECT_EQ(product_entries(), entry_of(ARCHIVE_VERSION, folder));
    const std::string db = in_product("msiuser", "1002/user.mdb");
    plant({{db, file, "at logon"}});
    EXPECT_TRUE(logon_archives(users, db, "msiuser")) << "the HKCU logon entry did not archive";
    remove_planted();

    const std::string state = registry_state();
    Outcome machine = msiexec({"/i", z_drive_path_of(msi)});
    EXPECT_EQ(machine.status, 1603 % 256)
        << "the per-machine package installed beside the per-user one";
    EXPECT_EQ(registry_state(), state);
    EXPECT_FALSE(exists(host_folder_of(default_folder)));

    ASSERT_EQ(std::remove((host_folder_of(folder) + "/archive-user-db.exe").c_str()), 0);
    Outcome repaired =
        msiexec({"/i", z_drive_path_of(per_user_msi), "REINSTALL=ALL", "REINSTALLMODE=vomus"});
    EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
    expect_installed(host_folder_of(folder), from_zip);
    EXPECT_EQ(registry_state(), state) << "the repair changed the registry";

    Outcome upgraded = msiexec({"/i", z_drive_path_of(next_per_user_msi)});
    ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
    EXPECT_EQ(product_entries(), entry_of(ARCHIVE_NEXT_VERSION, folder));
    EXPECT_EQ(run_entry("archive-user-db", "HKCU"), tool_entry);
    EXPECT_EQ(run_entry("archive-user-db-prune", "HKCU"), prune_entry);
    Outcome downgraded = msiexec({"/i", z_drive_path_of(per_user_msi)});
    EXPECT_NE(downgraded.status, 0) << "an older version installed over a newer one";
    EXPECT_EQ(product_entries(), entry_of(ARCHIVE_NEXT_VERSION, folder));

    Outcome removed = msiexec({"/x", z_drive_path_of(next_per_user_msi)});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    expect_nothing_left(folder);
    EXPECT_FALSE(exists(host_folder_of(profile_programs))) << "the Programs folder it made is left";

    ASSERT_EQ(msiexec({"/i", z_drive_path_of(msi)}).status, 0);
    const std::string machine_state = registry_state();
    Outcome user = msiexec({"/i", z_drive_path_of(per_user_msi)});
    EXPECT_EQ(user.status, 1603 % 256)
        << "the per-user package installed beside the per-machine one";
    EXPECT_EQ(registry_state(), machine_state);
    EXPECT_FALSE(exists(host_folder_of(folder)));
    EXPECT_EQ(msiexec({"/x", z_drive_path_of(msi)}).status, 0);
    expect_nothing_left(default_folder);
}

// What Windows Installer's rules read and Wine's msiexec does not use: each
// program's version and languages, from its version resource, decide what
// a repair or an upgrade replaces (a versioned file has no hash row); the
// secure properties are the public ones a managed install passes on.
TEST_F(WineMsi, DescribesItsProgramsAsVersionedFilesAndListsItsSecureProperties)
{
    std::map<std::string, std::string> described, hashed;
    std::string secure;
    std::string languages;
    for (const CarriedLanguage& carried : carried_languages)
        languages += (languages.empty() ? "" : ",") + std::to_string(carried.language);
    std::string language_column;
    for (const std::string& line :
         lines_of(spawn_command({"msiinfo", "export", msi, "File"}).out)) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos;
             from = tab + 1, tab = line.find('\t', from))
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        if (fields.size() == 8) // File, Component_, FileName, FileSize, Version, Language, ...
            described[fields[2]] = fields[4] + " " + fields[5];
        if (fields.size() == 8 && fields[0] == "s72") // the columns' types
            language_column = fields[5];
    }
    for (const std::string& line :
         lines_of(spawn_command({"msiinfo", "export", msi, "MsiFileHash"}).out))
        hashed[line.substr(0, line.find('\t'))] = line;
    for (const std::string& line :
         lines_of(spawn_command({"msiinfo", "export", msi, "Property"}).out))
        if (line.compare(0, 23, "SecureCustomProperties\t") == 0)
            secure = line.substr(23);

    // The column holds the list whole: 20 characters in Windows Installer's
    // schema, as wide as the list where that is too few.
    EXPECT_EQ(language_column, "S" + std::to_string(std::max<std::size_t>(20, languages.size())));
    for (const char* name : installed_files) {
        SCOPED_TRACE(name);
        const std::string file = name;
        const bool program = file.compare(file.size() - 4, 4, ".exe") == 0;
        // The programs' version resource lists every language of the
        // string tables, in their order.
        EXPECT_EQ(described[file], program ? ARCHIVE_VERSION ".0 " + languages : " ");
        std::string key = file;
        for (char& c : key)
            c = c == '-' ? '_' : c;
        EXPECT_EQ(hashed.count(key), program ? 0U : 1U) << "a hash row, or none, for " << key;
    }
    EXPECT_EQ(secure, "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;INSTALLDIR;KEEP_ARCHIVES;"
                      "MAX_AGE_DAYS");
}

} // namespace
