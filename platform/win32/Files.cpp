#include "platform/win32/Files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FolderSearch {
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Names too long for the record are left out rather than cut short.
bool Fill(const std::string& name, WIN32_FIND_DATAA* found)
{
    if (name.size() >= MAX_PATH) return false;
    std::memset(found->cFileName, 0, sizeof(found->cFileName));
    std::memcpy(found->cFileName, name.data(), name.size());
    return true;
}

bool Advance(FolderSearch* search, WIN32_FIND_DATAA* found)
{
    while (search->next < search->names.size()) {
        if (Fill(search->names[search->next++], found)) return true;
    }
    return false;
}

}  // namespace

BOOL CreateDirectoryA(const char* path, void*)
{
    if (path == nullptr) return FALSE;
    std::error_code error;
    return fs::create_directory(fs::path(path), error) && !error ? TRUE : FALSE;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* found)
{
    if (pattern == nullptr || found == nullptr) return INVALID_HANDLE_VALUE;
    const std::string text = pattern;
    const std::size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);

    auto search = std::make_unique<FolderSearch>();
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error)) return INVALID_HANDLE_VALUE;
    if (last == "*") {
        search->names = {".", ".."};
        std::vector<std::string> entries;
        for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end; it.increment(error)) {
            entries.push_back(it->path().filename().string());
        }
        std::sort(entries.begin(), entries.end());
        search->names.insert(search->names.end(), entries.begin(), entries.end());
    } else if (!last.empty() && fs::exists(fs::path(folder) / last, error)) {
        search->names = {last};
    }
    if (!Advance(search.get(), found)) return INVALID_HANDLE_VALUE;
    return search.release();
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || found == nullptr) return FALSE;
    return Advance(static_cast<FolderSearch*>(handle), found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FolderSearch*>(handle);
    return TRUE;
}
