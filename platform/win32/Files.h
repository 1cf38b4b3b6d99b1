// Names as Windows finds them, folders: creating one, and listing its
// entries by a search pattern. Our own declarations, implemented on
// std::filesystem. Paths are UTF-8 with '/' between folders.
#pragma once

#include <string>

#include "platform/win32/Win32Types.h"

// Names compared as Windows compares them: equal but for the case of ASCII
// letters (UTF-8 has no ASCII byte inside a longer character).
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b);

// The path of what exists under `path` when names are compared as Windows
// compares them, without regard to the case of ASCII letters: each folder and
// the last name taken as given when that exists, else the first entry (in
// byte order) that differs only in case. Where nothing matches, the rest of
// the path as given, so that a new file gets the name it was given.
std::string FindPathIgnoringCase(const std::string& path);

// One entry found by a folder search: only its name is filled in.
struct WIN32_FIND_DATAA {
    char cFileName[MAX_PATH];  // NUL-terminated
};

// Creates the folder. FALSE when it cannot be made or already exists.
BOOL CreateDirectoryA(const char* path, void* securityAttributes);

// Starts listing a folder. The pattern is the folder followed by "*", which
// matches every entry ("." and ".." first, then the others by name), or by a
// plain name, which matches that entry alone. INVALID_HANDLE_VALUE when the
// folder does not exist or nothing matches; otherwise the first entry is in
// `found` and the handle gives the rest.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* found);
// The next entry; FALSE when there is none left.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);
