#pragma once

#include <memory>
#include <string>

#include "tambrisk/game/FrameBox.h"
#include "tambrisk/game/MessageCursor.h"
#include "tambrisk/game/Pager.h"

namespace platform::canvas {
class TextField;
}

namespace tambrisk::game {

// A paged message window 560 units wide: it zooms open out of its centre, blinks a cursor in its
// lower right corner, turns a page on every tap anywhere on the screen and zooms shut after the
// last page. Owners read status; the box sends no events.
class MessageBox : public FrameBox {
public:
    static constexpr int MARGIN = 14;
    static constexpr int MESBOX_WIDTH = 560;
    static constexpr double OPEN_SECONDS = 0.6;

    MessageBox();
    ~MessageBox() override;

    // The box must have a parent already: the cursor and the page text go into it.
    void initialize();
    [[nodiscard]] const std::string& text() const { return _pager.text(); }
    void setText(const std::string& text);
    [[nodiscard]] int pageCount() const { return _pager.count(); }
    // "" outside the pages.
    [[nodiscard]] std::string getPage(int index) const { return _pager.page(index); }
    [[nodiscard]] int curPage() const { return _pager.current(); }
    void setCurPage(int index);
    void resetPosition();
    void openDirect();
    void open();
    void close();

    void resize(double width, double height) override;
    void finalize() override;
    void setX(double value) override;
    void setY(double value) override;

    // "", "opening", "opened", "closing" or "closed".
    std::string status;
    std::string posY = "center";  // "top", "center" or "bottom"
    int fixHeight = 0;            // > 0 keeps this height; 0 follows the tallest page
    bool cursorVisible = true;

    // The page text as shown, kept in the box's parent over the box; none before a text is set.
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& textPicture() const { return _textPicture; }
    [[nodiscard]] const std::shared_ptr<platform::canvas::TextField>& textField() const { return _textField; }
    [[nodiscard]] const MessageCursor& cursor() const { return _cursor; }

protected:
    void onTweenComplete() override;

private:
    struct Place {
        double x, y;
    };
    [[nodiscard]] Place finalPlace() const;
    void hearTaps();
    void showPage(int index);
    void redrawTextPicture();

    std::shared_ptr<platform::canvas::TextField> _textField;
    MessageCursor _cursor;
    Pager _pager;
    std::shared_ptr<platform::scene::Image> _textPicture;
};

}  // namespace tambrisk::game
