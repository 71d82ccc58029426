/*
 * Draws one tile and fetches its picture over HTTP. load clears whatever an earlier load left,
 * puts up the white square and the title at once, and starts the request; a PNG within the limits
 * is then placed between square and title. Success, fault and a rejected picture each end in one
 * sendLoaded, which the owning panel counts, so a path that skipped it would leave the panel
 * waiting. The hover zoom runs apart from this, as a tween on the tile's scale.
 */
#include "tambrisk/game/RecommendView.h"

#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapData.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/TextField.h"
#include "platform/core/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpEvent.h"
#include "platform/net/HttpRequest.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/TambriskEvent.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace net = platform::net;
namespace tween = platform::tween;

namespace {

constexpr double BOX = 162;  // the picture area and a one-pixel white rim
constexpr double HALF_BOX = BOX / 2;

const tween::Property<canvas::DisplayObject> SCALE_X(&canvas::DisplayObject::scaleX, &canvas::DisplayObject::setScaleX);
const tween::Property<canvas::DisplayObject> SCALE_Y(&canvas::DisplayObject::scaleY, &canvas::DisplayObject::setScaleY);

// The title with its last `cut` code points dropped (never into the middle of a UTF-8 sequence).
std::string dropCodePoints(const std::string& text, std::size_t cut) {
    // Each round steps back over one whole character: for "aé" with cut 1, end goes from 3 past
    // the continuation byte to 1, leaving "a". A cut beyond the length gives an empty text.
    std::size_t end = text.size();
    while (cut > 0 && end > 0) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        --cut;
    }
    return text.substr(0, end);
}

std::size_t codePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The PNG header's size, read before decoding so that a huge picture is never allocated.
bool pngSizeWithin(const std::string& bytes, int maxSide) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of the
    // name IHDR, then width at 16 and height at 20.
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != SIGNATURE[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Big-endian: the bytes 0, 0, 4, 0 give 4 << 8, which is 1024 and still within
        // MAX_PICTURE_SIDE.
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16);
    const std::uint32_t h = be32(20);
    return w > 0 && h > 0 && w <= static_cast<std::uint32_t>(maxSide) && h <= static_cast<std::uint32_t>(maxSide);
}

}  // namespace

RecommendView::RecommendView() = default;

RecommendView::~RecommendView() {
    if (_request) _request->cancel();
    if (_tween) _tween->stop();
}

void RecommendView::dispose() {
    if (_tween) {
        _tween->stop();
        _tween.reset();
    }
    endRequest();
    if (_picture) {
        removeChild(_picture);
        // The bitmap data is disposed by hand here, as the tile made it for this picture alone.
        if (_picture->bitmapData()) _picture->bitmapData()->dispose();
        _picture.reset();
    }
    if (_shape) {
        removeChild(_shape);
        _shape.reset();
    }
    if (_text) {
        removeChild(_text);
        _text.reset();
    }
}

void RecommendView::endRequest() {
    if (!_request) return;
    _request->cancel();
    _request.reset();
}

void RecommendView::load(int id, const std::string& title, const std::string& url, const std::string& imageUrl) {
    // dispose also cancels a request still running, so a picture of the earlier load cannot arrive
    // on the new one.
    dispose();
    _id = id;
    _title = title;
    _url = url;
    _imageUrl = imageUrl;

    _shape = std::make_shared<canvas::Shape>();
    _shape->graphics().beginFill(0xFFFFFF);
    _shape->graphics().drawRect(-HALF_BOX, -HALF_BOX, BOX, BOX);
    _shape->graphics().endFill();
    addChild(_shape);

    // The client refuses addresses other than http and https with a fault at its next pump, so
    // a bad address reports like a failed fetch, after the panel has counted the tile.
    _request = net::HttpClient::main().request(imageUrl, PICTURE_TIMEOUT_MS, net::HttpClient::ReplyFormat::Binary);
    // Weak, because the tile holds the request that holds these listeners.
    std::weak_ptr<RecommendView> weak = std::static_pointer_cast<RecommendView>(shared_from_this());
    _request->addEventListener(net::HttpEvent::RESULT, [weak](platform::core::Event& e) {
        auto me = weak.lock();
        auto* reply = dynamic_cast<net::HttpEvent*>(&e);
        if (me && reply) me->onPictureBytes(reply->text);
    });
    _request->addEventListener(net::HttpEvent::FAULT, [weak](platform::core::Event&) {
        auto me = weak.lock();
        if (!me) return;
        me->_request.reset();
        me->sendLoaded();
    });
    makeTitle();
}

std::shared_ptr<canvas::TextField> RecommendView::makeLabel(double size, const std::string& text) {
    auto field = std::make_shared<canvas::TextField>();
    field->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, size, 0xFFFFFF, true));
    field->setAutoSize(canvas::TextFieldAutoSize::LEFT);
    field->background = true;
    field->backgroundColor = 0x000000;
    field->selectable = false;
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

void RecommendView::makeTitle() {
    _text = makeLabel(12, _title);
    const std::size_t length = codePoints(_title);
    // The cut restarts from the full title each round, so the dots do not pile up: Puzzle becomes
    // Puzzl..., then Puzz..., until the label fits the box. The last round drops the whole title
    // and leaves the dots, which bounds the loop.
    for (std::size_t cut = 1; _text->width() > BOX && cut <= length; ++cut)
        _text->setText(dropCodePoints(_title, cut) + "...");
    _text->setX(-_text->width() / 2);
    _text->setY(HALF_BOX - 2 - _text->height());
    addChild(_text);
}

void RecommendView::onPictureBytes(const std::string& bytes) {
    _request.reset();
    platform::core::Image image;
    // A picture too large, or one that does not decode, counts as a failed fetch: the panel
    // must not wait for it for ever.
    if (bytes.size() > MAX_PICTURE_BYTES || !pngSizeWithin(bytes, MAX_PICTURE_SIDE) ||
        !platform::core::readPngBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image)) {
        sendLoaded();
        return;
    }
    auto data = std::make_shared<canvas::BitmapData>(std::move(image));
    _picture = std::make_shared<canvas::Bitmap>(data, true);
    // Centred on the tile's origin without scaling: a picture 160 wide starts at -80.
    _picture->setX(-data->width() / 2.0);
    _picture->setY(-data->height() / 2.0);
    addChild(_picture);
    // Adding the title again lifts it back in front of the picture.
    if (_text) addChild(_text);
    sendLoaded();
}

void RecommendView::sendLoaded() {
    // Holds the tile for the whole dispatch, since a listener may drop the last other reference.
    auto keep = shared_from_this();
    TambriskEvent e(std::static_pointer_cast<RecommendView>(keep), TambriskEvent::LOADED);
    dispatchEvent(e);
}

void RecommendView::setZoomed(bool value) {
    if (value == _zoomed) return;
    _zoomed = value;
    // Ends the running zoom, so that a quick roll over and out does not leave two tweens driving
    // the same scale.
    if (_tween) _tween->stop();
    const double scale = value ? ZOOM_SCALE : 1;
    std::weak_ptr<RecommendView> weak = std::static_pointer_cast<RecommendView>(shared_from_this());
    _tween = tween::TweenManager::main().start(
        tween::parallel(tween::to(weak, SCALE_X, scale, ZOOM_SECONDS, tween::Ease::BackOut),
                        tween::to(weak, SCALE_Y, scale, ZOOM_SECONDS, tween::Ease::BackOut)));
    _tween->onComplete([weak] {
        if (auto me = weak.lock()) me->_tween.reset();
    });
}

}  // namespace tambrisk::game
