/*
 * Sets up the game's screens on real picture files while the store, settings and directories
 * belong to the test. SetUp copies the assets, loads the atlas, installs the store, changes the
 * settings and then builds the command, which the title, shop and help slots of the list share.
 * The helpers send a touch or key and report what followed on the layer, in the click sound or in
 * the store. Settings, store and GameScreen members are shared by the whole process, so TearDown
 * puts them back or clears them for the next test.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../FlowFixture.h"
#include "platform/system/InputEvent.h"
#include "platform/system/Settings.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/scene/TouchEvent.h"
#include "platform/store/EncryptedStore.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

namespace tambrisk::game::puzzle::test {

// The digging command of a command list over the prebuilt atlas, with a store of its own, the
// click sound made and a known check-code salt; no display (the screens draw from the atlas).
class ScreensTest : public FlowFixture {
protected:
    void SetUp() override {
        // data, user and list are inherited, so the base prepares them before anything here uses
        // them.
        FlowFixture::SetUp();
        for (const char* name : {"texture.png", "texture.xml"}) {
            std::filesystem::copy_file(std::filesystem::path(DOLVEK_SOURCE_DIR "/assets") / name, data / name);
        }
        // copy_file creates no directories, so data/pictures has to exist by now. It throws when a
        // source is absent or a target is already there.
        for (const char* name : {"help.png", "help_en.png"}) {
            std::filesystem::copy_file(std::filesystem::path(DOLVEK_SOURCE_DIR "/assets/pictures") / name,
                                       data / "pictures" / name);
        }
        GameScreen::textureRegions = std::make_shared<TextureRegionList>();
        // Comes after the copying, so that the atlas files are in the test's data directory when
        // the load runs.
        ASSERT_TRUE(GameScreen::textureRegions->loadFromCache());
        store = std::make_shared<platform::store::EncryptedStore>(user / "store");
        platform::store::EncryptedStore::install(store);
        auto& settings = platform::system::Settings::current();
        // Both values are read before they are overwritten below; TearDown writes them back.
        savedSalt = settings.get("check_salt");
        savedSite = settings.get("site_url");
        settings.set("check_salt", "QwErTyUiOpAsDfGhJkLzXcVbN");
        settings.set("site_url", "https://games.example.org/");
        list->soundClick = GameSoundFactory::add("sound/click.mp3");
        game = std::make_shared<ComDolvekPuzzle>(list);
        list->commandInTitle = list->commandInShop = list->commandInHelp = game;
        GameScreen::SE_ON = true;
        GameScreen::lang = "";
    }
    void TearDown() override {
        // The game is finalized while the list, store and settings it was built with are still in
        // place.
        game->finalize();
        // Each slot holds a shared reference to the command, so they are emptied before the
        // fixture drops its own.
        list->commandInTitle = list->commandInShop = list->commandInHelp = nullptr;
        game.reset();
        auto& settings = platform::system::Settings::current();
        settings.set("check_salt", savedSalt);
        settings.set("site_url", savedSite);
        // Uninstalled before the fixture's reference goes, so the process is not left with this
        // test's store as the current one.
        platform::store::EncryptedStore::install(nullptr);
        store.reset();
        GameScreen::SE_ON = true;
        GameScreen::lang = "";
        FlowFixture::TearDown();
    }

    using GameScreen = tambrisk::game::GameScreen;
    using TextureRegionList = tambrisk::game::TextureRegionList;
    using GameSoundFactory = tambrisk::game::GameSoundFactory;

    // A touch that begins on the object.
    static void touch(const std::shared_ptr<platform::scene::DisplayObject>& target) {
        // Sends BEGAN alone and straight to the object, with no position or hit test. A handler
        // that waits for the end of a touch needs more than this.
        platform::scene::Touch t;
        t.target = target;
        t.phase = platform::scene::TouchPhase::BEGAN;
        platform::scene::TouchEvent e({t});
        target->dispatchEvent(e);
    }
    // A key press on the native stage; whether its default was prevented, and whether a
    // listener added after the screen's still heard it.
    struct KeyResult {
        bool prevented;
        bool reachedLater;
    };
    static KeyResult press(std::uint32_t keyCode) {
        bool later = false;
        auto stage = GameScreen::nativeStage();
        // The probe listens at priority -10, behind a listener of ordinary priority, so
        // reachedLater stays false when the screen's handler stops the event. It captures a local
        // by reference and therefore has to be removed before the method returns.
        const auto token = stage->EventDispatcher::addEventListener(
            platform::canvas::KeyboardEvent::KEY_DOWN, [&later](platform::core::Event&) { later = true; }, -10);
        platform::canvas::KeyboardEvent key(platform::canvas::KeyboardEvent::KEY_DOWN, keyCode, 0);
        stage->dispatchEvent(key);
        stage->EventDispatcher::removeEventListener(token);
        return {key.isDefaultPrevented(), later};
    }
    // Compares the direct parent only, so an object nested deeper in the layer gives false, as
    // does null.
    static bool onLayer(const std::shared_ptr<platform::scene::DisplayObject>& object) {
        return object && object->parent() == GameScreen::scrBase;
    }
    // Looks for the same object by pointer in the layer's stay-top list; being a child of the
    // layer, which onLayer() tests, is a separate matter.
    static bool stayTop(const std::shared_ptr<platform::scene::DisplayObject>& object) {
        const auto& all = GameScreen::scrBase->stayTopControls();
        return std::find(all.begin(), all.end(), object) != all.end();
    }
    // Whether the click sound played since the last call (it is stopped again).
    bool clicked() const { return played(list->soundClick); }
    static bool played(const std::shared_ptr<tambrisk::game::GameSound>& sound) {
        // The flag is copied before the sound is stopped, so the stop can't change the answer. A
        // null sound counts as not played.
        const bool was = sound && sound->playing;
        if (sound) sound->stopEx();
        return was;
    }
    std::string storedScore() const {
        // An absent item and one without bytes both come back as an empty string, so this can't
        // tell them apart.
        auto b = store->getItem("score");
        return b ? std::string(b->begin(), b->end()) : "";
    }

    std::shared_ptr<platform::store::EncryptedStore> store;
    std::shared_ptr<ComDolvekPuzzle> game;
    std::string savedSalt;
    std::string savedSite;
};

}  // namespace tambrisk::game::puzzle::test
