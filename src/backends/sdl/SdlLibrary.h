// SDL2 opened at run time: the window's functions, looked up once, so the headless modes never map it.
#pragma once

#include <SDL.h>

#include <string>

namespace pt {

// Every SDL function the window and its sound call. A new one is added here and nowhere
// else; the members carry SDL's own names and types, so a call reads `sdl.SDL_Init(...)`.
#define PT_SDL_FUNCTIONS(X)           \
    X(SDL_Init)                       \
    X(SDL_InitSubSystem)              \
    X(SDL_Quit)                       \
    X(SDL_GetError)                   \
    X(SDL_SetHint)                    \
    X(SDL_Delay)                      \
    X(SDL_GetPerformanceCounter)      \
    X(SDL_GetPerformanceFrequency)    \
    X(SDL_PollEvent)                  \
    X(SDL_WaitEventTimeout)           \
    X(SDL_GetMouseState)              \
    X(SDL_CreateWindow)               \
    X(SDL_DestroyWindow)              \
    X(SDL_GetWindowSize)              \
    X(SDL_GetWindowFlags)             \
    X(SDL_SetWindowFullscreen)        \
    X(SDL_SetWindowMinimumSize)       \
    X(SDL_CreateRenderer)             \
    X(SDL_CreateSoftwareRenderer)     \
    X(SDL_DestroyRenderer)            \
    X(SDL_GetRendererInfo)            \
    X(SDL_GetRendererOutputSize)      \
    X(SDL_SetRenderDrawColor)         \
    X(SDL_SetRenderDrawBlendMode)     \
    X(SDL_RenderClear)                \
    X(SDL_RenderCopy)                 \
    X(SDL_RenderGeometry)             \
    X(SDL_RenderFillRect)             \
    X(SDL_RenderSetClipRect)          \
    X(SDL_RenderSetViewport)          \
    X(SDL_RenderReadPixels)           \
    X(SDL_RenderPresent)              \
    X(SDL_CreateTexture)              \
    X(SDL_DestroyTexture)             \
    X(SDL_UpdateTexture)              \
    X(SDL_SetTextureBlendMode)        \
    X(SDL_SetTextureScaleMode)        \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_FreeSurface)                \
    X(SDL_OpenAudioDevice)            \
    X(SDL_CloseAudioDevice)           \
    X(SDL_PauseAudioDevice)           \
    X(SDL_QueueAudio)                 \
    X(SDL_GetQueuedAudioSize)         \
    X(SDL_ClearQueuedAudio)           \
    X(SDL_ShowSimpleMessageBox)

class SdlLibrary {
public:
    // Opens libSDL2 the first time and looks up every function; nullptr (with `error` set to
    // one line) when it is missing or lacks one. Later calls return the same answer.
    static const SdlLibrary* Get(std::string& error);

// NOLINTBEGIN(bugprone-macro-parentheses): `name` is a member's name, not an expression
#define PT_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    PT_SDL_FUNCTIONS(PT_SDL_MEMBER)
#undef PT_SDL_MEMBER
    // NOLINTEND(bugprone-macro-parentheses)

private:
    SdlLibrary() = default;
    bool Load(std::string& error);
};

}  // namespace pt
