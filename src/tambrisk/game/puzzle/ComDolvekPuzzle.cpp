/*
 * Runs a digging game on a window of panels that wraps around in memory while the view scrolls
 * right and follows the mole down. prepareStage builds field, pools, drops and mole and must come
 * first; scrollMap then moves the view, refills uncovered cells and detects the end. Taps break
 * groups, after which fallPanels moves the panels above in the map at once and a tween shows their
 * landing later. Command::step decides which touches count. The last part writes and checks the
 * running game and the best results as text.
 */
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "platform/audio/SoundChannel.h"
#include "platform/codec/Numbers.h"
#include "platform/codec/Xml.h"
#include "platform/core/Random.h"
#include "platform/core/WallClock.h"
#include "platform/store/EncryptedStore.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"
#include "tambrisk/general/KeyArray.h"
#include "tambrisk/general/Module.h"
#include "tambrisk/general/Rect.h"

namespace tambrisk::game::puzzle {

using platform::codec::toInt32;
using PanelPtr = std::shared_ptr<DolvekPzlPanel>;

namespace {

// The remainder in C++ takes the sign of the dividend: -1 % 18 is -1, which has to become 17 to be
// an index.
std::int32_t positiveMod(std::int32_t v, std::int32_t m) {
    const std::int32_t r = v % m;
    return r < 0 ? r + m : r;
}

// The display's whole-unit position of a real coordinate.
std::int32_t roundUnit(double v) { return toInt32(std::floor(v + 0.5)); }

// Tests screen positions with some room around the edges: -50 is inside, 370 is not.
bool inMargin(double x, double y) { return x >= -50 && x < 370 && y >= -50 && y < 480; }

}  // namespace

// The score record stores a character as its row number here, so new rows belong at the end: one
// put in between would make stored numbers select another character. Rows that share an id must
// differ in colour, as indexOfChara searches by both.
const std::array<ComDolvekPuzzle::CharacterRow, 12> ComDolvekPuzzle::UsableCharacters = {{
    {20287, 0, 0, 0},
    {20287, 1, 0, 5000},
    {20287, 2, 0, 5000},
    {20287, 3, 0, 5000},
    {16737, 0, 0, 10000},
    {16716, 0, 0, 10000},
    {16723, 0, 0, 25000},
    {16758, 0, 0, 25000},
    {16730, 0, 0, 25000},
    {16744, 0, 6, 50000},
    {16751, 0, 0, 50000},
    {16779, 0, -10, 100000},
}};

// The window size is the screen size in cells, rounded up, plus the padding: for cells of 32
// units, a width of 320 needs 10 columns and 321 needs 11. Without a tween manager the main one is
// used.
ComDolvekPuzzle::ComDolvekPuzzle(std::shared_ptr<DolvekPzlView> view, platform::tween::TweenManager* tweens)
    : Command(nullptr),
      _tweenManager(tweens ? tweens : &platform::tween::TweenManager::main()),
      _mapCols((SCRSIZE_CX + PANELSIZE_CX - 1) / PANELSIZE_CX + MAPPAD_LEFT + MAPPAD_RIGHT),
      _mapRows((SCRSIZE_CY + PANELSIZE_CY - 1) / PANELSIZE_CY + MAPPAD_TOP + MAPPAD_BOTTOM) {
    setView(std::move(view));
}

ComDolvekPuzzle::ComDolvekPuzzle(const std::shared_ptr<CommandList>& owner)
    : Command(owner),
      _tweenManager(&platform::tween::TweenManager::main()),
      _mapCols((SCRSIZE_CX + PANELSIZE_CX - 1) / PANELSIZE_CX + MAPPAD_LEFT + MAPPAD_RIGHT),
      _mapRows((SCRSIZE_CY + PANELSIZE_CY - 1) / PANELSIZE_CY + MAPPAD_TOP + MAPPAD_BOTTOM) {
    setView(nullptr);
}

ComDolvekPuzzle::~ComDolvekPuzzle() {
    for (auto& t : _tweens) t->stop();
    for (auto& ch : _BGMchannels)
        if (ch) ch->stop();
    // The list may be gone before this object, and then there is nothing to unregister from.
    if (auto list = ownerList()) {
        list->eventDispatcher()->removeEventListener(_activeToken);
        list->eventDispatcher()->removeEventListener(_deactiveToken);
    }
}

std::weak_ptr<ComDolvekPuzzle> ComDolvekPuzzle::weakSelf() {
    // Empty until a shared pointer owns the object, so it cannot serve in the constructor.
    // Callbacks hold this weak pointer and do nothing once the game is gone.
    return std::static_pointer_cast<ComDolvekPuzzle>(weak_from_this().lock());
}

void ComDolvekPuzzle::setView(std::shared_ptr<DolvekPzlView> view) {
    // A plain view stands in for a missing one, which is why _view is used without null checks.
    _view = view ? std::move(view) : std::make_shared<DolvekPzlView>();
}

// ---------------------------------------------------------------- field window

std::int32_t ComDolvekPuzzle::getMapIndexAt(std::int32_t x, std::int32_t y) const {
    // The window wraps in both directions, so scrolling moves no panel in memory. With 18 columns,
    // cell column 20 lies in slot column 2 whether the window starts at 3 or at 5.
    return positiveMod(_mapStartPos.x + x - mapScrollPos.x, _mapCols) +
           positiveMod(_mapStartPos.y + y - mapScrollPos.y, _mapRows) * _mapCols;
}

PanelPtr ComDolvekPuzzle::getMap(std::int32_t x, std::int32_t y) const {
    if (_map.empty()) return nullptr;
    // Needed because the index wraps: a cell just outside the window would otherwise yield the
    // panel from the opposite edge.
    if (x < mapScrollPos.x || x >= mapScrollPos.x + _mapCols || y < mapScrollPos.y || y >= mapScrollPos.y + _mapRows)
        return nullptr;
    return _map[static_cast<std::size_t>(getMapIndexAt(x, y))];
}

PanelPtr& ComDolvekPuzzle::slot(std::int32_t x, std::int32_t y) {
    // Has no range check, unlike getMap: the cell must lie in the window and the map must be
    // filled, or another cell's slot is returned. The reference ends when _map is refilled.
    return _map[static_cast<std::size_t>(getMapIndexAt(x, y))];
}

void ComDolvekPuzzle::updateOrigin() {
    // The window starts the padding's width before the first visible cell. A new game's scroll
    // equals the padding, which gives origin 0, 0.
    const std::int32_t cx = toInt32(_scrollLeft / PANELSIZE_CX) - MAPPAD_LEFT;
    const std::int32_t cy = toInt32(_scrollTop / PANELSIZE_CY) - MAPPAD_TOP;
    _mapStartPos.setXY(cx, cy);
    mapScrollPos.setXY(std::max(0, cx), std::max(0, cy));
}

PanelPtr ComDolvekPuzzle::createPanel(std::int32_t x, std::int32_t y, std::int32_t color) {
    PanelPtr panel;
    auto& pool = _panelCache[static_cast<std::size_t>(std::clamp(color, 0, _numPanelColors - 1))];
    // With its own colour's pool empty, a spare panel of another colour takes the colour: the
    // panels made in a game then never outnumber the most the field held at once.
    auto* spare = &pool;
    if (pool.empty())
        for (auto& other : _panelCache)
            if (other.size() > spare->size()) spare = &other;
    if (!spare->empty()) {
        panel = spare->take();
        // A panel scrapped during a drop still has the drop's alpha of 0.8.
        panel->alpha = 1;
        if (spare != &pool) panel->setPanelColor(color);
    } else {
        panel = std::make_shared<DolvekPzlPanel>();
        panel->setPanelColor(color);
    }
    // Each placement gets a new number. Drop entries remember the old one, so stillDropping can
    // tell that a panel has been used again since.
    ++panel->placement;
    panel->mapX = x;
    panel->mapY = y;
    panel->x = x * PANELSIZE_CX;
    panel->y = y * PANELSIZE_CY;
    _view->panelShown(panel);
    return panel;
}

// Takes null, so callers can pass empty slots. It does not clear the map slot: the caller must
// overwrite or clear it, or the panel would be in the field and in a pool at once.
void ComDolvekPuzzle::scrapPanel(const PanelPtr& panel) {
    if (!panel) return;
    // A panel broken during its drop never lands: it must not come back from the pool falling.
    panel->falling = false;
    _view->panelHidden(panel);
    _panelCache[static_cast<std::size_t>(std::clamp(panel->panelColor(), 0, _numPanelColors - 1))].put(panel);
}

std::int32_t ComDolvekPuzzle::newPanelColor() const {
    // The last 200 units of every 1000 draw only three colours.
    const std::int32_t colors = std::fmod(_scrollLeft, 1000) >= 800 ? 3 : _numPanelColors;
    // At a scroll of 1850 the remainder is 850, so only colours 0 to 2 come up; at 2050 the full
    // range is back.
    return toInt32(platform::core::Random::next() * colors);
}

void ComDolvekPuzzle::fillNewGame() {
    _scrollLeft = MAPPAD_LEFT * PANELSIZE_CX;
    _scrollTop = MAPPAD_TOP * PANELSIZE_CY;
    updateOrigin();
    _map.clear();
    _map.reserve(static_cast<std::size_t>(_mapCols * _mapRows));
    // Appending row by row matches getMapIndexAt only because the origin is 0, 0 here; fillSaved
    // has to go through slot instead.
    for (std::int32_t y = 0; y < _mapRows; ++y) {
        for (std::int32_t x = 0; x < _mapCols; ++x) {
            if (x < MAPPAD_LEFT || y < MAPPAD_TOP + PANEL_FIRSTSPC_Y) {
                _map.push_back(nullptr);
            } else {
                _map.push_back(createPanel(x, y, toInt32(platform::core::Random::next() * _numPanelColors)));
            }
        }
    }
}

void ComDolvekPuzzle::fillSaved(const SavedGame& saved) {
    _scrollLeft = saved.scrollLeft;
    _scrollTop = saved.scrollTop;
    // Must come before the slots are filled, since slot works from the origin set here.
    updateOrigin();
    _map.assign(static_cast<std::size_t>(_mapCols * _mapRows), nullptr);
    for (std::int32_t r = 0; r < _mapRows; ++r) {
        // The saved map needs at least _mapRows rows of _mapCols characters, which readPlayStatus
        // is there to ensure.
        const std::string& row = saved.map[static_cast<std::size_t>(r)];
        for (std::int32_t c = 0; c < _mapCols; ++c) {
            const char ch = row[static_cast<std::size_t>(c)];
            if (ch == '.') continue;
            // A digit beyond the last colour becomes the last colour, and a character that is no
            // digit becomes colour 0.
            const std::int32_t color = ch >= '0' && ch <= '9' ? std::clamp(ch - '0', 0, _numPanelColors - 1) : 0;
            const std::int32_t x = mapScrollPos.x + c;
            const std::int32_t y = mapScrollPos.y + r;
            slot(x, y) = createPanel(x, y, color);
        }
    }
}

// With an empty record this starts a new game.
void ComDolvekPuzzle::prepareStage(bool forTitle) {
    std::string none;
    prepareStage(forTitle, none);
}

void ComDolvekPuzzle::prepareStage(bool forTitle, std::string& playStatus) {
    std::optional<SavedGame> saved;
    if (!forTitle && !playStatus.empty()) {
        saved = readPlayStatus(playStatus);
        // The caller's text is emptied once read, so a later preparation cannot resume the same
        // record again. A record that is refused leaves saved empty and a new game starts; for the
        // title the text stays untouched.
        playStatus.clear();
    }
    prepareField(saved);
    fillPanelPools();
    if (!forTitle) {
        makePlayAhead();
        preparePlayValues(saved);
    }

    _scrollSpeedY = 0.01;
    // Scrolling gives no negative position, so the first background move after this differs from
    // -1 and is passed to the view.
    _bgScrollPos[0] = {-1, 0};
    _bgScrollPos[1] = {-1, 0};
    setSelectPanel(nullptr);

    if (_charas.empty()) makeMole(forTitle);
    placeMoles(saved);

    // The meter is set without a setter, so the view is told here; score and pickaxes report
    // themselves.
    if (!forTitle) _view->meterChanged(_meter);
    if (saved) _view->pauseForResume();
}

void ComDolvekPuzzle::prepareField(const std::optional<SavedGame>& saved) {
    // The map is expected empty; a failed earlier attempt may have left panels in it.
    for (auto& p : _map) scrapPanel(p);
    _map.clear();

    if (saved) {
        fillSaved(*saved);
    } else {
        fillNewGame();
    }
    // The field moves against the scroll: a scroll of 128 puts it at -128. Halves round up, so
    // -127.5 becomes -127.
    _view->fieldMoved(roundUnit(-_scrollLeft), roundUnit(-_scrollTop));
}

void ComDolvekPuzzle::fillPanelPools() {
    // The first colour's pool stands for all of them: as long as it holds a panel, no stock is
    // added.
    if (!_panelCache[0].empty()) return;
    std::vector<PanelPtr> made;
    for (std::int32_t c = 0; c < _numPanelColors; ++c)
        for (int i = 0; i < 100; ++i) made.push_back(createPanel(0, 0, c));
    // Scrapped only after all are made. Done one by one, createPanel would take the same panel
    // straight back from the pool and the stock would never grow.
    for (auto& p : made) scrapPanel(p);
}

void ComDolvekPuzzle::makePlayAhead() {
    // The first drops and their tweens are made now, not at the first taps, and the lists the taps
    // fill get room for as many panels as the board: a steady frame of play allocates nothing.
    _group.reserve(static_cast<std::size_t>(_mapCols * _mapRows));
    _hitPoints.reserve(static_cast<std::size_t>(_mapCols * _mapRows));
    _fallSmoke.reserve(static_cast<std::size_t>(_mapCols));
    while (_falls.size() < FALLS_MADE_AHEAD) {
        const auto fall = newFall();
        // The drop owns its tween, while the tween refers to the drop weakly; _falls keeps both.
        fall->tween = makeFallTween(fall);
    }
}

void ComDolvekPuzzle::preparePlayValues(const std::optional<SavedGame>& saved) {
    // onGameEnded relies on this mark to remove the save that the game came from.
    _resumedGame = saved.has_value();
    // Lets updateBestScore pay out once for the new game.
    _scoreFolded = false;
    if (saved) {
        _fastTime = saved->fastTime;
        _scrollSpeed = saved->scrollSpeed;
        setScore(saved->score);
        _meter = saved->meter;
        setNumPickaxe(saved->numPickaxe);
    } else {
        _fastTime = 0;
        _scrollSpeed = 0.003;
        setScore(0);
        _meter = 0;
        setNumPickaxe(0);
    }
}

void ComDolvekPuzzle::makeMole(bool forTitle) {
    auto chara = std::make_shared<DolvekPzlChara>(weakSelf());
    chara->forTitle = forTitle;
    chara->color = charaItemColor;
    chara->setItemId(charaItemId, itemResolver);
    // The title's mole gets no callback, so its falls change neither score nor meter.
    if (!forTitle) {
        std::weak_ptr<ComDolvekPuzzle> self = weakSelf();
        chara->onMove = [self](DolvekPzlChara& c) {
            if (auto me = self.lock()) me->onCharaFell(c);
        };
    }
    _charas.push_back(chara);
}

void ComDolvekPuzzle::placeMoles(const std::optional<SavedGame>& saved) {
    const auto n = static_cast<std::int32_t>(_charas.size());
    for (std::int32_t i = 0; i < n; ++i) {
        auto& chara = _charas[static_cast<std::size_t>(i)];
        _view->charaShown(chara);
        chara->walkEnabled = true;
        chara->walkSpeed = 0.02;
        if (saved) {
            chara->x = saved->charaX;
            chara->y = saved->charaY;
            chara->setMapX(toInt32(saved->charaX / PANELSIZE_CX));
            chara->setMapY(toInt32(saved->charaY / PANELSIZE_CY));
        } else {
            const std::int32_t cols = SCRSIZE_CX / PANELSIZE_CX - 2;
            // Spreads the moles evenly: with 8 columns to share, two moles start 0 and 4 columns
            // from the padding.
            chara->setMapX(MAPPAD_LEFT + toInt32(static_cast<double>(cols) / n * i));
            chara->setMapY(MAPPAD_TOP + PANEL_FIRSTSPC_Y);
        }
    }
    if (saved) {
        // The setters only move the mole when the cell changes: put it on the cell exactly.
        for (auto& chara : _charas) {
            chara->x = chara->mapX() * PANELSIZE_CX + 16;
            chara->y = chara->mapY() * PANELSIZE_CY;
        }
    }
}

void ComDolvekPuzzle::clearStage() {
    for (auto& chara : _charas) {
        // Cut first, so that a mole someone else still holds can no longer change the score.
        chara->onMove = nullptr;
        _view->charaHidden(chara);
    }
    _charas.clear();
    // The panels go back to the pools, where the next stage finds them.
    for (auto& p : _map) scrapPanel(p);
    _map.clear();
}

void ComDolvekPuzzle::finalize() {
    Command::finalize();
    // The list is moved out before the tweens are stopped, so that nothing run by a stop can alter
    // the list being walked.
    auto tweens = std::move(_tweens);
    _tweens.clear();
    for (auto& t : tweens) t->stop();
    _falls.clear();
    setSelectPanel(nullptr);
    _titleRunning = false;
    clearStage();
    // Has to follow clearStage, which puts the field's panels into these pools.
    for (auto& pool : _panelCache) pool.clear();
    for (std::int32_t i = 0; i < BOMB_SLOTS; ++i) removeBombButton(i);
    _downBomb = -1;
    if (_display) _display->finalize();
    if (_effectLowEntries) {
        if (GameScreen::scrBase) GameScreen::scrBase->removeEventListener(_effectLowToken);
        _effectLowToken = platform::core::NO_LISTENER;
        _effectLowEntries = false;
    }
}

// Expects the origin to be updated already and old to be the one before. It refills a single
// column, which relies on scrollMap moving at most 16 units to the right per step.
void ComDolvekPuzzle::shiftMap(const general::IntPoint& old) {
    if (mapScrollPos.x != old.x) {
        // The column that left on the left comes back as the new right column: open above the
        // mole's floor row, solid from it down.
        const std::int32_t col = mapScrollPos.x + _mapCols - 1;
        const std::int32_t floorRow = _charas.empty() ? mapScrollPos.y : toInt32(_charas.front()->y / PANELSIZE_CY);
        for (std::int32_t y = mapScrollPos.y; y < mapScrollPos.y + _mapRows; ++y) {
            // With 18 columns and the origin going from 3 to 4, the new column 21 uses the slot
            // that held column 3, so the old panel is scrapped before the slot is filled.
            auto& s = slot(col, y);
            scrapPanel(s);
            s = y >= floorRow ? createPanel(col, y, newPanelColor()) : nullptr;
        }
    }
    if (mapScrollPos.y != old.y) {
        // New rows are solid. A jump of more than a window rewrites each slot once.
        const std::int32_t first = std::max(old.y + _mapRows, mapScrollPos.y);
        // With 48 rows, an origin going from 10 to 12 fills rows 58 and 59.
        for (std::int32_t y = first; y < mapScrollPos.y + _mapRows; ++y) {
            for (std::int32_t x = mapScrollPos.x; x < mapScrollPos.x + _mapCols; ++x) {
                auto& s = slot(x, y);
                scrapPanel(s);
                s = createPanel(x, y, newPanelColor());
            }
        }
    }
    // Panels shown just now must not cover the moles.
    _view->charasToTop();
}

// ---------------------------------------------------------------- taps, groups, breaking

void ComDolvekPuzzle::setScore(std::int32_t v) {
    _score = v;
    _view->scoreChanged(v);
}

void ComDolvekPuzzle::setNumPickaxe(std::int32_t v) {
    _numPickaxe = v;
    _view->pickaxeChanged(v);
}

void ComDolvekPuzzle::setSelectPanel(const PanelPtr& panel) {
    // Tapping the selected panel again tells the view nothing. Otherwise the old panel is released
    // before the new one is marked, so at most one is selected; null just clears.
    if (panel == _selectPanel) return;
    if (_selectPanel) {
        _selectPanel->setSelected(false);
        _view->panelChanged(_selectPanel);
    }
    _selectPanel = panel;
    if (_selectPanel) {
        _selectPanel->setSelected(true);
        _view->panelChanged(_selectPanel);
    }
}

void ComDolvekPuzzle::sound(DolvekPzlView::Sound s) {
    if (_view->soundOn()) _view->playSound(s);
}

std::pair<std::int32_t, std::int32_t> ComDolvekPuzzle::viewOffset() const {
    // Added to a field position this gives the screen position: at a scroll of 200, field x 260 is
    // screen x 60.
    return {roundUnit(-_scrollLeft), roundUnit(-_scrollTop)};
}

void ComDolvekPuzzle::onBaseTouch(double fieldX, double fieldY) {
    const std::int32_t cx = toInt32(fieldX / PANELSIZE_CX);
    const std::int32_t cy = toInt32(fieldY / PANELSIZE_CY);
    if (Command::step == STEP_BOMB) {
        auto panel = getMap(cx, cy);
        setSelectPanel(panel);
        // An empty cell or a dropping panel leaves the bomb step on, so the player can tap again.
        // On a hit, the one panel breaks, the darkening ends and normal play returns.
        if (panel && !panel->falling) {
            breakPanel(panel);
            setSelectPanel(nullptr);
            _view->blackLevelTo(0, 0.3);
            Command::step = STEP_MAIN;
        }
        return;
    }
    if (Command::step != STEP_MAIN) return;
    auto panel = getMap(cx, cy);
    if (!panel) return;
    fillContinued(cx, cy, _group);
    // A group under three breaks only for a pickaxe, and then just the tapped panel: two joined
    // panels and one pickaxe leave one panel and no pickaxe. Without a pickaxe the tap does
    // nothing.
    if (_group.size() < 3) {
        _group.clear();
        if (_numPickaxe >= 1) {
            breakPanel(panel);
            setNumPickaxe(_numPickaxe - 1);
        }
        return;
    }
    breakPanels(_group);
    // Emptied so that the list does not hold on to panels between taps; its room is kept.
    _group.clear();
}

void ComDolvekPuzzle::breakPanel(const PanelPtr& panel) {
    // Goes through a member list, so that a single break needs no new allocation.
    _single.assign(1, panel);
    breakPanels(_single);
    _single.clear();
}

std::vector<PanelPtr> ComDolvekPuzzle::listContinued(std::int32_t x, std::int32_t y) {
    std::vector<PanelPtr> list;
    fillContinued(x, y, list);
    return list;
}

void ComDolvekPuzzle::fillContinued(std::int32_t x, std::int32_t y, std::vector<PanelPtr>& list) {
    // Marks from an earlier search would make panels look visited and cut the group short.
    for (auto& p : _map)
        if (p) p->checked = false;
    list.clear();
    if (getMap(x, y)) listContinuedSub(x, y, list);
}

// Collects a group by runs: it takes the whole run of equal colour in this row, then tests each
// cell above and below that run and starts again from those that join. A run over columns 4 to 6
// tests columns 4 to 6 in both neighbouring rows. The start cell must hold a panel.
void ComDolvekPuzzle::listContinuedSub(std::int32_t x, std::int32_t y, std::vector<PanelPtr>& list) {
    const PanelPtr& first = slot(x, y);
    const std::int32_t c = first->panelColor();
    list.push_back(first);
    first->checked = true;

    // The checked mark keeps a panel from being listed twice and ends the recursion. Dropping
    // panels do not join, though the start panel is taken untested.
    auto joins = [&](const PanelPtr& p) { return p && !p->checked && !p->falling && p->panelColor() == c; };

    std::int32_t left = x;
    // The window's edges have to stop the loops, because slot wraps and would go on at the
    // opposite side.
    for (std::int32_t i = x - 1; i >= mapScrollPos.x; --i) {
        const PanelPtr& p = slot(i, y);
        if (!joins(p)) break;
        list.push_back(p);
        p->checked = true;
        left = i;
    }
    std::int32_t right = x;
    for (std::int32_t i = x + 1; i <= mapScrollPos.x + _mapCols - 1; ++i) {
        const PanelPtr& p = slot(i, y);
        if (!joins(p)) break;
        list.push_back(p);
        p->checked = true;
        right = i;
    }
    if (y > mapScrollPos.y) {
        for (std::int32_t i = left; i <= right; ++i)
            if (joins(slot(i, y - 1))) listContinuedSub(i, y - 1, list);
    }
    // The search never enters the window's last row from above.
    if (y < mapScrollPos.y + _mapRows - 2) {
        for (std::int32_t i = left; i <= right; ++i)
            if (joins(slot(i, y + 1))) listContinuedSub(i, y + 1, list);
    }
}

// Takes the listed panels out, lets the ones above drop and pays the score. Along the way it
// records the columns and the lowest row touched, which is all fallPanels needs to look at.
void ComDolvekPuzzle::breakPanels(const std::vector<PanelPtr>& list) {
    if (list.empty()) return;
    const auto n = static_cast<std::int32_t>(list.size());
    const bool hit = !_view->effectLow();
    const bool great = n >= 10;
    const auto [ox, oy] = viewOffset();

    auto& points = _hitPoints;
    points.clear();
    general::Rect bounds;
    std::int32_t minCol = INT32_MAX;
    std::int32_t maxCol = INT32_MIN;
    _checkBottom = INT32_MIN;
    for (const auto& p : list) {
        if (hit) {
            const double px = ox + p->x + 16;
            const double py = oy + p->y + 16;
            if (inMargin(px, py)) points.emplace_back(px, py);
        }
        // The slot is cleared only if it still holds this very panel, so a cell taken by another
        // one is left alone.
        if (getMap(p->mapX, p->mapY) == p) slot(p->mapX, p->mapY) = nullptr;
        scrapPanel(p);
        // Rows count downwards, so the largest number is the lowest row. The panel's position is
        // read after scrapping, so nothing may place it anew before these lines.
        _checkBottom = std::max(_checkBottom, p->mapY);
        bounds.union_(general::Rect::Bounds(toInt32(p->x), toInt32(p->y), PANELSIZE_CX, PANELSIZE_CY));
        minCol = std::min(minCol, p->mapX);
        maxCol = std::max(maxCol, p->mapX);
    }
    if (hit) _view->hitMarks(points);
    if (great) {
        // The callback is made once and shared by later captions. The reward is given when it is
        // called, not here.
        if (!_greatReward) {
            std::weak_ptr<ComDolvekPuzzle> self = weakSelf();
            _greatReward = std::make_shared<const std::function<void()>>([self] {
                if (auto me = self.lock()) me->greatReward();
            });
        }
        _view->greatCaption(ox + bounds.left + bounds.getWidth() / 2.0, oy + bounds.top + bounds.getHeight() / 2.0,
                            _greatReward);
    }
    // Must follow the loop: the broken cells have to be empty and _checkBottom complete.
    fallPanels(minCol, maxCol);
    // The first nine panels give 1 point each and further ones 10: 3 panels give 3, 9 give 9 and
    // 12 give 9 + 30 = 39.
    setScore(_score + std::min(9, n) + 10 * std::max(0, n - 9));
    sound(n <= 1  ? DolvekPzlView::Sound::Pickaxe
          : great ? DolvekPzlView::Sound::Critical
                  : DolvekPzlView::Sound::Break);
}

void ComDolvekPuzzle::greatReward() {
    // Five is also the most that readPlayStatus accepts, so both limits have to change together.
    // At the limit the reward is 100 points instead.
    if (_numPickaxe < 5) {
        setNumPickaxe(_numPickaxe + 1);
        sound(DolvekPzlView::Sound::Get);
    } else {
        setScore(_score + 100);
    }
}

// ---------------------------------------------------------------- bomb mode

bool ComDolvekPuzzle::hasBombButton(std::int32_t slot) const {
    // The range check comes first, so any number may be asked for.
    return slot >= 0 && slot < BOMB_SLOTS && _bombSlots[static_cast<std::size_t>(slot)];
}

bool ComDolvekPuzzle::addBombButton(bool effect) {
    // Takes the lowest free slot; with all slots taken, nothing changes and the result is false.
    for (std::int32_t i = 0; i < BOMB_SLOTS; ++i) {
        if (_bombSlots[static_cast<std::size_t>(i)]) continue;
        _bombSlots[static_cast<std::size_t>(i)] = true;
        _view->bombButtonAdded(i, effect);
        if (effect) sound(DolvekPzlView::Sound::Get);
        return true;
    }
    return false;
}

void ComDolvekPuzzle::removeBombButton(std::int32_t slot) {
    if (!hasBombButton(slot)) return;
    _bombSlots[static_cast<std::size_t>(slot)] = false;
    // A later release of the button then finds no press to complete.
    if (_downBomb == slot) _downBomb = -1;
    _view->bombButtonRemoved(slot);
}

void ComDolvekPuzzle::onBombTouch(std::int32_t slot, bool began) {
    if (Command::step != STEP_MAIN || !hasBombButton(slot)) return;
    if (began) {
        // One press at a time: a second button is ignored until the first is used or removed. The
        // bomb is armed on release, and only by the button that was pressed.
        if (_downBomb >= 0) return;
        _downBomb = slot;
        _view->bombButtonPressed(slot, true);
    } else if (_downBomb == slot) {
        useBomb();
    }
}

void ComDolvekPuzzle::useBomb() {
    if (Command::step != STEP_MAIN || _downBomb < 0) return;
    const std::int32_t slot = _downBomb;
    _view->bombButtonPressed(slot, false);
    // The slot stays taken here; removeBombButton is what frees it.
    _view->bombButtonUsed(slot);
    Command::step = STEP_BOMB;
    _downBomb = -1;
    _view->blackLevelTo(0.3, 0.3);
}

// ---------------------------------------------------------------- falls

void ComDolvekPuzzle::fallPanels(std::int32_t first, std::int32_t last) {
    // Works upwards from the lowest broken row and fills each empty cell with the nearest panel
    // above it. With row 5 broken under rows 3 and 4, row 4 moves to 5 and then row 3 to 4. The
    // map changes at once, while y keeps its old value until the tween lands the panel.
    if (_map.empty() || first > last) return;
    const general::IntPoint origin = mapScrollPos;
    auto& smoke = _fallSmoke;
    smoke.assign(static_cast<std::size_t>(last - first + 1), true);
    const std::shared_ptr<Fall> fall = idleFall();
    auto& entries = fall->entries;
    entries.clear();
    for (std::int32_t sy = _checkBottom; sy >= origin.y + 1; --sy) {
        for (std::int32_t cx = first; cx <= last; ++cx) {
            if (getMap(cx, sy)) continue;
            for (std::int32_t k = sy - 1; k >= origin.y; --k) {
                PanelPtr p = getMap(cx, k);
                if (!p) continue;
                slot(cx, k) = nullptr;
                slot(cx, sy) = p;
                p->mapY = sy;
                p->falling = true;
                p->alpha = 0.8;
                _view->panelChanged(p);
                const auto col = static_cast<std::size_t>(cx - first);
                // Rows are scanned from the bottom, so the first entry of a column is its lowest
                // panel, and only that one raises smoke.
                entries.push_back({p, static_cast<double>(sy) * PANELSIZE_CY, smoke[col], p->placement});
                smoke[col] = false;
                break;
            }
        }
    }
    // The unused drop is not started, so idleFall can offer it again.
    if (entries.empty()) return;

    if (!fall->tween) fall->tween = makeFallTween(fall);
    // A tween made ahead is still idle, which replay plays as well.
    if (fall->tween->replay()) _tweens.push_back(fall->tween);
}

// Builds the tween once per drop object and reads that object's entries when each step runs, so
// refilling the entries is enough to use it again. Both references are weak, since the drop owns
// the tween.
std::shared_ptr<platform::tween::Tween> ComDolvekPuzzle::makeFallTween(const std::shared_ptr<Fall>& fall) {
    namespace tw = platform::tween;
    std::weak_ptr<ComDolvekPuzzle> self = weakSelf();
    std::weak_ptr<Fall> weakFall = fall;
    using Move = void (*)(const FallEntry&);
    auto each = [self, weakFall](Move fn) {
        return [self, weakFall, fn] {
            auto me = self.lock();
            auto f = weakFall.lock();
            if (!me || !f) return;
            for (const auto& e : f->entries) {
                // A panel broken during its drop went to its pool and may be placed anew.
                if (!me->stillDropping(e)) continue;
                fn(e);
                me->_view->panelChanged(e.panel);
            }
        };
    };
    auto land = [self, weakFall] {
        auto me = self.lock();
        auto f = weakFall.lock();
        if (me && f) me->landPanels(f->entries);
    };
    // Panels hang for 0.5 s, land 5 units too low, rise to 4 and 3 units in steps of 0.02 s and
    // then snap to the exact target, 0.56 s in all.
    auto tween = _tweenManager->create(tw::sequence(
        tw::wait(0.5), tw::call(land), tw::wait(0.02), tw::call(each([](const FallEntry& e) { e.panel->y -= 1; })),
        tw::wait(0.02), tw::call(each([](const FallEntry& e) { e.panel->y -= 1; })), tw::wait(0.02),
        tw::call(each([](const FallEntry& e) {
            e.panel->y = e.target;
            e.panel->alpha = 1;
        }))));
    tween->keepParts();
    // A tween whose own callback held it strongly would never be freed.
    std::weak_ptr<tw::Tween> weakTween = tween;
    tween->onComplete([self, weakTween] {
        auto me = self.lock();
        auto t = weakTween.lock();
        if (me && t) me->onTweenCompleted(t);
    });
    return tween;
}

std::shared_ptr<ComDolvekPuzzle::Fall> ComDolvekPuzzle::idleFall() {
    // A completed drop has left its manager's list; a stopped one may still be in it and is not taken.
    // One made ahead has not played yet.
    for (const auto& f : _falls)
        if (!f->tween || f->tween->completed() || f->tween->state() == platform::tween::Tween::State::Idle) return f;
    return newFall();
}

std::shared_ptr<ComDolvekPuzzle::Fall> ComDolvekPuzzle::newFall() {
    auto& fall = _falls.emplace_back(std::make_shared<Fall>());
    // As many as the board holds, so that no drop grows the list while it is played.
    fall->entries.reserve(static_cast<std::size_t>(_mapCols * _mapRows));
    return fall;
}

bool ComDolvekPuzzle::stillDropping(const FallEntry& e) const {
    // Both tests are needed: the number shows that the panel was placed anew, and the map lookup
    // shows that it was broken and still waits in a pool.
    return e.panel->placement == e.placement && getMap(e.panel->mapX, e.panel->mapY) == e.panel;
}

void ComDolvekPuzzle::landPanels(const std::vector<FallEntry>& entries) {
    for (const auto& e : entries) {
        if (!stillDropping(e)) continue;
        e.panel->y = e.target + 5;
        // From here on the panel can join groups and be hit by a bomb again.
        e.panel->falling = false;
        _view->panelChanged(e.panel);
        if (e.smoke) playSmoke(e.panel->x + 16, e.target + 32);
    }
    // One sound for the whole drop, however many panels land.
    sound(DolvekPzlView::Sound::Ground);
}

void ComDolvekPuzzle::playSmoke(double x, double y) {
    if (_view->effectLow()) return;
    // Takes field coordinates and hands the view screen coordinates, without their fractions.
    const double vx = toInt32(x - _scrollLeft);
    const double vy = toInt32(y - _scrollTop);
    if (!inMargin(vx, vy)) return;
    _view->smoke(vx, vy);
}

void ComDolvekPuzzle::onTweenCompleted(const std::shared_ptr<platform::tween::Tween>& tween) {
    auto it = std::find(_tweens.begin(), _tweens.end(), tween);
    if (it != _tweens.end()) _tweens.erase(it);
    // The caller holds its own pointer, so the tween outlives its removal from the list.
    tween->stop();
    // A waiting step starts only when the last running drop is over.
    if (_tweens.empty() && _nextStep != STEP_NONE) {
        Command::step = _nextStep;
        _nextStep = STEP_NONE;
    }
}

// ---------------------------------------------------------------- mole and camera

void ComDolvekPuzzle::setBgScrollPos(std::size_t layer, double px, double py) {
    const auto old = _bgScrollPos[layer];
    _bgScrollPos[layer] = {px, py};
    // The exact position is stored each time, but the view hears only of whole units: 10.2 to 10.9
    // is silent, 11.0 is reported. The view counts the layers from 1.
    if (toInt32(old.first) == toInt32(px) && toInt32(old.second) == toInt32(py)) return;
    _view->backgroundMoved(static_cast<std::int32_t>(layer) + 1, px, py);
}

void ComDolvekPuzzle::scrollMap(std::int32_t t, bool forTitle) {
    const general::IntPoint old = mapScrollPos;
    const DolvekPzlChara* chara = _charas.empty() ? nullptr : _charas.front().get();

    double distance;
    if (_fastTime > 0) {
        // With the starting speeds this is 0.003 + 2 x 0.02 = 0.043 units per ms instead of 0.003.
        // _fastTime may end below 0, which counts as over.
        distance = (_scrollSpeed + 2 * (chara ? chara->walkSpeed : 0)) * t;
        _fastTime -= t;
    } else {
        distance = _scrollSpeed * t;
    }
    // The cap keeps a long step from skipping columns, of which shiftMap refills just one.
    _scrollLeft += std::min(16.0, distance);

    if (chara) {
        // The view aims to keep the mole four rows below its top.
        const double target = chara->y - 4 * PANELSIZE_CY;
        if (std::abs(target - _scrollTop) < 1) {
            _scrollTop = target;
            _scrollSpeedY = 0.01;
        } else {
            // The speed grows by a share of itself and is capped by the distance left, so the
            // camera starts and stops softly. With t at 16 it grows by 8 percent, and at a
            // distance of 100 it is held to 1.6 units.
            double s = std::max(0.01, std::abs(_scrollSpeedY) * (1 + 5.0 * t / 1000));
            s = std::min(std::abs(target - _scrollTop) * t / 1000, s);
            _scrollSpeedY = target > _scrollTop ? s : -s;
            _scrollTop = std::min(target, _scrollTop + _scrollSpeedY);
        }
    }

    _view->fieldMoved(roundUnit(-_scrollLeft), roundUnit(-_scrollTop));
    updateOrigin();
    setBgScrollPos1(0.2 * _scrollLeft, 0.2 * _scrollTop);
    setBgScrollPos2(0.2 * _scrollLeft, 0.2 * _scrollTop);
    // Cells change only when the origin enters another one; the end of the game is tested on those
    // same steps.
    if (mapScrollPos.equals(old) || _map.empty()) return;

    shiftMap(old);

    if (forTitle || !chara) return;
    // The game ends when the mole is 32 units or more behind the left edge, or when it has not
    // gone down a single row by a scroll of 2000.
    if (chara->x <= _scrollLeft - 32 || (_meter == 0 && _scrollLeft >= 2000)) {
        _charas.front()->walkEnabled = false;
        Command::step = STEP_GAMEOVER;
        onGameEnded();
    }
}

void ComDolvekPuzzle::onCharaTouch(double localX) {
    if (Command::step != STEP_MAIN || _meter <= 0 || _charas.empty()) return;
    // Fast scrolling needs a mole at least 96 units inside the view, so that the faster view has
    // some room before it catches up.
    if (_charas.front()->x < _scrollLeft + 96) return;
    // Written as a negation so that a value that is not a number is refused too.
    if (!(std::abs(localX) < 16)) return;
    for (auto& c : _charas) c->fastTime = FASTTIME;
    _fastTime = FASTTIME;
}

void ComDolvekPuzzle::onCharaFell(DolvekPzlChara& chara) {
    const std::int32_t old = _meter;
    // Counts rows below the starting row. Each new row pays 100 points: going from 3 to 5 adds
    // 200.
    _meter = chara.mapY() - (MAPPAD_TOP + PANEL_FIRSTSPC_Y);
    _view->meterChanged(_meter);
    // A meter of 1000 adds 0.02, giving a scroll speed of 0.023; from 5000 on the bonus stays at
    // 0.1. The highest speed, 0.103, is also the bound in readPlayStatus.
    const double bonus = std::min(0.1, _meter * 0.00002);
    _scrollSpeed = 0.003 + bonus;
    for (auto& c : _charas) c->walkSpeed = 0.02 + bonus;
    setScore(_score + (_meter - old) * 100);
}

// ---------------------------------------------------------------- running-game record

namespace {

using platform::codec::numberToString;
using platform::codec::parseLeadingInteger;
using platform::codec::parseLeadingNumber;

// Splits UTF-8 text into its characters, as the record counts them; an invalid byte counts as one.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: 0xE3 starts a character of 3 bytes. A length of at
        // least 1 keeps the loop moving.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        if (i + n > text.size()) n = 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string_view> splitRows(std::string_view text) {
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // The rows are views into the text, which must outlive them. Empty rows count: "a,,b"
        // gives three, and an empty text gives one.
        rows.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return rows;
        start = comma + 1;
    }
}

// Values that are infinite or not a number fail, whatever the bounds.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Bounds of a game that can run: the view never goes left of 128 or above 960, and far beyond
// any real game the cell numbers stay well inside 32-bit integers.
constexpr double MAX_SCROLL = 1e9;

}  // namespace

std::string ComDolvekPuzzle::playStatus() const {
    // Before a game's stage exists there is nothing to resume.
    if (_map.empty() || _charas.empty()) return "";
    using platform::codec::Xml;
    std::string map;
    // Rows are written from the window's origin rather than in memory order, so fillSaved can
    // place them by offset from the same origin.
    for (std::int32_t y = mapScrollPos.y; y < mapScrollPos.y + _mapRows; ++y) {
        if (y != mapScrollPos.y) map += ',';
        for (std::int32_t x = mapScrollPos.x; x < mapScrollPos.x + _mapCols; ++x) {
            const auto p = getMap(x, y);
            map += p ? static_cast<char>('0' + std::clamp(p->panelColor(), 0, 9)) : '.';
        }
    }
    const auto& clock = platform::core::WallClock::current();
    const DolvekPzlChara& chara = *_charas.front();
    std::string out;
    out += Xml::element("date", clock.dateText(clock.nowMs()));
    out += Xml::element("version", "1.00");
    out += Xml::element("map", map);
    out += Xml::element("scrollLeft", numberToString(_scrollLeft));
    out += Xml::element("scrollTop", numberToString(_scrollTop));
    out += Xml::element("fastTime", std::to_string(_fastTime));
    out += Xml::element("scrollSpeed", numberToString(_scrollSpeed));
    out += Xml::element("score", std::to_string(_score));
    out += Xml::element("meter", std::to_string(_meter));
    out += Xml::element("numPickaxe", std::to_string(_numPickaxe));
    out += Xml::element("chara_x", numberToString(chara.x));
    out += Xml::element("chara_y", numberToString(chara.y));
    return out;
}

bool ComDolvekPuzzle::checkPlayStatus(std::string_view record) { return readPlayStatus(record).has_value(); }

std::optional<ComDolvekPuzzle::SavedGame> ComDolvekPuzzle::readPlayStatus(std::string_view record) {
    using platform::codec::Xml;
    // These must equal _mapRows and _mapCols, because fillSaved reads that many rows and
    // characters.
    constexpr std::size_t ROWS = 48;
    constexpr std::size_t COLS = 18;
    // Whatever standard exception reading raises, the record counts as unusable and the caller
    // sees the same empty result as for a bad value.
    try {
        const auto doc = Xml::tryParse(record);
        if (!doc) return std::nullopt;
        const auto root = doc->root();
        // A missing version is not-a-number, which is neither below nor above 1.
        const auto version = root.child("version");
        if (version && platform::codec::parseWholeNumber(version.text()) != 1) return std::nullopt;

        const std::string mapText = root.childText("map");
        const auto rows = splitRows(mapText);
        if (rows.size() < ROWS) return std::nullopt;
        SavedGame saved;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto chars = characters(rows[r]);
            if (chars.size() < COLS) return std::nullopt;
            // Surplus rows must still be wide enough but are dropped.
            if (r >= ROWS) continue;
            std::string row;
            // A character of several bytes takes one place and becomes 'x', which fillSaved turns
            // into a panel of colour 0.
            for (std::size_t c = 0; c < COLS; ++c) row += chars[c].size() == 1 ? chars[c][0] : 'x';
            saved.map.push_back(std::move(row));
        }

        // The record carries no check codes: a value no game can reach is refused rather than
        // run (a NaN or absurd scroll would give a broken or endless game).
        saved.scrollLeft = parseLeadingNumber(root.childText("scrollLeft"));
        saved.scrollTop = parseLeadingNumber(root.childText("scrollTop"));
        const double fastTime = parseLeadingNumber(root.childText("fastTime"));
        saved.scrollSpeed = parseLeadingNumber(root.childText("scrollSpeed"));
        // Held as a double until its range is checked, so that a number too large for 32 bits is
        // refused and not narrowed.
        const double score = parseLeadingInteger(root.childText("score"));
        const double meter = parseLeadingInteger(root.childText("meter"));
        const double pickaxes = parseLeadingInteger(root.childText("numPickaxe"));
        saved.charaX = parseLeadingNumber(root.childText("chara_x"));
        saved.charaY = parseLeadingNumber(root.childText("chara_y"));
        if (!within(saved.scrollLeft, MAPPAD_LEFT * PANELSIZE_CX, MAX_SCROLL) ||
            !within(saved.scrollTop, MAPPAD_TOP * PANELSIZE_CY, MAX_SCROLL) ||
            !within(fastTime, -MAX_SCROLL, FASTTIME) || !within(saved.scrollSpeed, 0.003 - 1e-12, 0.103 + 1e-12) ||
            !within(score, 0, INT32_MAX) || !within(meter, 0, MAX_SCROLL / PANELSIZE_CY) || !within(pickaxes, 0, 5))
            return std::nullopt;
        // A game recorded just after its fast time ran out can have a value below 0, which means
        // the same as 0.
        saved.fastTime = std::max(0, toInt32(fastTime));
        saved.score = toInt32(score);
        saved.meter = toInt32(meter);
        saved.numPickaxe = toInt32(pickaxes);

        // The mole stands inside the saved window, never above the ground's first row.
        const double originX = std::max(0, toInt32(saved.scrollLeft / PANELSIZE_CX) - MAPPAD_LEFT);
        const double originY = std::max(0, toInt32(saved.scrollTop / PANELSIZE_CY) - MAPPAD_TOP);
        if (!within(saved.charaX, originX * PANELSIZE_CX, (originX + COLS) * PANELSIZE_CX - 1e-9) ||
            !within(saved.charaY, std::max(originY, double(MAPPAD_TOP + PANEL_FIRSTSPC_Y)) * PANELSIZE_CY,
                    (originY + ROWS) * PANELSIZE_CY - 1e-9))
            return std::nullopt;
        return saved;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ComDolvekPuzzle::onGameEnded() {
    if (!_resumedGame) return;
    // Cleared first, so a second call for the same game does nothing.
    _resumedGame = false;
    const auto store = platform::store::EncryptedStore::current();
    if (!store || !store->isSupported()) return;
    // On failure the removal goes with the next score record, which holds only together with
    // it: the coins of this game are never stored while its save can still be resumed.
    _saveLeft = !store->write("save", std::nullopt);
}

// ---------------------------------------------------------------- score record

std::int32_t ComDolvekPuzzle::indexOfChara(double id, std::int32_t color) {
    for (std::size_t i = 0; i < UsableCharacters.size(); ++i)
        if (UsableCharacters[i].id == id && UsableCharacters[i].color == color) return static_cast<std::int32_t>(i);
    // The score record may hold this -1 as well; loadScoreFile then keeps the character it has.
    return -1;
}

void ComDolvekPuzzle::listupItemUrls(general::KeyArray& itemUrls, const std::string& serverURL) {
    std::vector<double> seen;
    for (std::size_t i = 0; i < UsableCharacters.size(); ++i) {
        const double id = UsableCharacters[i].id;
        // Each id is listed once, under its first row: rows 0 to 3 share an id and give only
        // "chara0", and the next key is "chara4".
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        itemUrls.setValue("chara" + std::to_string(i), serverURL + "as_getitem.php?item=" + numberToString(id));
    }
}

void ComDolvekPuzzle::loadScoreFile() {
    using general::Module;
    const auto store = platform::store::EncryptedStore::current();
    if (!store || !store->isSupported()) return;
    try {
        const auto bytes = store->getItem("score");
        if (!bytes || bytes->empty()) return;
        const std::string text(bytes->begin(), bytes->end());
        const auto root = platform::codec::Xml::parse(text).root();
        auto value = [&](const platform::codec::XmlElement& e) { return e.text(); };
        auto code = [&](const platform::codec::XmlElement& e) { return e.attribute("code").value_or(""); };
        const auto score = root.child("score");
        _bestScore = Module::getValidHashInt(value(score), code(score), 0);
        const auto depth = root.child("depth");
        _bestDepth = Module::getValidHashInt(value(depth), code(depth), 0);
        const auto coin = root.child("coin");
        _coins = Module::getValidHashFloat(value(coin), code(coin), 0);
        // Later coins are added to this sum, and an infinite or invalid start would never go away.
        if (!std::isfinite(_coins)) _coins = 0;
        const auto chara = root.child("character");
        const std::int32_t r = toInt32(Module::getValidHashFloat(value(chara), code(chara), 0));
        // A number outside the table leaves the present character selected.
        if (r >= 0 && r < static_cast<std::int32_t>(UsableCharacters.size())) {
            charaItemId = UsableCharacters[static_cast<std::size_t>(r)].id;
            charaItemColor = UsableCharacters[static_cast<std::size_t>(r)].color;
        }
        for (const auto& u : root.children("unlock")) {
            const std::int32_t v = Module::getValidHashInt(value(u), code(u), 0);
            // Adds to the list without emptying it, so the record should be loaded once.
            if (v > 0) unlockCharacters.push_back(v);
        }
    } catch (const std::exception&) {
        // What was read before the fault stays.
    }
}

std::string ComDolvekPuzzle::scoreRecordText() const {
    using general::Module;
    auto element = [](const char* name, const std::string& text) {
        // The code is made from the very text that is written, so a number's format cannot be
        // changed on one side only.
        return platform::codec::Xml::element(name, text, {{"code", Module::createHashFromString(text)}});
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>";
    out += element("score", std::to_string(_bestScore));
    out += element("depth", std::to_string(_bestDepth));
    // Only whole coins are kept: 12.7 is stored as 12.
    out += element("coin", numberToString(std::trunc(_coins)));
    out += element("character", std::to_string(indexOfChara(charaItemId, charaItemColor)));
    for (const std::int32_t u : unlockCharacters) out += element("unlock", std::to_string(u));
    out += "</data>";
    return out;
}

void ComDolvekPuzzle::saveScoreFile() const {
    const auto store = platform::store::EncryptedStore::current();
    if (!store || !store->isSupported()) return;
    const std::string text = scoreRecordText();
    std::vector<platform::store::EncryptedStore::Change> changes{
        {"score", platform::store::EncryptedStore::Bytes(text.begin(), text.end())}};
    // A save that could not be removed earlier goes in the same write as the new coins. The mark
    // is dropped only when that write succeeds, so otherwise the next one tries again.
    if (_saveLeft) changes.emplace_back("save", std::nullopt);
    // On failure the state in memory stays valid.
    if (store->write(changes)) _saveLeft = false;
}

void ComDolvekPuzzle::updateBestScore() {
    // One game pays its coins once.
    if (_scoreFolded) return;
    _scoreFolded = true;
    // Compared before the bests are raised below, after which neither could be exceeded.
    _newBestScore = _score > _bestScore;
    _newBestDepth = _meter > _bestDepth;
    // Whole coins per 100 points: a score of 1234 pays 12.
    _curCoins = _score / 100;
    _coins += _curCoins;
    _bestScore = std::max(_bestScore, _score);
    _bestDepth = std::max(_bestDepth, _meter);
    saveScoreFile();
}

}  // namespace tambrisk::game::puzzle
