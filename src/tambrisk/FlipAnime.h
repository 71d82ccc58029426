#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"
#include "tambrisk/FlipAnimeFrame.h"
#include "tambrisk/game/TextureRegionList.h"

namespace tambrisk::anime {
class AnimeFrameList;
}
namespace tambrisk::item {
class ItemBitmap;
}

namespace tambrisk {

// A flip-book animation on the GPU layer: frames shown one at a time as its only child image,
// stepped on the per-frame event by the millisecond clock. Time left over is carried into the
// next frame and one step never counts more than 1000 ms.
class FlipAnime : public platform::scene::Sprite {
public:
    static constexpr int MAX_STEP_MS = 1000;

    FlipAnime() = default;
    ~FlipAnime() override;

    // One frame loading the path (delay 1000 ms, offset cut to whole numbers).
    static std::shared_ptr<FlipAnime> createStatic(const std::string& path, double x = 0, double y = 0,
                                                   bool autoHide = false, bool repeated = true, bool unused = false,
                                                   std::shared_ptr<game::TextureRegionList> regions = nullptr,
                                                   const std::string& textureName = {}, bool useTexture = true,
                                                   bool enlarged = false);

    // stop, clear, then the container is released.
    void finalize();
    void dispose() override;
    [[nodiscard]] int length() const { return static_cast<int>(_frames.size()); }
    [[nodiscard]] std::shared_ptr<FlipAnimeFrame> getFrame(int index) const;
    [[nodiscard]] int indexOf(const FlipAnimeFrame* frame) const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool finished() const { return _finished; }
    std::shared_ptr<FlipAnimeFrame> add();
    // The frame leaves the list without being finalized; its image goes when it is shown.
    void remove(int index);
    // Finalizes every frame and takes the image out; does not stop.
    void clear();
    [[nodiscard]] bool hflip() const { return _hflip; }
    void setHflip(bool value);
    void play();
    // Makes the image of the current frame and the per-frame listener without playing, so that
    // the first play makes neither.
    void prepare();
    void stop();
    [[nodiscard]] bool playing() const { return _playing; }
    [[nodiscard]] int index() const { return _index; }
    void setIndex(int value);
    // The milliseconds left of the current frame.
    [[nodiscard]] int remainingDelay() const { return _delay; }
    void updateImage();
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& image() const { return _image; }
    // Copies of the source's frames sharing its bitmaps and textures, and its end settings.
    void loadFrom(const FlipAnime& source);
    [[nodiscard]] std::shared_ptr<FlipAnime> clone() const;
    // One frame per frame of the list, each with a copy of its picture and a texture of its own;
    // repeats exactly when the list's repeat count is 0.
    void loadFromAnimeFrames(const anime::AnimeFrameList& list);
    // One frame per image entry of the state's frame script (a state below 0 is the normal state),
    // placed at minus the item's character base point; repeats when the script's repeat count is 0.
    void loadFromItem(item::ItemBitmap& item, int state = -1, int palette = 0);

    // One step of the animation; the per-frame event calls it while playing.
    void step();

    bool repeated = false;
    int playCount = 0;
    bool autoHide = false;
    bool autoRemove = false;
    std::any data;
    std::shared_ptr<game::TextureRegionList> textureRegions;
    std::string textureName;
    bool useTexture = true;
    bool textureEnlarged = false;
    std::function<void(FlipAnime&, FlipAnimeFrame&)> onFileLoaded;

private:
    void listenFrames();
    void removeImage();
    void copyFramesFrom(const FlipAnime& source);
    // A frame that holds a copy of the picture and a texture made from it, both its own.
    void addPictureFrame(const std::shared_ptr<platform::core::Image>& picture, int x, int y, int delay);

    bool _playing = false;
    int _oldTime = 0;
    int _index = 0;
    int _delay = 0;
    bool _finished = false;
    bool _hflip = false;
    platform::core::ListenerToken _frameToken = platform::core::NO_LISTENER;
    std::shared_ptr<platform::scene::Image> _image;
    std::vector<std::shared_ptr<FlipAnimeFrame>> _frames;
};

}  // namespace tambrisk
