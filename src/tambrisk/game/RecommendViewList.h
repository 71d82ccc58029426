#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Point.h"
#include "platform/canvas/Sprite.h"
#include "platform/core/EventDispatcher.h"

namespace platform::canvas {
class NativeStage;
class TextField;
}  // namespace platform::canvas
namespace platform::tween {
class Tween;
}

namespace tambrisk::game {

class RecommendView;

// The panel of recommended games on the native stage: a caption over a grid of picture tiles,
// shown (faded in) once every tile has reported its picture, centred on the stage below the
// system bar. A click on a tile opens its game's address. Sends TambriskEvent::LOADED when
// complete and again from close, TambriskEvent::SCRSIZE after it followed a stage resize.
class RecommendViewList : public platform::canvas::Sprite {
public:
    static constexpr double ITEM_WIDTH = 160;
    static constexpr double ITEM_HEIGHT = 160;
    static constexpr double FADE_SECONDS = 0.3;

    // Made through create: it listens to the stage from the start.
    static std::shared_ptr<RecommendViewList> create();
    ~RecommendViewList() override;

    // Takes the tiles off and forgets them, removes the caption, leaves its parent and stops
    // following the stage.
    void dispose();
    // Fades out, then disposes; sends LOADED at once.
    void close();
    [[nodiscard]] int cols() const { return _cols; }
    void setCols(int value);
    [[nodiscard]] int rows() const { return _rows; }
    void setRows(int value);
    std::shared_ptr<RecommendView> addItem(int id, const std::string& title, const std::string& url,
                                           const std::string& imageUrl);

    [[nodiscard]] const std::vector<std::shared_ptr<RecommendView>>& items() const { return _items; }
    [[nodiscard]] const std::shared_ptr<platform::canvas::TextField>& caption() const { return _caption; }
    [[nodiscard]] int loadingCount() const { return _loadingCount; }

private:
    RecommendViewList() = default;
    void start();
    void rebuild();
    void place();
    void onStageResize();
    void onItemLoaded();
    void onClick(platform::core::Event& e);
    void sendNotice(const char* type);

    int _cols = 3;
    int _rows = 2;
    int _loadingCount = 0;
    std::shared_ptr<platform::canvas::TextField> _caption;
    platform::canvas::Point _padding{48, 40};
    std::vector<std::shared_ptr<RecommendView>> _items;
    // Per tile, the panel's listeners on it.
    std::vector<std::vector<platform::core::ListenerToken>> _itemTokens;
    platform::core::ListenerToken _clickToken = platform::core::NO_LISTENER;
    std::weak_ptr<platform::canvas::NativeStage> _stage;
    platform::core::ListenerToken _resizeToken = platform::core::NO_LISTENER;
    std::shared_ptr<platform::tween::Tween> _fade;
};

}  // namespace tambrisk::game
