/*
 * Runs the game in an SDL window: Run loads SDL, opens a Window, loads scene 0 if none is active
 * and stays in the loop until a quit or the frame limit. Each turn handles the waiting events,
 * passes pointer input to the engine, runs one frame with the measured time, brings the sound into
 * line with the engine and presents. Frames are drawn as triangles until the renderer refuses one,
 * and as the software picture from then on. Relayout alone turns the window's size into the game's
 * screen, so resizes and banner changes both go through it.
 */
#include "backends/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/PointerRouter.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlGeometryRenderer.h"
#include "backends/sdl/SdlLibrary.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "render/GameView.h"
#include "render/GeometryBuilder.h"
#include "render/Letterbox.h"
#include "render/PngWriter.h"

namespace pt {
namespace {

// A frame never advances the game by more than this: after a stall (a drag of the window,
// a minimised window the system stopped scheduling) the game goes on where it was instead
// of running fast to catch up.
constexpr double kMaxFrameSeconds = 0.1;
// The pace the loop keeps by itself when vsync does not hold it back.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Owns the SDL window, renderer and textures, and borrows the library and the engine, which must
// outlive it. Open has to succeed before Run is called. The destructor copes with an Open that
// stopped halfway, since each handle is null until it is made.
class Window {
public:
    Window(const SdlLibrary& sdl, Engine& engine, const WindowOptions& options)
        : sdl_(sdl), engine_(engine), options_(options), accelerated_(!options.softwareDrawing) {
        if (options_.adStandIn) view_.Ads().SetStandIn(options_.adStandIn);
    }
    ~Window() {
        // The order matters: SDL frees a renderer's textures along with it, so whatever holds
        // textures goes before the renderer, and the renderer before its window.
        gameDevice_.reset();
        bannerDevice_.reset();
        if (bannerTexture_) sdl_.SDL_DestroyTexture(bannerTexture_);
        if (texture_) sdl_.SDL_DestroyTexture(texture_);
        if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
        if (window_) sdl_.SDL_DestroyWindow(window_);
    }

    bool Open() {
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (options_.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
        window_ = sdl_.SDL_CreateWindow("Pizza Tower", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(options_.width, 90), std::max(options_.height, 160), flags);
        if (!window_) {
            Log::Error("window", std::string("cannot open a window: ") + sdl_.SDL_GetError());
            return false;
        }
        sdl_.SDL_SetWindowMinimumSize(window_, 180, 320);
        // Accelerated drawing with vsync is tried first, then SDL's software renderer, so a
        // machine without a usable graphics driver still gets a window.
        renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            Log::Error("window", std::string("cannot draw in the window: ") + sdl_.SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        sdl_.SDL_GetRendererInfo(renderer_, &info);
        // Asks what the renderer really got, not what was requested. If the query fails, info
        // stays zero and Run paces the loop itself.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // SDL reads this hint when a texture is created, so it must be set before Relayout makes
        // the first one.
        sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Relayout();
        // The engine is told there is no sound device just when sound was wanted and could not be
        // opened. With sound switched off in the options, neither branch runs and no clip callback
        // is set.
        if (options_.sound && audio_.Open(sdl_))
            engine_.onPlaySound = [this](const std::string& clip) { audio_.Play(clip); };
        else if (options_.sound)
            engine_.SetHasSoundDevice(false);
        return true;
    }

    // Returns 0 however the loop ended; failures to start are reported by Open. Shutting the
    // engine down is part of leaving the loop, so the caller must not expect a running scene
    // afterwards.
    int Run() {
        const double frequency = static_cast<double>(sdl_.SDL_GetPerformanceFrequency());
        Uint64 last = sdl_.SDL_GetPerformanceCounter();
        int frames = 0;
        while (running_) {
            const Uint64 frameStart = sdl_.SDL_GetPerformanceCounter();
            SDL_Event e;
            while (sdl_.SDL_PollEvent(&e)) Handle(e);
            if (engine_.Paused()) {
                // In the background a phone runs no frames; the game paid for the time away
                // when it comes back, so frames here would pay it twice.
                if (sdl_.SDL_WaitEventTimeout(&e, 250)) Handle(e);
                // Restarted after each wait, so the time spent paused is not charged to the first
                // frame after it.
                last = sdl_.SDL_GetPerformanceCounter();
                continue;
            }
            // Comes after all waiting events and before RunFrame, so a press takes effect in the
            // frame that follows it. While paused this is not reached, and events already queued
            // wait for the return.
            FlushPointer();

            const Uint64 now = sdl_.SDL_GetPerformanceCounter();
            // A normal 0.016 s passes unchanged; a stall of 3 s counts as 0.1 s.
            const double dt = std::clamp(static_cast<double>(now - last) / frequency, 0.0, kMaxFrameSeconds);
            last = now;
            engine_.SetFrameTime(pt::RealSeconds(dt));
            engine_.RunFrame();
            // Switched off (by M or the settings panel): what is playing stops too.
            if (audio_.Muted() == engine_.SoundOn()) audio_.SetMuted(!engine_.SoundOn());
            if (audio_.MusicPlaying() != engine_.MusicPlays()) audio_.SetMusic(engine_.MusicPlays());
            audio_.Pump();
            if (!minimised_) Present();
            // The time reported covers events, game, sound and drawing, but not the pacing delay
            // below.
            if (options_.onFrameDone)
                options_.onFrameDone(static_cast<double>(sdl_.SDL_GetPerformanceCounter() - frameStart) / frequency);
            if (options_.betweenFrames) {
                // Called once the frame is run and presented, so the callback may change the game
                // without a frame in progress. Its notice shows from the next picture on.
                std::string notice = options_.betweenFrames();
                if (!notice.empty()) view_.Notice(engine_, std::move(notice));
            }
            // Frames are counted just when a limit is set, and turns spent paused do not count.
            if (options_.maxFrames > 0 && ++frames >= options_.maxFrames) running_ = false;

            // Without vsync (software renderer, offscreen driver) or while minimised, pace
            // the loop at 60 frames a second instead of spinning.
            if (!vsync_ || minimised_) {
                // Waits out the rest of the frame: after 5 ms of work about 11.67 ms remain, cut
                // to 11 whole milliseconds for SDL_Delay.
                const double spent = static_cast<double>(sdl_.SDL_GetPerformanceCounter() - frameStart) / frequency;
                if (spent < kFrameSeconds) sdl_.SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
            }
        }
        // Taken before Shutdown, while the scene is still there to draw.
        if (!options_.screenshotOnExit.empty())
            PngWriter::Write(view_.RenderWithBanner(engine_), options_.screenshotOnExit);
        // The callback holds this window's address and the engine outlives the window, so it must
        // be dropped here. Doing it before Shutdown also keeps an ending scene from starting
        // sounds.
        engine_.onPlaySound = nullptr;
        engine_.Shutdown();
        return 0;
    }

private:
    // Works out the letterbox, tells the engine its screen size and makes a matching texture. It
    // must run again whenever the output size or the banner changes, because pointer mapping and
    // drawing both rely on box_.
    void Relayout() {
        int ow = 0, oh = 0;
        sdl_.SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        int ww = 0, wh = 0;
        sdl_.SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives window sizes and mouse positions in points, but draws in pixels. A window 540
        // points wide with 1080 pixels of output gives 2; a zero size gives 1 rather than a
        // division by zero.
        pixelsPerPointX_ = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
        pixelsPerPointY_ = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
        box_ = Letterbox::FitAboveBanner(ow, oh, banner_, bannerH_);
        const float w = static_cast<float>(box_.renderW), h = static_cast<float>(box_.renderH);
        SafeArea safe{0, 0, w, h};
        // The pretended notch takes 4.2% of the height at the edge where y starts and 5.4% at the
        // other. For a height of 1920 that leaves 1735.68, starting at 80.64.
        if (options_.simulateNotch) safe = {0, h * 0.042f, w, h * (1 - 0.054f - 0.042f)};
        engine_.SetScreen({w, h}, safe);
        // The texture is replaced only when the picture's size changes, so moving the letterbox or
        // showing it at another scale keeps the old one.
        if (texture_ && (textureW_ != box_.renderW || textureH_ != box_.renderH)) {
            sdl_.SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
        if (!texture_) {
            texture_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                              box_.renderW, box_.renderH);
            textureW_ = box_.renderW;
            textureH_ = box_.renderH;
        }
    }

    void Present() {
        // The clear colour is what remains visible around the letterbox.
        sdl_.SDL_SetRenderDrawColor(renderer_, 18, 12, 10, 255);
        sdl_.SDL_RenderClear(renderer_);
        // When the triangles fail, the same frame is drawn again from pixels, so no frame is lost
        // in the switch.
        if (!accelerated_ || !PresentGeometry()) PresentPixels();
        sdl_.SDL_RenderPresent(renderer_);
        // A banner coming or going changes the room the game has, from the next frame on.
        if (view_.Ads().BannerShown() != banner_) {
            // Done after presenting, so box_ does not change between drawing the game and drawing
            // the strip below it.
            banner_ = !banner_;
            Relayout();
        }
    }

    // The draw list as triangles over textures the renderer keeps: the CPU sends a few
    // thousand vertices a frame instead of rasterizing and uploading the whole picture.
    bool PresentGeometry() {
        // Made at the first frame that needs them, so a run with software drawing from the start
        // has none.
        if (!gameDevice_) {
            gameDevice_ = std::make_unique<SdlGeometryRenderer>(sdl_, renderer_);
            bannerDevice_ = std::make_unique<SdlGeometryRenderer>(sdl_, renderer_);
        }
        const SDL_Rect area{box_.x, box_.y, box_.w, box_.h};
        // Black behind the game area, for any part the draw list leaves uncovered.
        sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl_.SDL_RenderFillRect(renderer_, &area);
        const DrawList& list = view_.Compose(engine_);
        gameGeometry_.Build(list, view_.Art().Images(), view_.Glyphs(), box_.renderW, box_.renderH, gameFrame_);
        // Geometry is built in the game's render pixels and stretched to the window: a 1080 wide
        // picture in a 540 wide box gives 0.5.
        const float scaleX = static_cast<float>(box_.w) / static_cast<float>(box_.renderW);
        const float scaleY = static_cast<float>(box_.h) / static_cast<float>(box_.renderH);
        bool drawn = gameDevice_->Draw(gameFrame_, area, scaleX, scaleY);
        int stripH = 0;
        const DrawList& strip = view_.ComposeBanner(stripH);
        // Skipped once the game's own part has failed, since the whole frame is then redrawn from
        // pixels.
        if (drawn && stripH > 0 && bannerH_ > 0) {
            bannerGeometry_.Build(strip, view_.Art().Images(), view_.Glyphs(), box_.renderW, stripH, bannerFrame_);
            // The strip sits right under the game area and has a vertical scale of its own,
            // because its height need not match the room left for it.
            const SDL_Rect under{box_.x, box_.y + box_.h, box_.w, bannerH_};
            drawn = bannerDevice_->Draw(bannerFrame_, under, scaleX,
                                        static_cast<float>(bannerH_) / static_cast<float>(stripH));
        }
        if (!drawn) {
            Log::Warn("window", std::string("the renderer cannot draw the frame's triangles (") + sdl_.SDL_GetError() +
                                    "); drawing in software");
            // This stays off for the rest of the run, so the warning is logged once and later
            // frames go straight to the software picture.
            accelerated_ = false;
            sdl_.SDL_SetRenderDrawColor(renderer_, 18, 12, 10, 255);
            // Wipes whatever part of the frame was already drawn before PresentPixels starts over.
            sdl_.SDL_RenderClear(renderer_);
        }
        return drawn;
    }

    // The software rasterizer's picture as one streamed texture: the fallback, and what
    // screenshots show.
    void PresentPixels() {
        const Bitmap& frame = view_.Render(engine_);
        // SDL reads as many rows as the texture has, so a picture of another size would be read
        // wrongly or past its end. On a mismatch the upload is skipped and the texture's last
        // contents are shown.
        if (texture_ && frame.Width() == textureW_ && frame.Height() == textureH_)
            sdl_.SDL_UpdateTexture(texture_, nullptr, frame.Pixels().data(),
                                   frame.Width() * static_cast<int>(sizeof(Pixel)));
        const SDL_Rect area{box_.x, box_.y, box_.w, box_.h};
        // The texture may be missing if SDL could not create it; the frame then keeps its cleared
        // background.
        if (texture_) sdl_.SDL_RenderCopy(renderer_, texture_, nullptr, &area);
        const Bitmap& strip = view_.RenderBanner();
        if (!strip.Empty() && bannerH_ > 0) {
            // The strip's texture follows the strip's own size, not the window's, and is kept from
            // frame to frame while that size holds.
            if (bannerTexture_ && (bannerW_ != strip.Width() || bannerTexH_ != strip.Height())) {
                sdl_.SDL_DestroyTexture(bannerTexture_);
                bannerTexture_ = nullptr;
            }
            if (!bannerTexture_) {
                bannerTexture_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                                        strip.Width(), strip.Height());
                bannerW_ = strip.Width();
                bannerTexH_ = strip.Height();
            }
            if (bannerTexture_) {
                sdl_.SDL_UpdateTexture(bannerTexture_, nullptr, strip.Pixels().data(),
                                       strip.Width() * static_cast<int>(sizeof(Pixel)));
                const SDL_Rect under{box_.x, box_.y + box_.h, box_.w, bannerH_};
                sdl_.SDL_RenderCopy(renderer_, bannerTexture_, nullptr, &under);
            }
        }
    }

    // Window points to the game's screen pixels; events off the game area only end a press.
    void Pointer(PointerEvent::Kind kind, float pointX, float pointY) {
        // The router works in pixels of the drawing surface: at 2 pixels per point, a click at
        // point 100 arrives as 200.
        pointer_.Route(engine_, view_, box_, kind, pointX * pixelsPerPointX_, pointY * pixelsPerPointY_);
    }

    void FlushPointer() { pointer_.Flush(engine_); }

    // The method Key below hides the type of that name inside this class, so the type is written
    // pt::Key. In front of :: the lookup passes over functions, which is why Key::Left still
    // works.
    static std::optional<pt::Key> SteeringKey(SDL_Keycode key) {
        switch (key) {
            case SDLK_LEFT:
                return Key::Left;
            case SDLK_RIGHT:
                return Key::Right;
            case SDLK_a:
                return Key::A;
            case SDLK_d:
                return Key::D;
            default:
                return std::nullopt;
        }
    }

    // The order of the checks decides who gets a key: the release of an Escape the game saw, then
    // developer keys, then steering, and last the window's own keys and the view's.
    void Key(const SDL_KeyboardEvent& k, bool down) {
        const SDL_Keycode key = k.keysym.sym;
        // Must come before the test that drops releases, or the game would see Escape held for
        // good.
        if (key == SDLK_ESCAPE && !down && escapeHeld_) {
            engine_.GetInput().SetKey(Key::Escape, false);
            escapeHeld_ = false;
            return;
        }
        if (key == SDLK_s || key == SDLK_SPACE) {
            // Developer keys exist only in a run started with them.
            if (engine_.DevKeys()) engine_.GetInput().SetKey(key == SDLK_s ? Key::S : Key::Space, down);
            return;
        }
        // The mini-games' steering keys, held and released; the inspector's typing keeps A and D
        // (a release always reaches the game, so no key stays held).
        if (const std::optional<pt::Key> steer = SteeringKey(key);
            steer && (!down || !view_.GetInspector().Editing())) {
            // Repeats are dropped, since the game wants just the change from up to down and back.
            if (!k.repeat) engine_.GetInput().SetKey(*steer, down);
            return;
        }
        // Other releases end here. A held key repeats for Backspace, the arrows and paging, while
        // F11, F1, F12 and M act once per press.
        if (!down || k.repeat) {
            if (down) RepeatableKey(key);
            return;
        }
        switch (key) {
            case SDLK_F11: {
                const bool full = (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                sdl_.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            case SDLK_F1:
                view_.ToggleInspector(engine_);
                break;
            case SDLK_F12: {
                // The number is raised before use, so a run's first picture is pizza-tower-1.png.
                // The notice is shown just when the file was written.
                const std::string path = "pizza-tower-" + std::to_string(++shots_) + ".png";
                if (PngWriter::Write(view_.RenderWithBanner(engine_), path)) view_.Notice(engine_, "Saved " + path);
                break;
            }
            case SDLK_m:
                // An m typed into the inspector is text, which arrives as its own SDL event, and
                // must not switch the sound.
                if (view_.GetInspector().Editing()) break;
                // The same setting as the settings panel's, saved for the next start.
                engine_.SetSoundOn(!engine_.SoundOn());
                view_.Notice(engine_, engine_.SoundOn() ? "Sound on" : "Sound off (M)");
                break;
            default:
                RepeatableKey(key);
                break;
        }
    }

    // Reached by first presses and by repeats alike, so what is added here must bear running many
    // times while a key is held.
    void RepeatableKey(SDL_Keycode key) {
        switch (key) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                view_.HandleKey(engine_, ViewKey::Enter);
                break;
            case SDLK_ESCAPE:
                // The ad card and the inspector close first (an ad that may not close yet keeps
                // it); otherwise the game's pause card opens.
                if (!view_.HandleKey(engine_, ViewKey::Escape) && !view_.Ads().Showing()) {
                    engine_.GetInput().SetKey(Key::Escape, true);
                    // Remembered so that Key passes on the release. An Escape that closed a card
                    // leaves this unset, and the game sees neither half of it.
                    escapeHeld_ = true;
                }
                break;
            case SDLK_BACKSPACE:
                view_.HandleKey(engine_, ViewKey::Backspace);
                break;
            case SDLK_UP:
                view_.HandleKey(engine_, ViewKey::Up);
                break;
            case SDLK_DOWN:
                view_.HandleKey(engine_, ViewKey::Down);
                break;
            case SDLK_PAGEUP:
                view_.HandleKey(engine_, ViewKey::PageUp);
                break;
            case SDLK_PAGEDOWN:
                view_.HandleKey(engine_, ViewKey::PageDown);
                break;
            default:
                break;
        }
    }

    // Called both from the loop's polling and from the wait while paused, so a quit or a return
    // from the background is handled even when no frames run.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            // A phone's app switcher (SDL on Android and iOS).
            case SDL_APP_WILLENTERBACKGROUND:
                engine_.Pause();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine_.Resume();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this for every change of size, including those the program makes
                    // itself, such as switching to full screen with F11.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Relayout();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        engine_.Pause();
                        break;
                    // A hidden window is no longer drawn, but unlike a minimised one it does not
                    // pause the engine.
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        // Only a window brought back from the task bar or the dock, not one
                        // merely drawn again, is a return.
                        if (e.window.event != SDL_WINDOWEVENT_EXPOSED) engine_.Resume();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                Key(e.key, true);
                break;
            case SDL_KEYUP:
                Key(e.key, false);
                break;
            case SDL_TEXTINPUT:
                view_.HandleText(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                        static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent with or without a button held, because hovering counts too; the router
                // decides who gets it.
                Pointer(PointerEvent::Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The position comes from the mouse's present state and goes through the same two
                // steps as a press: points to pixels, then through the letterbox to the game's
                // screen.
                sdl_.SDL_GetMouseState(&mx, &my);
                const Vec2 at =
                    box_.ToScreen(static_cast<float>(mx) * pixelsPerPointX_, static_cast<float>(my) * pixelsPerPointY_);
                view_.HandleWheel(engine_, at, e.wheel.preciseY);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the primary pointer until it lifts.
                if (e.type == SDL_FINGERDOWN && !fingerDown_) finger_ = e.tfinger.fingerId, fingerDown_ = true;
                // A second finger is ignored from its press to its release. If the first lifts
                // while the second stays down, the second's moves still do nothing until a new
                // press.
                if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
                int ww = 0, wh = 0;
                sdl_.SDL_GetWindowSize(window_, &ww, &wh);
                const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                  : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                           : PointerEvent::Kind::Move;
                // SDL gives finger positions as fractions of the window. At 0.5 in a window 540
                // points wide this makes 270 points, which Pointer then turns into pixels.
                Pointer(kind, e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                // Cleared after the release has been passed on, so the next finger down becomes
                // the primary one.
                if (e.type == SDL_FINGERUP) finger_ = 0, fingerDown_ = false;
                break;
            }
            default:
                break;
        }
    }

    const SdlLibrary& sdl_;
    Engine& engine_;
    // A copy, so the callbacks and paths in it last as long as the window.
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The size texture_ was created with, compared with the layout and with each picture before an
    // upload.
    int textureW_ = 0, textureH_ = 0;
    SDL_Texture* bannerTexture_ = nullptr;
    int bannerW_ = 0, bannerTexH_ = 0;
    // Whether the current layout leaves room for the banner; Present compares it with the ads' own
    // state.
    bool banner_ = false;
    int bannerH_ = 0;
    bool vsync_ = false;
    Letterbox box_;
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    GameView view_;
    // Starts as the options ask and can go from true to false, but not back.
    bool accelerated_ = true;
    GeometryBuilder gameGeometry_, bannerGeometry_;
    DrawGeometry gameFrame_, bannerFrame_;
    // These draw through renderer_, so the destructor drops them by hand before destroying it.
    std::unique_ptr<SdlGeometryRenderer> gameDevice_, bannerDevice_;
    SdlAudio audio_;
    bool escapeHeld_ = false;  // the game saw Escape go down, so it sees it go up
    PointerRouter pointer_;
    bool running_ = true;
    // Set for a hidden window too: it stops drawing and makes the loop pace itself, since nothing
    // is presented for vsync to wait on.
    bool minimised_ = false;
    // Meaningful only while fingerDown_ is true, as 0 may be a real finger's id.
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    int shots_ = 0;
};

}  // namespace

// Returns 1 when SDL cannot be loaded or started or the window does not open, otherwise what the
// loop returned.
int SdlBackend::Run(Engine& engine, const WindowOptions& options) {
    std::string error;
    const SdlLibrary* library = SdlLibrary::Get(error);
    if (!library) {
        Log::Error("window", error);
        return 1;
    }
    const SdlLibrary& sdl = *library;
    // Sound is left out here and started by SdlAudio, so a machine without it still gets its
    // window.
    if (sdl.SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window", std::string("cannot start SDL: ") + sdl.SDL_GetError());
        return 1;
    }
    int code = 1;
    {
        // Lives in a scope of its own so that its textures, window and sound device are released
        // before SDL_Quit.
        Window window(sdl, engine, options);
        if (window.Open()) {
            // Loaded after the window knows its size, so the scene lays itself out for it.
            if (engine.ActiveScene() < 0) engine.LoadSceneNow(0);
            code = window.Run();
        }
    }
    sdl.SDL_Quit();
    return code;
}

void SdlBackend::ShowRefusal(const std::string& line) {
    // The line goes to standard error first, so it is there even when no message box can be shown.
    std::fprintf(stderr, "pizza-tower: %s\n", line.c_str());
    // Allowed before SDL_Init; fails quietly where no display can show it (or no SDL is there).
    std::string error;
    if (const SdlLibrary* sdl = SdlLibrary::Get(error))
        sdl->SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pizza Tower", line.c_str(), nullptr);
}

}  // namespace pt
