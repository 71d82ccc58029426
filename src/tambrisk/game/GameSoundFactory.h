#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace tambrisk::game {

class GameSound;

// The shared cache of sounds: one GameSound per file name, shared by reference count.
class GameSoundFactory {
public:
    GameSoundFactory() = delete;

    // A cached sound of that name gains a reference and is returned unchanged; otherwise a new
    // one (notCut and preloaded both from the flag) is cached and loaded. The load's error
    // "cannot load " + name passes to the caller; the entry stays cached, uninitialised.
    static std::shared_ptr<GameSound> add(const std::string& fileName, bool notCut = false);
    // Caches the sound when it is not cached yet; nobody hands that reference back.
    static void prepare(const std::string& fileName, bool notCut = false);
    // Drops one reference; the last one finalizes the sound and takes it out of the cache.
    static void remove(const std::shared_ptr<GameSound>& sound);
    static void clear();
    static std::shared_ptr<GameSound> find(const std::string& fileName);
    static int length();
    static int loadingCount();

private:
    struct Entry {
        std::shared_ptr<GameSound> sound;
        platform::core::ListenerToken loaded = platform::core::NO_LISTENER;
        platform::core::ListenerToken error = platform::core::NO_LISTENER;
    };
    static std::vector<Entry>& cache();
    static int& loading();
    static void onLoadEnded(GameSound* sound, bool loaded);
};

}  // namespace tambrisk::game
