#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tambrisk::game {

class MessageCursor;

// The pages of the text a message box or a speech balloon shows, and the taps that turn them: a
// tap shows the next page, the tap on the last one ends the taps and closes the panel, and each
// tap then clicks when the panel wants it to.
class Pager {
public:
    // What a tap does to the panel. They run only while the panel lives, so they may hold it
    // by a plain pointer.
    struct Turns {
        std::function<void(int)> show;  // shows the page at the index
        std::function<void()> close;    // after the last page
        std::function<bool()> clicks;   // asked after every tap
    };

    // The pages of the text (MessageCursor::splitPages); page 0 is the current one.
    void setText(const std::string& text);
    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] int count() const { return static_cast<int>(_pages.size()); }
    // "" outside the pages.
    [[nodiscard]] std::string page(int index) const;
    [[nodiscard]] int current() const { return _current; }
    void setCurrent(int index) { _current = index; }

    // Hears taps on the overlay layer through the panel's cursor while the panel lives. The pager
    // and the cursor are the panel's own; the panel is held through a tap, so that closing from
    // a tap cannot end it midway.
    void hearTaps(MessageCursor& cursor, std::weak_ptr<const void> panel, Turns turns);

private:
    void turn();

    std::string _text;
    std::vector<std::string> _pages;
    int _current = 0;
    MessageCursor* _cursor = nullptr;
    Turns _turns;
};

}  // namespace tambrisk::game
