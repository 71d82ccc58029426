#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/ParticleImage.h"

namespace tambrisk::game::particle {

// One sparkle: flips through its kind's pictures, drifts, fades in to its peak and out again over
// 2 x speed seconds, and the first three kinds turn. Its pictures are the atlas entries of its kind
// when a region list is set and holds them, else the application's embedded sparkle pictures.
class ParticleLightImage : public platform::scene::Sprite, public ParticleImage {
public:
    static constexpr int KIND_COUNT = 5;
    static constexpr const char* TEXTURE_NAME = "__ParticleLightImage";
    // All 32 bits set: no tint.
    static constexpr std::uint32_t NO_COLOR = 0xFFFFFFFFu;

    ParticleLightImage();
    ~ParticleLightImage() override;

    // Loads the twelve embedded pictures once for the whole program.
    static void createBitmaps();
    // The embedded picture under its key ("1_1" ... "5_2"); none for another key.
    [[nodiscard]] static std::shared_ptr<platform::canvas::BitmapData> bitmap(const std::string& key);
    // Offers every embedded picture of each kind to the list under the kind's one name and records
    // the names; sparkles take their textures from the list's atlas from then on.
    static void prepareTextureRegion(const std::shared_ptr<TextureRegionList>& regions);
    static void setTextureRegion(const std::shared_ptr<TextureRegionList>& regions);
    [[nodiscard]] static std::shared_ptr<TextureRegionList> textureRegions() { return _textureRegions.lock(); }
    [[nodiscard]] static const std::vector<std::string>& textureNames(int kind);
    [[nodiscard]] static const std::vector<std::shared_ptr<platform::scene::Texture>>& resolvedTextures(int kind);

    void initialize(int kind = 0, double speed = 1, double alpha = 0.8, std::uint32_t color = NO_COLOR);

    void update(int dt) override;
    [[nodiscard]] bool particleFinished() const override { return _particleFinished; }
    // Removes its picture and releases the textures it made; atlas textures stay with the atlas.
    void finalize() override;
    [[nodiscard]] std::shared_ptr<platform::scene::DisplayObject> displayObject() override { return self(); }

    [[nodiscard]] int imageType() const { return _imageType; }
    [[nodiscard]] int step() const { return _step; }
    [[nodiscard]] int timeLeft() const { return _timeLeft; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& picture() const { return _picture; }
    [[nodiscard]] bool usesAtlas() const { return _atlas; }
    [[nodiscard]] bool tweening() const { return _tween && _tween->playing(); }

private:
    struct Kind {
        std::vector<std::string> pictures;
        std::vector<int> sequence;
        int delay;
        double dxMin, dxMax, dyMin, dyMax;
        double turnMs;  // ms per full turn; 0 does not turn
    };
    static const std::array<Kind, KIND_COUNT>& kinds();
    static void resolveTextures();
    [[nodiscard]] std::size_t sourceSize() const;
    void show();
    void stopTween();
    void releaseOwnTextures();

    static inline std::map<std::string, std::shared_ptr<platform::canvas::BitmapData>> _bitmaps;
    static inline std::weak_ptr<TextureRegionList> _textureRegions;
    static inline std::array<std::vector<std::string>, KIND_COUNT> _textureNames;
    static inline std::array<std::vector<std::shared_ptr<platform::scene::Texture>>, KIND_COUNT> _textures;

    int _imageType = 0;
    bool _particleFinished = false;
    int _step = 0;
    int _timeLeft = 0;
    bool _atlas = false;
    std::uint32_t _color = NO_COLOR;
    std::shared_ptr<platform::scene::Image> _picture;
    // Textures made from the embedded pictures, by picture number; they belong to this sparkle.
    std::vector<std::shared_ptr<platform::scene::Texture>> _ownTextures;
    std::shared_ptr<platform::tween::Tween> _tween;
};

}  // namespace tambrisk::game::particle
