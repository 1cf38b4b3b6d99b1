// Folders: creating one, and listing its entries by a search pattern.
// Our own declarations, implemented on std::filesystem. Paths are UTF-8
// with '/' between folders.
#pragma once

#include "platform/win32/Win32Types.h"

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
