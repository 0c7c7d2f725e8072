// The host prune program under system-call faults: a removal refused part
// way, a listing that fails at either of a folder's two listings, the
// process killed between two removals. Never anything removed beyond the
// rule, every survivor intact.
#include <set>

#include "faults/account_fixture.h"
#include "prune_lines.h"

namespace {

inline const std::string built_prune_tool = ARCHIVE_HOST_PRUNE;

struct PruneFault {
    const char* what;
    std::vector<std::string> strace; // "@folder" for the data subfolder's path
    int status;                      // 128 + 9: killed
    std::size_t removed_least;       // of the rule's, at least this many go
    std::size_t removed_most;        // and at most this many
};

TEST_F(HostFaults, PruneUnderFaultsRemovesNothingBeyondTheRule)
{
    const std::string product = product_of("root");
    const std::string folder = product + "/1002";
    // Ten archives, three kept: the seven oldest may go, nothing else.
    std::set<std::string> by_rule;
    std::vector<std::string> planted = {"1002/user.mdb", "1002/USER_20200101_0000.MDB",
                                        "1002/user_20200101_0000.mdb.bak",
                                        "user_20200101_0000.mdb"};
    for (int day = 1; day <= 10; day++) {
        char name[32];
        std::snprintf(name, sizeof name, "1002/user_202401%02d_0000.mdb", day);
        planted.push_back(name);
        if (day <= 7)
            by_rule.insert(name);
    }
    const PruneFault faults[] = {
        {"no fault", {}, 0, 7, 7},
        {"the second removal refused (EACCES)",
         {"-e", "inject=unlink,unlinkat:error=EACCES:when=2"},
         5,
         6,
         6},
        {"every removal after the first refused (EIO)",
         {"-e", "inject=unlink,unlinkat:error=EIO:when=2+"},
         5,
         1,
         1},
        {"the folder's first listing fails at its first read",
         {"-P", "@folder", "-e", "inject=getdents64:error=EIO:when=1"},
         5,
         0,
         0},
        {"the folder's first listing fails at its last read",
         {"-P", "@folder", "-e", "inject=getdents64:error=EIO:when=2"},
         5,
         0,
         0},
        {"the folder's second listing fails at its first read",
         {"-P", "@folder", "-e", "inject=getdents64:error=EIO:when=3"},
         5,
         0,
         0},
        {"the folder's second listing fails after its entries",
         {"-P", "@folder", "-e", "inject=getdents64:error=EIO:when=4"},
         5,
         7,
         7},
        {"the folder cannot be opened (EMFILE)",
         {"-P", "@folder", "-e", "inject=openat:error=EMFILE:when=1"},
         5,
         0,
         0},
        {"killed at the first removal",
         {"-e", "inject=unlink,unlinkat:signal=KILL:when=1"},
         128 + 9,
         0,
         0},
        {"killed between two removals",
         {"-e", "inject=unlink,unlinkat:signal=KILL:when=4"},
         128 + 9,
         3,
         3},
    };
    for (const PruneFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        spawn_command({"rm", "-rf", profiles + "/root"});
        for (const std::string& path : planted)
            plant(product + "/" + path, path);
        const Tree before = tree();
        std::vector<std::string> words = fault.strace;
        for (std::string& word : words)
            word = word == "@folder" ? folder : word;
        Outcome ran = run(built_prune_tool, words, "root", "", {"--keep", "3"});
        EXPECT_EQ(ran.status, fault.status) << ran.out << ran.err;

        // Every entry is there with its bytes, or was one the rule let go.
        const Tree after = tree();
        std::size_t removed = 0;
        for (const auto& entry : before) {
            const std::size_t at = entry.first.find("Tessaquorin/");
            const std::string below =
                at == std::string::npos ? entry.first : entry.first.substr(at + 12);
            auto kept = after.find(entry.first);
            if (kept != after.end()) {
                EXPECT_EQ(kept->second, entry.second) << entry.first;
                continue;
            }
            EXPECT_EQ(by_rule.count(below), 1u) << "removed beyond the rule: " << below;
            removed++;
        }
        EXPECT_EQ(after.size() + removed, before.size()) << "something new appeared";
        EXPECT_GE(removed, fault.removed_least);
        EXPECT_LE(removed, fault.removed_most);
        if (fault.status != 128 + 9) {
            EXPECT_EQ(named_by(ran.out, "removed: ").size(), removed) << ran.out;
        }
    }
}

} // namespace
