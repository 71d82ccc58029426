#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/tween/Tween.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/general/FifoPool.h"
#include "tambrisk/game/particle/Particle.h"

namespace tambrisk::game::particle {

// Plays a copy of one flip-book animation at each listed point, all placed at the first step
// after play. Copies share the source's textures and come from the emitter's own first-in,
// first-out pool. A copy ends with its animation, or when the tween that onGenerated gave for it
// completes. onGenerated may give a kept tween again, replayed (Tween::keepParts): the emitter
// keeps listening to it between plays.
class ParticleFlipAnime : public Particle {
public:
    using OnGenerated =
        std::function<std::shared_ptr<platform::tween::Tween>(ParticleFlipAnime&, const std::shared_ptr<FlipAnime>&)>;

    explicit ParticleFlipAnime(std::shared_ptr<platform::scene::DisplayObjectContainer> container);

    // Makes copies until the idle pool holds n.
    void prepareCache(int n);
    void clearPosition() { positions.clear(); }
    void addPosition(double x, double y) { positions.push_back({x, y}); }

    void play() override;
    void rewind() override;
    void update(int dt) override;
    // Stops the tweens and finalizes every copy (the source's textures stay with the source).
    void finalize() override;

    [[nodiscard]] const std::vector<std::shared_ptr<FlipAnime>>& copiesInPlay() const { return _inPlay; }
    [[nodiscard]] const general::FifoPool<std::shared_ptr<FlipAnime>>& idleCopies() const { return _idle; }
    [[nodiscard]] std::size_t runningTweens() const { return _tweens.size(); }

    std::shared_ptr<FlipAnime> source;
    double alpha = 1;
    std::vector<platform::scene::Point> positions;
    OnGenerated onGenerated;

protected:
    void generateImage() override;
    [[nodiscard]] bool checkFinished() override;

private:
    struct Running {
        std::shared_ptr<platform::tween::Tween> tween;
        std::shared_ptr<FlipAnime> copy;
        platform::core::ListenerToken token;
    };

    struct Listened {
        std::weak_ptr<platform::tween::Tween> tween;
        platform::core::ListenerToken token;
    };

    std::shared_ptr<FlipAnime> makeCopy() const;
    void retire(const std::shared_ptr<FlipAnime>& copy);
    void onTweenComplete(const platform::tween::Tween* tween);
    // The completion listener on a tween onGenerated gave: added once for a kept tween.
    platform::core::ListenerToken listen(const std::shared_ptr<platform::tween::Tween>& tween);
    void stopTweens(bool dropKept);

    std::vector<std::shared_ptr<FlipAnime>> _inPlay;
    std::vector<std::shared_ptr<FlipAnime>> _stepping;  // update's copy of _inPlay, kept for its buffer
    // First in, first out; a vector, as a deque turning over allocates at each of its blocks.
    general::FifoPool<std::shared_ptr<FlipAnime>> _idle;
    std::vector<Running> _tweens;
    std::vector<Listened> _listened;  // kept tweens, listened to across their plays
    bool _generated = false;
};

}  // namespace tambrisk::game::particle
