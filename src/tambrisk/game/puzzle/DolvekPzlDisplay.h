#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "tambrisk/game/puzzle/DolvekPzlView.h"

namespace platform::scene {
class DisplayObjectContainer;
class Image;
class Quad;
class Sprite;
class Texture;
class TextureAtlas;
}  // namespace platform::scene
namespace platform::tween {
class Tween;
}
namespace tambrisk {
class FlipAnime;
}
namespace tambrisk::anime {
class AnimeBitmap;
}
namespace tambrisk::game {
class GameSound;
class MapStringSprite;
class TambriskButton;
namespace particle {
class Particle;
class ParticleCache;
class ParticleFlipAnime;
}  // namespace particle
}  // namespace tambrisk::game

namespace tambrisk::game::puzzle {

class ComDolvekPuzzle;

// The digging game on the GPU scene: the prepared flip-books, the field container with its panel
// pictures and the mole's player, the two parallax layers, the status bar, the pooled effect
// emitters, the effect sounds, the title's logo and more-games button and the high-score overlay.
// The game is the room view's (the title's is the overlay layer's); touches on the field and on
// the mole go back to the rules.
class DolvekPzlDisplay : public DolvekPzlView {
public:
    explicit DolvekPzlDisplay(std::weak_ptr<ComDolvekPuzzle> game);
    ~DolvekPzlDisplay() override;
    DolvekPzlDisplay(const DolvekPzlDisplay&) = delete;
    DolvekPzlDisplay& operator=(const DolvekPzlDisplay&) = delete;

    // --- preparation
    // The flip-books (once) and the five effect sounds kept decoded.
    void prepare();
    [[nodiscard]] bool loading() const;
    // Once per life: texture sources handed out, the characters' item textures, the atlas.
    void prepareTextures();
    [[nodiscard]] const std::shared_ptr<platform::scene::TextureAtlas>& textureAtlas() const { return _atlas; }
    // Background, layers, field container and (for the game) the status bar and sound references.
    void prepareControls(bool forTitle);
    // Pools of the hit, great and smoke emitters topped up after a stage build.
    void topUpPools();
    // The game's and the title's display released (the prepared pictures and the atlas stay).
    void finalize();

    // --- emitters
    void updateParticles(std::int32_t t);
    [[nodiscard]] bool particlesAlive() const;

    // --- status bar
    // While the pause button takes touches, the Back key (Escape) and leaving the window do what
    // it does.
    void setPauseTouchable(bool touchable);
    // The pause button's action, when it would take a touch now; true when it paused.
    bool pauseAsButton();

    // --- title and high-score overlay
    void beginTitle();
    void endTitle();
    void showTitle();
    void hideTitle(bool all);
    void createHighscore(bool score, bool depth, bool coins, double earned);
    void deleteHighscore();
    void setCoinText(double coins);

    // --- DolvekPzlView
    void panelShown(const std::shared_ptr<DolvekPzlPanel>& panel) override;
    void panelHidden(const std::shared_ptr<DolvekPzlPanel>& panel) override;
    void panelChanged(const std::shared_ptr<DolvekPzlPanel>& panel) override;
    void charaShown(const std::shared_ptr<DolvekPzlChara>& chara) override;
    void charaHidden(const std::shared_ptr<DolvekPzlChara>& chara) override;
    void charasToTop() override;
    void fieldMoved(std::int32_t x, std::int32_t y) override;
    void backgroundMoved(std::int32_t layer, double px, double py) override;
    void hitMarks(const std::vector<std::pair<double, double>>& points) override;
    void greatCaption(double x, double y, Reward reward) override;
    void smoke(double x, double y) override;
    void playSound(Sound s) override;
    void scoreChanged(std::int32_t v) override;
    void pickaxeChanged(std::int32_t v) override;
    void meterChanged(std::int32_t v) override;
    void blackLevelTo(double level, double seconds) override;
    void pauseForResume() override;
    void bombButtonAdded(std::int32_t slot, bool effect) override;
    void bombButtonPressed(std::int32_t slot, bool down) override;
    void bombButtonUsed(std::int32_t slot) override;
    void bombButtonRemoved(std::int32_t slot) override;
    [[nodiscard]] bool effectLow() const override;
    [[nodiscard]] bool soundOn() const override;

    // The mole's player (for tests and the title's character change).
    [[nodiscard]] std::shared_ptr<anime::AnimeBitmap> charaSprite() const;
    [[nodiscard]] const std::shared_ptr<platform::scene::Sprite>& base() const { return _base; }

private:
    // The steps of prepareControls, in order.
    // The room view sized to the field, scrolled to its centre, with no bottom space.
    void fitRoomToField();
    // The status bar (once): pause button, score, depth and pickaxe pictures; the pause button
    // takes touches.
    void prepareStatusBar();
    // The two parallax layers (once), each tiled with its background picture.
    void prepareBackgroundLayers(platform::scene::DisplayObjectContainer& layer);
    // The field container (once), taking touches only in the game.
    void prepareFieldContainer(platform::scene::DisplayObjectContainer& layer, bool forTitle);

    void listenForPause();
    void stopListeningForPause();

    struct Mole {
        std::shared_ptr<DolvekPzlChara> chara;
        std::shared_ptr<anime::AnimeBitmap> sprite;
        platform::core::ListenerToken frameToken = platform::core::NO_LISTENER;
        double itemId = 0;
        std::int32_t color = 0;
    };

    [[nodiscard]] std::shared_ptr<platform::scene::Texture> texture(const std::string& name) const;
    std::shared_ptr<platform::scene::Image> image(const std::string& name) const;
    void loadMole(Mole& mole);
    void onBaseTouch(platform::core::Event& e);
    void setReading(std::shared_ptr<MapStringSprite>& reading, double x, const std::string& text);
    // The front of the named pool, or a new emitter when the pool is empty.
    std::shared_ptr<particle::Particle> takeEmitter(const std::string& cacheName);
    // The boxes and sparkles around a bomb button that has just arrived, centred on (cx, cy).
    void bombArrival(double cx, double cy);
    [[nodiscard]] std::shared_ptr<particle::Particle> makeEmitter(const std::string& cacheName) const;
    // A great caption emitter's present reward and the tween of its copy, kept and replayed.
    struct Caption {
        const particle::Particle* emitter = nullptr;
        std::weak_ptr<FlipAnime> copy;
        std::shared_ptr<platform::tween::Tween> tween;
        Reward reward;
    };
    Caption& captionOf(const particle::Particle& emitter);
    std::shared_ptr<platform::tween::Tween> captionTween(particle::ParticleFlipAnime& emitter,
                                                         const std::shared_ptr<FlipAnime>& copy);
    void releaseLayers();
    // The mole, the panel pictures, the layers and the field container.
    // keepPanelPictures: the panels stay in their pools (the title's field, followed by the game's).
    void releaseField(bool keepPanelPictures = false);
    void releaseStatusBar();

    std::weak_ptr<ComDolvekPuzzle> _game;
    std::shared_ptr<platform::scene::TextureAtlas> _atlas;

    std::shared_ptr<FlipAnime> _hitmark;
    std::shared_ptr<FlipAnime> _greatImage;
    std::array<std::shared_ptr<FlipAnime>, 2> _bgSources;
    std::shared_ptr<FlipAnime> _bombSource;
    std::shared_ptr<FlipAnime> _panelSource;
    bool _soundsPrepared = false;

    bool _forTitle = false;
    std::shared_ptr<platform::scene::Sprite> _base;
    platform::core::ListenerToken _baseTouch = platform::core::NO_LISTENER;
    std::array<std::shared_ptr<platform::scene::Sprite>, 2> _bgLayers;
    std::array<std::pair<double, double>, 2> _bgTile{};
    std::array<std::shared_ptr<platform::scene::Texture>, 5> _panelTextures;
    std::unordered_map<const DolvekPzlPanel*, std::shared_ptr<platform::scene::Image>> _panelImages;
    // The yellow outline of the bomb's target, above its panel.
    std::unordered_map<const DolvekPzlPanel*, std::shared_ptr<platform::scene::Sprite>> _panelFrames;
    std::vector<Mole> _moles;

    std::shared_ptr<platform::scene::Sprite> _statusBar;
    std::shared_ptr<TambriskButton> _btnPause;
    std::weak_ptr<platform::core::EventDispatcher> _pauseKeySource;
    platform::core::ListenerToken _pauseKeyToken = platform::core::NO_LISTENER;
    std::weak_ptr<platform::core::EventDispatcher> _leaveSource;
    platform::core::ListenerToken _leaveToken = platform::core::NO_LISTENER;
    std::shared_ptr<MapStringSprite> _scoreReading;
    std::shared_ptr<MapStringSprite> _meterReading;
    std::shared_ptr<MapStringSprite> _pickaxeReading;
    std::array<std::shared_ptr<GameSound>, 5> _sounds;

    std::array<std::shared_ptr<platform::scene::Sprite>, 5> _bombButtons;
    // Per button, a white copy of its picture whose alpha is the button's brightness.
    std::array<std::shared_ptr<platform::scene::Image>, 5> _bombFlashes;

    std::unique_ptr<particle::ParticleCache> _particles;
    // Smoke emitters made ahead for the peaks that empty the pool, taken only then, as new ones
    // would be: a puff keeps its turn from one use to the next, so the pool's order shows.
    static constexpr std::size_t SPARE_SMOKE = 6;
    std::vector<std::shared_ptr<particle::Particle>> _spareSmoke;
    std::vector<std::shared_ptr<Caption>> _captions;  // one per great emitter, while the emitters last
    std::vector<std::shared_ptr<platform::tween::Tween>> _tweens;

    std::shared_ptr<platform::scene::Sprite> _sprHighscore;
    std::vector<std::shared_ptr<MapStringSprite>> _highscoreStrings;
    std::shared_ptr<MapStringSprite> _mapCoin;
    std::shared_ptr<platform::scene::Sprite> _titleLogoBase;
    std::shared_ptr<platform::tween::Tween> _titleLogoTween;
    std::shared_ptr<TambriskButton> _moreBtn;
};

}  // namespace tambrisk::game::puzzle
