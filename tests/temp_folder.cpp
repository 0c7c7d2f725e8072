#include "temp_folder.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

static int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/archive-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempFolder::~TempFolder()
{
    remove_tree(path);
}

void remove_tree(const std::string& path)
{
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

static void snapshot_into(const std::string& root, const std::string& relative, Tree& tree)
{
    DIR* directory = opendir((root + "/" + relative).c_str());
    if (directory == nullptr)
        return;
    while (const struct dirent* found = readdir(directory)) {
        std::string name = found->d_name;
        if (name == "." || name == "..")
            continue;
        std::string entry = relative.empty() ? name : relative + "/" + name;
        std::string full = root + "/" + entry;
        struct stat status;
        if (lstat(full.c_str(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            ssize_t length = readlink(full.c_str(), target, sizeof target - 1);
            target[length < 0 ? 0 : length] = '\0';
            tree[entry] = std::string("-> ") + target;
        } else if (S_ISDIR(status.st_mode)) {
            tree[entry + "/"] = "";
            snapshot_into(root, entry, tree);
        } else if (!S_ISREG(status.st_mode)) {
            tree[entry] = "(not a regular file)"; // reading a FIFO would wait for a writer
        } else {
            tree[entry] = read_file(full);
        }
    }
    closedir(directory);
}

Tree snapshot_tree(const std::string& root)
{
    Tree tree;
    snapshot_into(root, "", tree);
    return tree;
}

void make_folders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("mkdir failed: " + prefix);
        if (slash == std::string::npos)
            return;
    }
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void plant_file(const std::string& path, const std::string& bytes)
{
    make_folders(path.substr(0, path.rfind('/')));
    write_file(path, bytes);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}
