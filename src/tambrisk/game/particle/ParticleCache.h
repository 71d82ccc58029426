#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tambrisk/game/particle/Particle.h"
#include "tambrisk/general/FifoPool.h"

namespace tambrisk::game::particle {

// The owner's side of emitter pooling: first-in, first-out pools of idle emitters by cacheName
// and the list of running ones. A finished emitter leaves the running list at the step that sees
// it finished and goes back to the pool of its name once; a name without a pool goes nowhere.
class ParticleCache {
public:
    ParticleCache() = default;
    ParticleCache(const ParticleCache&) = delete;
    ParticleCache& operator=(const ParticleCache&) = delete;
    ~ParticleCache();

    void addPool(const std::string& cacheName);
    // The front of the pool, rewound; none when the pool is empty or there is no such pool.
    std::shared_ptr<Particle> take(const std::string& cacheName);
    // To the back of the pool of its name.
    void put(const std::shared_ptr<Particle>& emitter);
    // Appended to the running emitters (the caller plays it).
    void run(const std::shared_ptr<Particle>& emitter);
    // Room for n running emitters, so that a peak of effects does not grow the list.
    void reserveRunning(std::size_t n) { _running.reserve(n); }
    // Steps every running emitter, from the last to the first, and pools the finished ones.
    void update(int dt);

    [[nodiscard]] std::size_t runningCount() const { return _running.size(); }
    [[nodiscard]] std::size_t pooledCount(const std::string& cacheName) const;
    [[nodiscard]] const std::vector<std::shared_ptr<Particle>>& running() const { return _running; }

    // Finalizes every pooled and running emitter and empties the lists.
    void finalizeAll();

private:
    std::map<std::string, general::FifoPool<std::shared_ptr<Particle>>> _pools;
    std::vector<std::shared_ptr<Particle>> _running;
};

}  // namespace tambrisk::game::particle
