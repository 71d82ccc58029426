/*
 * Moves emitters between idle pools and the running list. take hands out a rewound emitter, the
 * caller plays it and passes it to run, and update steps it until finished is set, then puts it
 * back under its cacheName. The cacheName therefore has to match a pool made by addPool before the
 * emitter finishes.
 */
#include "tambrisk/game/particle/ParticleCache.h"

#include <algorithm>

namespace tambrisk::game::particle {

ParticleCache::~ParticleCache() { finalizeAll(); }

// Indexing creates an empty pool, and leaves one that is already there with its emitters.
void ParticleCache::addPool(const std::string& cacheName) { _pools[cacheName]; }

std::shared_ptr<Particle> ParticleCache::take(const std::string& cacheName) {
    auto it = _pools.find(cacheName);
    if (it == _pools.end() || it->second.empty()) return nullptr;
    auto emitter = it->second.take();
    emitter->rewind();
    return emitter;
}

void ParticleCache::put(const std::shared_ptr<Particle>& emitter) {
    if (!emitter) return;
    auto it = _pools.find(emitter->cacheName);
    if (it == _pools.end()) return;
    // An emitter sits in a pool at most once.
    if (it->second.contains(emitter)) return;
    it->second.put(emitter);
}

void ParticleCache::run(const std::shared_ptr<Particle>& emitter) {
    // A second entry would step the emitter twice per frame.
    if (emitter && std::find(_running.begin(), _running.end(), emitter) == _running.end()) _running.push_back(emitter);
}

void ParticleCache::update(int dt) {
    for (std::size_t i = _running.size(); i-- > 0;) {
        if (i >= _running.size()) continue;
        auto emitter = _running[i];
        emitter->update(dt);
        if (!emitter->finished) continue;
        // Looked up again instead of erased by index, as the emitter's step may have changed the
        // list.
        auto it = std::find(_running.begin(), _running.end(), emitter);
        if (it != _running.end()) _running.erase(it);
        put(emitter);
    }
}

std::size_t ParticleCache::pooledCount(const std::string& cacheName) const {
    auto it = _pools.find(cacheName);
    return it == _pools.end() ? 0 : it->second.size();
}

void ParticleCache::finalizeAll() {
    // The lists are detached first, so a call back into the cache does not disturb the loops. The
    // pool names go too: addPool is needed before put keeps anything again.
    auto running = std::move(_running);
    _running.clear();
    for (auto& e : running) e->finalize();
    auto pools = std::move(_pools);
    _pools.clear();
    for (auto& [name, pool] : pools)
        for (auto& e : pool) e->finalize();
}

}  // namespace tambrisk::game::particle
