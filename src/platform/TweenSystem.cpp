#include "platform/TweenSystem.h"

#include <algorithm>
#include <utility>

#include "platform/GameObject.h"

namespace pt {

void TweenSystem::MoveTo(GameObject& object, Vec3 target, float duration, std::function<void()> onComplete,
                         uint64_t frame) {
    for (auto& t : tweens_)
        if (t.key == &object) t.dead = true;
    tweens_.push_back({Ref<GameObject>(&object), &object, object.Position(), target, duration, 0.0, frame,
                       std::move(onComplete), false});
}

void TweenSystem::Advance(float gameDelta, uint64_t frame) {
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead || tweens_[i].startFrame >= frame) continue;
        GameObject* obj = tweens_[i].target.Get();
        if (!obj) {
            tweens_[i].dead = true;
            continue;
        }
        Tween& t = tweens_[i];
        t.elapsed += static_cast<double>(gameDelta);
        const double progress = t.duration <= 0 ? 1.0 : t.elapsed / static_cast<double>(t.duration);
        // Elapsed time sums float frame times, each up to 2^-24 short (twice with a time scale):
        // forgiving that keeps a 2 s move at 50 frames a second at 100 frames, not 101.
        if (progress + 0x1p-22 >= 1.0) {
            obj->SetPosition(t.to);
            t.dead = true;
            // Moved out first: the callback may start a new tween, growing the vector.
            auto done = std::move(t.onComplete);
            if (done) done();
        } else {
            const float f = static_cast<float>(progress);
            obj->SetPosition(t.from + (t.to - t.from) * f);
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }), tweens_.end());
}

size_t TweenSystem::Count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

}  // namespace pt
