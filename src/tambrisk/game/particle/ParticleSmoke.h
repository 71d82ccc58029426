#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Texture.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/Particle.h"
#include "tambrisk/game/particle/ParticleSmokeImage.h"
#include "tambrisk/general/FifoPool.h"

namespace tambrisk::game::particle {

// Emits smoke puffs over an area: at a rate per second and per 100 x 100 units of area, or as one
// burst per play when numberOfGenerate is below 0. The puff picture is the atlas entry
// "__ParticleSmoke" when a region list is set, else a texture the emitter makes for itself.
class ParticleSmoke : public Particle {
public:
    static constexpr const char* TEXTURE_NAME = "__ParticleSmoke";
    // The two smoke pictures of the application: the one offered to an atlas and an emitter's own.
    static constexpr const char* ATLAS_PICTURE = "smoke";
    static constexpr const char* OWN_PICTURE = "smoke_own";

    explicit ParticleSmoke(std::shared_ptr<platform::scene::DisplayObjectContainer> container);
    ~ParticleSmoke() override;

    // Adds the first smoke picture, brightened by int(bright x 100), to the list under TEXTURE_NAME
    // and takes its textures from that list from now on.
    static void prepareTextureRegion(const std::shared_ptr<TextureRegionList>& regions, double bright = -1.8);
    static void setTextureRegion(const std::shared_ptr<TextureRegionList>& regions);
    [[nodiscard]] static std::shared_ptr<TextureRegionList> textureRegions() { return _textureRegions.lock(); }

    void play() override;
    // Finalizes every puff, then releases the texture it made for itself.
    void finalize() override;

    // Makes puffs, their tweens ready for the present settings, until n wait idle.
    void prepareCache(int n);
    [[nodiscard]] std::size_t idlePuffs() const { return _idle.size(); }
    [[nodiscard]] double rateCarry() const { return _carry; }

    double x = 0;
    double y = 0;
    double numberOfGenerate = 30;
    double generateRangeX = 30;
    double generateRangeY = 30;
    double firstScale = 0.1;
    double lastScale = 0.5;
    double bright = -1.8;
    double firstAlpha = 0;
    double lastAlpha = 0.5;
    double xMin = -20;
    double xMax = 20;
    double yMin = -40;
    double yMax = -20;
    double imageTime = 0.5;
    std::shared_ptr<platform::scene::Texture> texture;

protected:
    void generateImage() override;
    void removeImage(const std::shared_ptr<ParticleImage>& image) override;

private:
    void emit();
    void releaseOwnTexture();

    static inline std::weak_ptr<TextureRegionList> _textureRegions;
    general::FifoPool<std::shared_ptr<ParticleSmokeImage>> _idle;
    double _carry = 0;
    bool _burst = false;
    std::shared_ptr<platform::scene::Texture> _ownTexture;
    int _ownBright = 0;
};

}  // namespace tambrisk::game::particle
