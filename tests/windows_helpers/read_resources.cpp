// read_resources PROGRAM
// Prints what Windows reads from PROGRAM's resources, one "name=value" a line:
// the version strings, the number of manifests, and what the manifest asks.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

static BOOL CALLBACK count_name(HMODULE, LPCSTR, LPSTR, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

static int print_version_strings(const char* path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) {
        std::fprintf(stderr, "read_resources: no version resource: error %lu\n", GetLastError());
        return 91;
    }
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data()))
        return 92;
    const char* keys[] = {"FileVersion",  "ProductVersion",   "FileDescription", "ProductName",
                          "InternalName", "OriginalFilename", "LegalCopyright"};
    for (const char* key : keys) {
        std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(data.data(), query.c_str(), &value, &length) && length > 0)
            std::printf("%s=%s\n", key, static_cast<const char*>(value));
    }
    return 0;
}

static int print_manifest(const char* path)
{
    HMODULE module =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return 93;
    int manifests = 0;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(24), count_name,
                       reinterpret_cast<LONG_PTR>(&manifests));
    std::printf("manifests=%d\n", manifests);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (found != nullptr) {
        HGLOBAL loaded = LoadResource(module, found);
        const char* text = static_cast<const char*>(LockResource(loaded));
        std::string manifest(text, SizeofResource(module, found));
        std::printf("asInvoker=%d\n", manifest.find("level=\"asInvoker\"") != std::string::npos);
        std::printf("activeCodePage=%d\n", manifest.find("<activeCodePage") != std::string::npos);
    }
    FreeLibrary(module);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_resources PROGRAM\n");
        return 90;
    }
    int status = print_version_strings(argv[1]);
    return status != 0 ? status : print_manifest(argv[1]);
}
