// A fresh folder per test, removed with everything in it afterwards.
#ifndef TESTS_TEMP_FOLDER_H
#define TESTS_TEMP_FOLDER_H

#include <map>
#include <string>

struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;
};

// Every file below a root, by path relative to it, with its bytes; folders
// appear with a trailing slash and no bytes, links as "-> target", other
// special files by a mark, unopened.
typedef std::map<std::string, std::string> Tree;

Tree snapshot_tree(const std::string& root);

void make_folders(const std::string& path);
// Removes `path` and everything below it, links as links.
void remove_tree(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Writes the file, making the folders it lies in first.
void plant_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool exists(const std::string& path);

#endif
