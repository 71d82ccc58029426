#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/core/EventDispatcher.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "tambrisk/general/IntPoint.h"
#include "tambrisk/general/Rect.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/frame/RepeatStacks.h"
#include "tambrisk/item/objframe/IconFrameGenerator.h"

namespace tambrisk::anime {

// The player of one item picture: runs the frame script of the item's current state on the GPU
// layer's per-frame event. Subclasses (room items, the mole) override its operations; every step
// goes through the overridable update.
class AnimeBitmap : public platform::scene::Sprite {
public:
    AnimeBitmap();
    ~AnimeBitmap() override;

    // Releases the subscription and the generator and disposes the player.
    virtual void finalize();
    // Takes an item (shared, not owned) and applies the current state again; the stepping stops.
    virtual void loadFrom(const std::shared_ptr<item::ItemBitmap>& item);
    // Takes a new item made from a picture file once it has loaded, then plays.
    virtual void loadFromFile(const std::string& url);
    // Takes a new item made from a bitmap; the caller then writes curWhen.
    virtual void loadFromBitmapData(const platform::core::Image& bitmap);
    // Swaps the item and keeps the timeline position.
    virtual void replaceItems(const std::shared_ptr<item::ItemBitmap>& item);
    // The bitmap behind the shown picture when it comes from the own texture cache.
    [[nodiscard]] virtual std::shared_ptr<platform::core::Image> curBitmapData() const;

    [[nodiscard]] virtual int curWhen() const { return fCurWhen; }
    virtual void setCurWhen(int state);
    [[nodiscard]] virtual bool hFlip() const { return fHFlip; }
    virtual void setHFlip(bool v);
    [[nodiscard]] virtual std::int32_t curAlpha() const { return fCurAlpha; }
    virtual void setCurAlpha(std::int32_t v);
    [[nodiscard]] virtual std::shared_ptr<item::frame::ItemFrame> curFrame() const;
    [[nodiscard]] virtual bool curHFlip() const;
    virtual void setOpacity(std::int32_t alpha, std::int32_t fadeMs);
    [[nodiscard]] virtual std::int32_t color() const { return fColor; }
    virtual void setColor(std::int32_t v) { fColor = v; }
    virtual void rewind();
    virtual void update(std::int32_t t);
    virtual void play();
    virtual void stop();
    virtual void updateImage(std::int32_t t);
    // Shows a material of the item.
    virtual void resetBitmap(int material);
    [[nodiscard]] virtual platform::scene::Point centerPos() const;
    [[nodiscard]] virtual platform::scene::Rectangle clientRect() const;
    [[nodiscard]] virtual platform::scene::Rectangle scrRect() const;
    [[nodiscard]] virtual bool hitPixel(platform::scene::Point p, int minAlpha = 64) const;
    [[nodiscard]] virtual bool hasAction(int state) const;
    [[nodiscard]] virtual std::int32_t restartTime() const { return fRestartTime; }
    virtual void setRestartTime(std::int32_t v) { fRestartTime = v; }
    [[nodiscard]] virtual std::int32_t eventMaxTime() const { return fEventMaxTime; }
    virtual void setEventMaxTime(std::int32_t v) { fEventMaxTime = v; }
    [[nodiscard]] virtual std::shared_ptr<item::ItemBitmap> itemBitmap() const { return items; }

    // Timeline state, read by subclasses and tests.
    [[nodiscard]] std::int32_t index() const { return _index; }
    [[nodiscard]] std::int32_t playCount() const { return _playCount; }
    [[nodiscard]] bool finished() const { return _finished; }
    [[nodiscard]] bool waitMessage() const { return _waitMessage; }
    [[nodiscard]] std::int32_t frameDelay() const { return _delay; }
    [[nodiscard]] const std::shared_ptr<item::frame::ItemFrame>& lastImageFrame() const { return _lastImageFrame; }
    [[nodiscard]] const std::shared_ptr<item::objframe::IconFrameGenerator>& generator() const { return _generator; }
    [[nodiscard]] bool hasEventListener() const { return _hasEventListener; }
    [[nodiscard]] std::int32_t curBitmapIndex() const { return _curBitmapIndex; }
    [[nodiscard]] const general::IntPoint& genBasePos() const { return _genBasePos; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& curBitmap() const { return _curBitmap; }

    general::Rect fitRect;
    bool scanFitRect = true;
    double offsetX = 0;
    double offsetY = 0;
    bool forChara = false;
    bool paused = false;

protected:
    // Called once when a run ends by the loop rules, before "tambrisk_finish" is sent.
    virtual void onPlayFinished() {}

    std::int32_t fCurWhen = 0;
    std::shared_ptr<item::frame::ItemFrames> curFrames;
    std::shared_ptr<item::ItemBitmap> items;

private:
    void frameSteps(std::int32_t t, double now);
    void holdStep(std::int32_t t);
    void beginHold(const item::frame::ItemFrame& frame, std::int32_t h);
    void endRun();
    void startGenerator();
    void dropGenerator();
    void drawObjects();
    void showStateWithoutFrames();
    void releaseResources();
    // Takes the picture off and releases every texture of the own cache.
    void dropTextureCache();
    void removePicture();
    void placePicture();
    // The own cache's texture of (palette, material, mirrored); with fallback palette 0 stands in
    // for a palette without that bitmap. Stored under the asked palette.
    std::shared_ptr<platform::scene::Texture> ownTexture(int palette, int material, bool mirrored, bool fallback);
    [[nodiscard]] bool hasOwnBitmap(int material) const;
    // Textures come from the item's atlas list once it has one, else from the own cache.
    [[nodiscard]] bool atlasMode() const;
    std::shared_ptr<platform::scene::Texture> objectTexture(int material);

    std::int32_t _index = 0;
    std::int32_t _repeatedCount = 0;
    std::int32_t _playCount = 0;
    std::int32_t _delay = 0;
    bool _finished = false;
    std::int32_t fRestartTime = 0;
    std::int32_t fEventMaxTime = 0;
    std::int32_t fStartedTime = 0;
    std::shared_ptr<item::frame::ItemFrame> _lastImageFrame;
    std::int32_t _repeatIndex = -1;
    std::int32_t _messageIndex = 0;
    std::int32_t _messageDelay = 0;
    bool _waitMessage = false;
    item::frame::RepeatStacks _repeatStacks;
    std::int32_t fCurAlpha = 255;
    std::int32_t _opacity = 0;
    std::int32_t _opacityTime = 0;
    std::int32_t _opacityInit = 0;
    std::int32_t _opacityCurTime = 0;
    bool fHFlip = false;
    std::int32_t fColor = 0;
    std::shared_ptr<item::objframe::IconFrameGenerator> _generator;
    general::IntPoint _genBasePos;
    bool _hasEventListener = false;
    platform::core::ListenerToken _frameToken = platform::core::NO_LISTENER;
    std::int32_t _curBitmapIndex = -1;
    std::shared_ptr<platform::scene::Image> _curBitmap;
    bool _curBitmapFromAtlas = false;
    std::map<std::tuple<int, int, bool>,
             std::pair<std::shared_ptr<platform::core::Image>, std::shared_ptr<platform::scene::Texture>>>
        _textures;
};

}  // namespace tambrisk::anime
