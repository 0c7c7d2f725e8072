// read_resources PROGRAM
// Prints what Windows reads from PROGRAM's resources, one "name=value" a line:
// the version strings, the languages of the version resource and each one's
// description (UTF-8), the languages of the string tables, the number of
// manifests, and what the manifest asks.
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

static BOOL CALLBACK add_language(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages)
{
    char number[8];
    std::snprintf(number, sizeof number, " %04x", language);
    *reinterpret_cast<std::string*>(languages) += number;
    return TRUE;
}

static std::string utf8_of(const wchar_t* text, UINT length)
{
    char bytes[512];
    int converted = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), bytes,
                                        sizeof bytes, nullptr, nullptr);
    return std::string(bytes, converted > 0 ? static_cast<std::size_t>(converted) : 0);
}

// Each language of the version resource, and its description.
static void print_translations(const std::vector<char>& data)
{
    const WORD* pairs = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(const_cast<WORD**>(&pairs)), &size))
        return;
    std::string languages;
    for (UINT at = 0; at + 1 < size / sizeof(WORD); at += 2) {
        char number[16];
        std::snprintf(number, sizeof number, " %04x", pairs[at]);
        languages += number;
        wchar_t query[64];
        std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", pairs[at],
                      pairs[at + 1]);
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&value), &length) &&
            length > 0)
            std::printf("FileDescription.%04x=%s\n", pairs[at], utf8_of(value, length - 1).c_str());
    }
    std::printf("Translation=%s\n", languages.c_str() + (languages.empty() ? 0 : 1));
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
    print_translations(data);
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
    // The first block of each string table: every table holds it.
    std::string tables;
    EnumResourceLanguagesW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(1), add_language,
                           reinterpret_cast<LONG_PTR>(&tables));
    std::printf("string tables=%s\n", tables.c_str() + (tables.empty() ? 0 : 1));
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
