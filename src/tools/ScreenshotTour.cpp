// pt-screenshots: plays set moments of the game headless and writes them as PNGs for docs/.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "render/GameView.h"
#include "render/Screenshot.h"
#include "session/GameSession.h"

namespace {

struct Game {
    std::unique_ptr<GameSession> session = Open();
    pt::Engine& engine = session->Engine();
    pt::GameView view;

    Game() {
        // The card over the frame shows whichever ad service is current, also after a restart.
        view.Ads().SetStandIn([this] { return &session->Ads().Current(); });
        session->Start();
    }
    static std::unique_ptr<GameSession> Open() {
        GameSession::Options o;
        o.simulatedStartUtcMicros = 1'700'000'000'000'000;
        o.seed = 7;
        o.screen = pt::Vec2{540, 960};
        return GameSession::Open(std::move(o));
    }
    // Closes and opens the app again: the player now returns.
    void Restart() { session->Restart(); }
    // Time away, while the app is closed.
    void Away(pt::RealSeconds away) { session->Clock().AdvanceBy(away); }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i) {
            engine.RunFrame();
            // Keeps the view's walk cycles and counters going as in the window.
            if (i % 6 == 0) view.Render(engine);
        }
    }
    // Calls a public operation of the first live behaviour of `type` that has it.
    bool Call(std::string_view type, std::string_view operation, int nth = 0,
              const std::vector<pt::FieldValue>& args = {}) {
        for (pt::Behaviour* b : engine.LiveBehaviours()) {
            if (type != b->TypeName() || !b->IsActive()) continue;
            if (nth-- > 0) continue;
            for (pt::MethodHandle& m : b->MethodList()) {
                pt::FieldValue result;
                if (operation == m.name && m.arity == args.size()) return m.invoke(args, result);
            }
        }
        return false;
    }
    // Watches any advertisement that came up to its end and closes it, as a player would.
    void SitThroughAds() {
        view.Render(engine);
        while (view.Ads().Showing()) {
            Seconds(pt::AdCard::kCountdownSeconds + 0.2);
            view.Ads().Close(engine);
            Seconds(0.2);
        }
    }
    // Taps the first `n` toppings of the maker's order, as a player follows the icons.
    void FollowOrder(int n) {
        std::vector<pt::GameObject*> board;
        for (pt::GameObject* o : engine.LiveObjects())
            if (o->Name().rfind("Topping_", 0) == 0) board.push_back(o);
        for (pt::Behaviour* b : engine.LiveBehaviours()) {
            if (std::string_view(b->TypeName()) != "PizzaMaker") continue;
            for (const pt::FieldHandle& f : b->FieldList()) {
                if (std::string_view(f.name) != "RandomNums") continue;
                const pt::FieldValue list = f.get();
                const auto* order = list.As<pt::ListLink>();
                for (size_t i = 0; order && i < order->count() && static_cast<int>(i) < n; ++i) {
                    const pt::FieldValue kind = order->at(i);
                    const int32_t* k = kind.As<int32_t>();
                    if (k && *k >= 0 && static_cast<size_t>(*k) < board.size())
                        engine.Tap(*board[static_cast<size_t>(*k)]);
                    Seconds(0.3);
                }
            }
        }
    }
    int Count(std::string_view type) {
        int n = 0;
        for (pt::Behaviour* b : engine.LiveBehaviours()) n += type == b->TypeName() && b->IsActive();
        return n;
    }
    bool Shot(const std::string& dir, const char* name) {
        const std::string path = dir + "/" + name;
        const bool ok = pt::Screenshot::Write(engine, view, path);
        std::printf("%s %s\n", ok ? "wrote" : "failed", path.c_str());
        return ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pt-screenshots DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    pt::Log::SetMinimumLevel(pt::LogLevel::Warning);
    bool ok = true;
    {
        // A first run: the tower as a new player finds it.
        Game g;
        g.Seconds(4);
        ok &= g.Shot(dir, "first-run.png");
    }
    {
        // Eight floors, the game running for a while, the upgrade panel of the top floor open.
        Game g;
        g.Seconds(2);
        g.Restart();
        g.Seconds(2);
        // Bought the way a player buys them: through the top floor's purchase button.
        g.Call("GoldManager", "AddGold", 0, {pt::FieldValue(5e7f)});
        for (int i = 0; i < 7; ++i) {
            g.Call("ShaftUi", "AddShaft", g.Count("ShaftUi") - 1);
            g.Seconds(0.2);
            g.SitThroughAds();
        }
        g.Seconds(20);
        ok &= g.Shot(dir, "tower.png");
        if (g.Call("ShaftUi", "OpenUpgrade", g.Count("ShaftUi") - 1)) {
            g.Seconds(0.5);
            ok &= g.Shot(dir, "upgrade-panel.png");
        }
        // Away for three hours: the offline earnings panel on return.
        g.Away(pt::RealSeconds(3 * 3600));
        g.Restart();
        g.Seconds(2);
        ok &= g.Shot(dir, "offline-earnings.png");
        // Both mini-games, a few seconds into play, after their count of three.
        g.engine.LoadScene(1);
        g.Seconds(3 + 1.5);
        g.FollowOrder(2);
        ok &= g.Shot(dir, "pizza-maker.png");
        // The catcher's first pizzas drop every three seconds; this one is on its way down.
        g.engine.LoadScene(2);
        g.Seconds(3 + 3.6);
        ok &= g.Shot(dir, "pizza-catcher.png");
    }
    return ok ? 0 : 1;
}
