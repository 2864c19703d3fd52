#include "backends/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace pt {
namespace {

// The runtime package's name for SDL 2 on every distribution; the unversioned name exists
// only where the development files are installed.
constexpr const char* kLibraryNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

}  // namespace

const SdlLibrary* SdlLibrary::Get(std::string& error) {
    static SdlLibrary library;
    static std::string loadError;
    static const bool loaded = library.Load(loadError);
    if (!loaded) error = loadError;
    return loaded ? &library : nullptr;
}

bool SdlLibrary::Load(std::string& error) {
    void* handle = nullptr;
    for (const char* name : kLibraryNames)
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load SDL2 (") + kLibraryNames[0] + "): " + (why ? why : "not found");
        return false;
    }
    // Kept open for the life of the process: SDL's own threads (sound) may outlive a window.
// NOLINTBEGIN(bugprone-macro-parentheses): `name` is a function's name, declared and stringised
#define PT_SDL_LOOK_UP(name)                                                          \
    name = reinterpret_cast<decltype(name)>(dlsym(handle, #name));                    \
    if (!name) {                                                                      \
        error = std::string("the SDL2 library found is too old: it has no ") + #name; \
        return false;                                                                 \
    }
    PT_SDL_FUNCTIONS(PT_SDL_LOOK_UP)
#undef PT_SDL_LOOK_UP
    // NOLINTEND(bugprone-macro-parentheses)
    return true;
}

}  // namespace pt
