/*
 * Resolves paths without regard to ASCII case and builds folder creation and folder listing on
 * that lookup. A path is first tried as given, and only when it is missing is it walked folder by
 * folder against the real entries. A listing is read in full when the search starts, so its handle
 * is a heap object holding the names and a position. Later calls hand out one name at a time, and
 * closing the handle frees it.
 */
#include "platform/win32/Files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Snapshot behind a search handle. Names before `next` have been handed out or skipped, so entries
// created after the search began do not appear.
struct FolderSearch {
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Names too long for the record are left out rather than cut short.
bool Fill(const std::string& name, WIN32_FIND_DATAA* found)
{
    // A name of exactly MAX_PATH bytes is refused too, since it would leave no room for the
    // terminating NUL.
    if (name.size() >= MAX_PATH) return false;
    std::memset(found->cFileName, 0, sizeof(found->cFileName));
    std::memcpy(found->cFileName, name.data(), name.size());
    return true;
}

bool Advance(FolderSearch* search, WIN32_FIND_DATAA* found)
{
    while (search->next < search->names.size()) {
        // `next` moves on even when Fill refuses the name, so an overlong name is passed over and
        // does not end the listing.
        if (Fill(search->names[search->next++], found)) return true;
    }
    return false;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing. A path that
    // cannot be examined counts as missing.
    return fs::symlink_status(fs::path(path), error).type() != fs::file_type::not_found && !error;
}

// The entry of `folder` named `name` but for the case of ASCII letters.
bool MatchInFolder(const std::string& folder, const std::string& name, std::string* found)
{
    std::error_code error;
    // Directory order is unspecified, so all matches are gathered and the smallest taken: with
    // "Data" and "DATA" on disk, "data" gives "DATA".
    std::vector<std::string> matches;
    for (fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (EqualIgnoringAsciiCase(entry, name)) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return false;
    *found = *std::min_element(matches.begin(), matches.end());
    return true;
}

}  // namespace

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        unsigned char x = static_cast<unsigned char>(a[k]);
        unsigned char y = static_cast<unsigned char>(b[k]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string FindPathIgnoringCase(const std::string& path)
{
    if (path.empty() || Exists(path)) return path;
    std::string resolved = path.front() == '/' ? "/" : "";
    std::size_t start = path.front() == '/' ? 1 : 0;
    // With only "/data" on disk, "/Data/new.txt" resolves "Data" to "data", finds no match for
    // "new.txt" and returns "/data/new.txt". The bound includes path.size() so that a trailing
    // slash yields one last empty name and is kept.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        const std::string folder = resolved;
        std::string found;
        if (name.empty() || name == "." || name == ".." || Exists(folder + name)) {
            found = name;
        } else if (!MatchInFolder(folder, name, &found)) {
            return folder + path.substr(start);  // nothing further exists: the rest as given
        }
        resolved = folder + found;
        if (end == path.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

BOOL CreateDirectoryA(const char* path, void*)
{
    if (path == nullptr) return FALSE;
    // A folder whose name differs only in case is the same folder.
    const std::string target = FindPathIgnoringCase(path);
    if (Exists(target)) return FALSE;
    std::error_code error;
    // Makes the last level only; a missing parent folder makes this fail.
    return fs::create_directory(fs::path(target), error) && !error ? TRUE : FALSE;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* found)
{
    if (pattern == nullptr || found == nullptr) return INVALID_HANDLE_VALUE;
    const std::string text = FindPathIgnoringCase(pattern);
    const std::size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);

    auto search = std::make_unique<FolderSearch>();
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error)) return INVALID_HANDLE_VALUE;
    if (last == "*") {
        // directory_iterator leaves these two out, so they are put in by hand, ahead of the sorted
        // entries.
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
    // Ownership passes to the caller here, until FindClose. On the earlier returns the unique_ptr
    // frees the search.
    return search.release();
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || found == nullptr) return FALSE;
    // At the end of the list `found` keeps the previous entry.
    return Advance(static_cast<FolderSearch*>(handle), found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
    delete static_cast<FolderSearch*>(handle);
    return TRUE;
}
