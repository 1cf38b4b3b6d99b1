// Process services: Sleep, the executable's folder, message boxes, COM.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"
#include "platform/win32/WindowInternal.h"

namespace {

// Guards the hook, the two folder overrides and the list of shown boxes where they are changed.
std::mutex g_hooksMutex;
std::function<void(DWORD)> g_sleepHook;
std::string g_moduleFolderOverride;
std::string g_workingFolderOverride;
std::vector<platform_testing::ShownMessageBox> g_shownBoxes;

// Once video runs, the driver in use decides; before that, the environment does. The "offscreen"
// and "dummy" drivers count as no display, since nobody would see a box or be able to close it.
bool HasDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    }
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced != nullptr && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void Sleep(DWORD milliseconds)
{
    std::function<void(DWORD)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        // Copied under the lock and called outside it, because the mutex is not recursive and a
        // hook that calls SetSleepHook or MessageBoxA would otherwise deadlock.
        hook = g_sleepHook;
    }
    if (hook) {
        hook(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string GetModuleFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        // An override is returned exactly as it was set, with no slash added.
        if (!g_moduleFolderOverride.empty()) return g_moduleFolderOverride;
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "./";
    std::string folder = exe.parent_path().string();
    // The result ends in a slash so that a file name can be appended: "/opt/game/bin" gives
    // "/opt/game/". An executable directly in "/" already has one.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Returns what SetWorkingFolder last stored; the process's real working folder is not consulted.
std::string GetWorkingFolder()
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_workingFolderOverride;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type)
{
    const char* safeText = text != nullptr ? text : "";
    const char* safeCaption = caption != nullptr ? caption : "";
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        // Recorded before anything is shown, so the list also holds boxes that had no display. The
        // lock ends here and is not held while a box waits for the user.
        g_shownBoxes.push_back({safeCaption, safeText});
    }
    if (HasDisplay()) {
        const Uint32 flags = (type & MB_ICONERROR) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, safeCaption, safeText, nullptr) == 0) return IDOK;
    }
    // Reached without a display or when SDL fails to show the box, so the text is not lost. The
    // answer is IDOK in every case, whatever buttons `type` asks for.
    std::fprintf(stderr, "[%s] %s\n", safeCaption, safeText);
    return IDOK;
}

// Nothing is set up, so every call reports S_OK and CoUninitialize has nothing to undo.
HRESULT CoInitialize(void*) { return S_OK; }
void CoUninitialize() {}

namespace platform_testing {

void SetModuleFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_moduleFolderOverride = folder;
}

void SetWorkingFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_workingFolderOverride = folder;
}

// An empty function removes the hook and brings real sleeping back.
void SetSleepHook(std::function<void(DWORD)> hook)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_sleepHook = std::move(hook);
}

// Refers to the live list, so boxes shown later appear in it too; adding one may move the
// elements, so do not keep pointers to them.
const std::vector<ShownMessageBox>& ShownMessageBoxes() { return g_shownBoxes; }

}  // namespace platform_testing
