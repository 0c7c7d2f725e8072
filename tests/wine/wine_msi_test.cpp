// The MSI under Wine's msiexec, as an administrator runs it: with the
// defaults, without the logon entry and into a folder with spaces; an
// upgrade to the next version, a downgrade refused, and uninstalls that
// leave nothing behind.
#include "wine_deployment.h"

namespace {

const std::string msi = ARCHIVE_MSI;
const std::string zip = ARCHIVE_ZIP;
const std::string next_msi = ARCHIVE_NEXT_MSI;
const std::string next_build = ARCHIVE_NEXT_BUILD_DIR;
const std::string cmake = CMAKE_PROGRAM;
const std::string run_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string uninstall_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string own_key_name = "HKLM\\Software\\archive-user-db";
const std::string default_folder = "C:\\Program Files\\archive-user-db\\";
const char* const installed_files[] = {"archive-user-db.exe", "archive-user-dbw.exe",
                                       "archive-user-db-check.exe", "README.txt", "LICENSE.txt"};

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

class WineMsi : public WineEndToEnd {
  protected:
    void TearDown() override
    {
        // Whatever a failed case left installed stays out of the next one's way.
        for (const std::string& package : {next_msi, msi})
            msiexec({"/x", z_drive_path_of(package)});
        WineEndToEnd::TearDown();
    }

    static Outcome msiexec(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "msiexec");
        arguments.push_back("/qn");
        return run_under_wine(arguments, "root");
    }

    // Where a folder of the Windows side ("C:\\x\\y\\") lies on this one.
    std::string host_folder_of(const std::string& windows) const
    {
        std::string path = wine_prefix->drive_c + "/" + windows.substr(3);
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        return path;
    }

    // The logon entry's command line; empty when there is none.
    static std::string run_entry()
    {
        std::string data;
        for (const std::string& line :
             lines_of(run_under_wine({"reg", "query", run_key}, "root").out))
            if (registry_value(line, "archive-user-db", data))
                return data;
        return "";
    }

    // Each entry of Programs and Features for the product, as
    // "name, maker, version".
    static std::vector<std::string> product_entries()
    {
        std::vector<std::string> entries;
        std::string name, maker, version, data;
        auto close = [&]() {
            if (name == "archive-user-db")
                entries.push_back(name + ", " + maker + ", " + version);
            name = maker = version = "";
        };
        Outcome listed = run_under_wine({"reg", "query", uninstall_key, "/s"}, "root");
        for (const std::string& line : lines_of(listed.out)) {
            if (line.compare(0, 5, "HKEY_") == 0)
                close();
            else if (registry_value(line, "DisplayName", data))
                name = data;
            else if (registry_value(line, "Publisher", data))
                maker = data;
            else if (registry_value(line, "DisplayVersion", data))
                version = data;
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

    static void expect_installed(const std::string& folder, const std::string& expected_from)
    {
        for (const char* name : installed_files) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(exists(folder + "/" + name)) << "not installed in " << folder;
            EXPECT_TRUE(read_file(folder + "/" + name) == read_file(expected_from + "/" + name))
                << "not the bytes of " << expected_from;
        }
    }

    // Nothing of the product left: no program, no folder, no logon entry,
    // no remembered folder, no entry in Programs and Features.
    void expect_nothing_left(const std::string& folder)
    {
        EXPECT_FALSE(exists(host_folder_of(folder))) << folder << " is still there";
        EXPECT_EQ(run_entry(), "");
        Outcome own_key = run_under_wine({"reg", "query", own_key_name}, "root");
        EXPECT_NE(own_key.status, 0) << own_key.out;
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
    };
    const InstallCase cases[] = {
        {"the defaults", {}, default_folder, true},
        {"without the logon entry", {"ADDLOCAL=Programs"}, default_folder, false},
        {"into a folder with spaces",
         {"INSTALLDIR=C:\\Archive Tools\\archive user db\\"},
         "C:\\Archive Tools\\archive user db\\",
         true},
    };
    TempFolder temp;
    const std::string from_zip = unpacked_zip(temp.path);
    const std::string product_entry = "archive-user-db, " ARCHIVE_MAKER ", " ARCHIVE_VERSION;

    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"/i", z_drive_path_of(msi)};
        arguments.insert(arguments.end(), c.properties.begin(), c.properties.end());
        Outcome installed = msiexec(arguments);
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

        expect_installed(host_folder_of(c.folder), from_zip);
        EXPECT_EQ(product_entries(), std::vector<std::string>{product_entry});
        if (c.run_at_logon) {
            EXPECT_EQ(run_entry(), "\"" + c.folder + "archive-user-dbw.exe\"");
            const std::string db = in_product("msi", "1002/user.mdb");
            plant({{db, file, "at logon"}});
            EXPECT_TRUE(logon_archives(users, db, "msi")) << "the logon entry did not archive";
            remove_planted();
        } else {
            EXPECT_EQ(run_entry(), "");
        }

        Outcome removed = msiexec({"/x", z_drive_path_of(msi)});
        EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
        expect_nothing_left(c.folder);
    }
}

TEST_F(WineMsi, UpgradesInPlaceAndRefusesADowngrade)
{
    const std::string folder = host_folder_of(default_folder);
    ASSERT_TRUE(exists(next_msi)) << next_msi << " is missing: build the windows-next preset";
    ASSERT_NE(read_file(next_build + "/msi-files/archive-user-db.exe"), read_file(tool))
        << "the next version's programs are the same bytes: the upgrade would prove nothing";
    ASSERT_EQ(msiexec({"/i", z_drive_path_of(msi)}).status, 0);

    Outcome upgraded = msiexec({"/i", z_drive_path_of(next_msi)});
    ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
    const std::vector<std::string> newer = {"archive-user-db, " ARCHIVE_MAKER
                                            ", " ARCHIVE_NEXT_VERSION};
    EXPECT_EQ(product_entries(), newer) << "not one entry, of the newer version";
    expect_installed(folder, next_build + "/msi-files");
    EXPECT_EQ(run_entry(), "\"" + default_folder + "archive-user-dbw.exe\"");

    Outcome downgraded = msiexec({"/i", z_drive_path_of(msi)});
    EXPECT_NE(downgraded.status, 0) << "an older version installed over a newer one";
    // What Windows shows then; Wine's quiet msiexec shows and logs nothing.
    Outcome condition = spawn_command({"msiinfo", "export", msi, "LaunchCondition"});
    EXPECT_NE(condition.out.find("NOT WIX_DOWNGRADE_DETECTED\tA newer version of archive-user-db "
                                 "is already installed"),
              std::string::npos)
        << condition.out << condition.err;
    EXPECT_EQ(product_entries(), newer);
    expect_installed(folder, next_build + "/msi-files");

    Outcome removed = msiexec({"/x", z_drive_path_of(next_msi)});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    expect_nothing_left(default_folder);
}

} // namespace
