#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/canvas/Sprite.h"
#include "platform/core/EventDispatcher.h"

namespace platform::canvas {
class Bitmap;
class Shape;
class TextField;
}  // namespace platform::canvas
namespace platform::net {
class HttpRequest;
}
namespace platform::tween {
class Tween;
}

namespace tambrisk::game {

// One tile of the recommendation panel on the native stage: a white square with the game's
// picture and title, centred on the tile's origin so that zooming scales about the centre.
// Sends TambriskEvent::LOADED once its picture is shown or could not be had.
class RecommendView : public platform::canvas::Sprite {
public:
    // The picture comes from outside: only this much of it is taken.
    static constexpr std::size_t MAX_PICTURE_BYTES = 1u << 20;
    static constexpr int MAX_PICTURE_SIDE = 1024;
    static constexpr int PICTURE_TIMEOUT_MS = 10000;
    static constexpr double ZOOM_SCALE = 1.2;
    static constexpr double ZOOM_SECONDS = 0.3;

    RecommendView();
    ~RecommendView() override;

    // Stops the zoom, cancels the picture request and removes the picture, background and title.
    void dispose();
    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] int id() const { return _id; }
    [[nodiscard]] const std::string& title() const { return _title; }
    // Shows the background and the title and starts fetching the picture.
    void load(int id, const std::string& title, const std::string& url, const std::string& imageUrl);
    [[nodiscard]] bool zoomed() const { return _zoomed; }
    // Animates the scale to ZOOM_SCALE (true) or 1 with a slight overshoot.
    void setZoomed(bool value);

    // The panel's look of a text: bold white on black in the game's face, sized to its text,
    // leaving the pointer to what lies below.
    static std::shared_ptr<platform::canvas::TextField> makeLabel(double size, const std::string& text);

    [[nodiscard]] const std::shared_ptr<platform::canvas::Bitmap>& picture() const { return _picture; }
    [[nodiscard]] const std::shared_ptr<platform::canvas::TextField>& titleField() const { return _text; }

private:
    void makeTitle();
    void endRequest();
    void onPictureBytes(const std::string& bytes);
    void sendLoaded();

    int _id = 0;
    std::string _title;
    std::string _url;
    std::string _imageUrl;
    std::shared_ptr<platform::net::HttpRequest> _request;
    std::shared_ptr<platform::canvas::Bitmap> _picture;
    std::shared_ptr<platform::canvas::Shape> _shape;
    std::shared_ptr<platform::tween::Tween> _tween;
    bool _zoomed = false;
    std::shared_ptr<platform::canvas::TextField> _text;
};

}  // namespace tambrisk::game
