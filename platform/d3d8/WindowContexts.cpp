// The GL contexts of the windows, one each for the whole life of its window.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <map>

#include "platform/win32/WindowInternal.h"

namespace {

std::map<SDL_Window*, SDL_GLContext>& Contexts()
{
    static std::map<SDL_Window*, SDL_GLContext> contexts;
    return contexts;
}

// Run at exit ahead of SDL's own shut-down: a context still alive then keeps
// the driver's rasterizer threads running while the process ends.
void DeleteRemainingContexts()
{
    SDL_GL_MakeCurrent(nullptr, nullptr);
    for (const auto& [window, context] : Contexts()) SDL_GL_DeleteContext(context);
    Contexts().clear();
}

}  // namespace

namespace platform_internal {

void* WindowContext(SDL_Window* window)
{
    auto& contexts = Contexts();
    const auto found = contexts.find(window);
    if (found != contexts.end()) {
        SDL_GL_MakeCurrent(window, found->second);
        return found->second;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return nullptr;
    static const bool registered = std::atexit(DeleteRemainingContexts) == 0;
    (void)registered;
    contexts[window] = context;
    return context;
}

void DeleteWindowContext(SDL_Window* window)
{
    auto& contexts = Contexts();
    const auto found = contexts.find(window);
    if (found == contexts.end()) return;
    if (SDL_GL_GetCurrentContext() == found->second) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(found->second);
    contexts.erase(found);
}

}  // namespace platform_internal
