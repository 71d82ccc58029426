/*
 * Keeps one list of sounds for the whole program, looked up by file name and shared through the
 * refCount held in each sound. A new sound gets its load listeners and its place in the list
 * before loading begins, and the listeners lower the loading counter when the load ends. Dropping
 * the last reference finalizes the sound and takes its entry out, while clearing the list does so
 * whatever the counts say.
 */
#include "tambrisk/game/GameSoundFactory.h"

#include <algorithm>
#include <stdexcept>

#include "tambrisk/game/GameSound.h"

namespace tambrisk::game {

std::vector<GameSoundFactory::Entry>& GameSoundFactory::cache() {
    // Never destroyed: holders in other statics hand their sounds back during exit.
    static auto* c = new std::vector<Entry>;
    return *c;
}

int& GameSoundFactory::loading() {
    static int n = 0;
    return n;
}

std::shared_ptr<GameSound> GameSoundFactory::add(const std::string& fileName, bool notCut) {
    // A hit ignores notCut: the sound keeps the flag of the call that created it.
    if (auto cached = find(fileName)) {
        ++cached->refCount;
        return cached;
    }
    auto sound = std::make_shared<GameSound>();
    sound->notCut = notCut;
    sound->preloaded = notCut;
    sound->refCount = 1;
    // The listeners live in the sound itself, so capturing the shared pointer would make it own
    // itself and never be freed.
    GameSound* raw = sound.get();
    Entry entry{sound};
    entry.loaded = sound->addEventListener(GameSound::LOADED,
                                           [raw](platform::core::Event&) { onLoadEnded(raw, true); });
    entry.error = sound->addEventListener(GameSound::ERROR, [raw](platform::core::Event&) { onLoadEnded(raw, false); });
    // Cached before loadEx because onLoadEnded, which runs inside it, searches the list for the
    // tokens to remove.
    cache().push_back(std::move(entry));
    sound->loadEx(fileName);
    // The sounds of the set report "loaded" inside loadEx, so the count dips to -1 and is back.
    ++loading();
    return sound;
}

void GameSoundFactory::onLoadEnded(GameSound* sound, bool loaded) {
    --loading();
    // After an error the entry and its listeners stay until remove or clear takes them.
    if (!loaded) return;
    for (auto& e : cache()) {
        if (e.sound.get() != sound) continue;
        sound->removeEventListener(e.loaded);
        sound->removeEventListener(e.error);
        e.loaded = e.error = platform::core::NO_LISTENER;
    }
}

void GameSoundFactory::prepare(const std::string& fileName, bool notCut) {
    if (!find(fileName)) add(fileName, notCut);
}

void GameSoundFactory::remove(const std::shared_ptr<GameSound>& sound) {
    if (!sound) throw std::invalid_argument("GameSoundFactory.remove: no sound");
    --sound->refCount;
    // With two holders the count goes from 2 to 1 and the sound stays; the next call reaches 0 and
    // goes on.
    if (sound->refCount > 0) return;
    sound->finalize();
    auto& c = cache();
    auto it = std::find_if(c.begin(), c.end(), [&](const Entry& e) { return e.sound == sound; });
    if (it != c.end()) {
        sound->removeEventListener(it->loaded);
        sound->removeEventListener(it->error);
        c.erase(it);
    }
}

void GameSoundFactory::clear() {
    // The list is emptied first, so a lookup made while the sounds are finalized finds none of
    // them.
    auto entries = std::move(cache());
    cache().clear();
    for (auto& e : entries) {
        e.sound->removeEventListener(e.loaded);
        e.sound->removeEventListener(e.error);
        e.sound->finalize();
    }
}

std::shared_ptr<GameSound> GameSoundFactory::find(const std::string& fileName) {
    for (const auto& e : cache())
        if (e.sound->filename == fileName) return e.sound;
    return nullptr;
}

int GameSoundFactory::length() { return static_cast<int>(cache().size()); }

int GameSoundFactory::loadingCount() { return loading(); }

}  // namespace tambrisk::game
