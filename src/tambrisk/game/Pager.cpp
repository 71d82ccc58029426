#include "tambrisk/game/Pager.h"

#include "tambrisk/game/MessageCursor.h"

namespace tambrisk::game {

void Pager::setText(const std::string& text) {
    _text = text;
    _pages = MessageCursor::splitPages(text);
    _current = 0;
}

std::string Pager::page(int index) const {
    if (index < 0 || index >= count()) return {};
    return _pages[static_cast<std::size_t>(index)];
}

void Pager::hearTaps(MessageCursor& cursor, std::weak_ptr<const void> panel, Turns turns) {
    _cursor = &cursor;
    _turns = std::move(turns);
    // Ending the taps drops this handler while it runs: it touches nothing of its own after turn().
    cursor.attachTap([this, panel = std::move(panel)] {
        if (const auto keep = panel.lock()) turn();
    });
}

void Pager::turn() {
    if (_current < count() - 1) {
        _turns.show(_current + 1);
    } else {
        _cursor->endTaps();
        _turns.close();
    }
    if (_turns.clicks()) _cursor->playClick();
}

}  // namespace tambrisk::game
