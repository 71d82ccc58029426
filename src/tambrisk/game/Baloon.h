#pragma once

#include <memory>
#include <string>

#include "platform/scene/Geometry.h"
#include "tambrisk/game/FrameBox.h"
#include "tambrisk/game/MessageCursor.h"
#include "tambrisk/game/Pager.h"

namespace platform::canvas {
class Shape;
class Sprite;
class TextField;
}  // namespace platform::canvas

namespace tambrisk::game {

// The speech balloon: a white rounded body whose tip points at fromPosition from below or above.
// It sizes itself to its widest and tallest page, grows out of the pointed position, turns a page
// on every tap and shrinks back towards its tip after the last one, and slides its body to stay
// inside the game view while the tip keeps pointing. Its origin lies on the tip's apex line with
// the body centred on it. Owners read status; the balloon sends no events.
class Baloon : public FrameBox {
public:
    static constexpr int TIPPOSITION_TOP = 0;
    static constexpr int TIPPOSITION_BOTTOM = 1;
    static constexpr int MARGIN = 14;
    static constexpr int BALOON_WIDTH = 400;
    static constexpr int TIP_HEIGHT = 16;
    static constexpr double ZOOM_SECONDS = 0.3;

    Baloon();
    ~Baloon() override;

    // The balloon must have a parent already: the cursor goes into it. Called once.
    void initialize();
    [[nodiscard]] const std::string& text() const { return _pager.text(); }
    void setText(const std::string& text);
    [[nodiscard]] int pageCount() const { return _pager.count(); }
    [[nodiscard]] std::string getPage(int index) const { return _pager.page(index); }
    [[nodiscard]] int curPage() const { return _pager.current(); }
    void setCurPage(int index);
    [[nodiscard]] const platform::scene::Point& fromPosition() const { return _fromPosition; }
    void setFromPosition(const platform::scene::Point& point);
    void open(bool direct = false);
    void close(bool direct = false);

    void resize(double width, double height) override;
    void finalize() override;
    void setX(double value) override;
    void setY(double value) override;

    std::string status = "closed";  // "opening", "opened", "closing" or "closed"
    int tipPosition = TIPPOSITION_TOP;
    bool soundOnClick = true;
    bool closeByClick = true;

    // The tip's offset from the body's centre in the last drawing.
    [[nodiscard]] int tipOffset() const { return _tipOffset; }
    // Width and height of the body in the last drawing (the width raised to an even number).
    [[nodiscard]] int bodyWidth() const { return _bodyWidth; }
    [[nodiscard]] int bodyHeight() const { return _bodyHeight; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& bodyPicture() const { return _image; }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& textPicture() const { return _textPicture; }
    [[nodiscard]] const MessageCursor& cursor() const { return _cursor; }
    // Where the open balloon stands for the present fromPosition and frame size.
    [[nodiscard]] platform::scene::Point shownPosition() const;

protected:
    void onTweenComplete() override;

private:
    void opened();
    void layoutPage(const std::string& page);
    void redrawTextPicture();
    void placeTextPicture();

    std::shared_ptr<platform::canvas::TextField> _textField;
    MessageCursor _cursor;
    Pager _pager;
    std::shared_ptr<platform::canvas::Shape> _outline;
    std::shared_ptr<platform::canvas::Shape> _fill;
    std::shared_ptr<platform::canvas::Sprite> _base;
    std::shared_ptr<platform::scene::Image> _textPicture;
    platform::scene::Point _fromPosition{0, 0};
    int _tipOffset = 0;
    int _bodyWidth = 0;
    int _bodyHeight = 0;
};

}  // namespace tambrisk::game
