/*
 * Puts the digging game on the screen: the rules report events such as a shown panel, a moved
 * field or a new score, and scene pictures are made, moved or dropped to match. prepare sets up
 * the source pictures and sounds, prepareTextures packs the atlas, and prepareControls then builds
 * the layers, on scrBase for the title and on roomViewer for play. Touches, bomb taps and the end
 * of a bomb's fade go back to the game through a weak pointer. Emitters, caption tweens and panel
 * pictures are reused. finalize takes the scene down but keeps the atlas and the source pictures.
 */
#include "tambrisk/game/puzzle/DolvekPzlDisplay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/system/InputEvent.h"
#include "platform/canvas/KeyboardEvent.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/codec/Numbers.h"
#include "platform/core/Image.h"
#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/SceneEvent.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureAtlas.h"
#include "platform/scene/TouchEvent.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/FlipAnime.h"
#include "tambrisk/anime/AnimeBitmap.h"
#include "tambrisk/game/CommandList.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/MapStringSprite.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TambriskButton.h"
#include "tambrisk/game/TambriskButtonDisplayState.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/game/particle/ParticleBox.h"
#include "tambrisk/game/particle/ParticleCache.h"
#include "tambrisk/game/particle/ParticleFlipAnime.h"
#include "tambrisk/game/particle/ParticleLight.h"
#include "tambrisk/game/particle/ParticleLightImage.h"
#include "tambrisk/game/particle/ParticleSmoke.h"
#include "tambrisk/game/puzzle/ComDolvekPuzzle.h"
#include "tambrisk/general/CGUtil.h"
#include "tambrisk/item/ItemBitmap.h"
#include "tambrisk/item/ItemBitmapList.h"
#include "tambrisk/room/RoomViewer.h"

namespace tambrisk::game::puzzle {

namespace scene = platform::scene;
namespace tw = platform::tween;
using platform::codec::toInt32;

namespace {

constexpr const char* METER_MAP = "0123456789M/X.";
// The plus sign is for the coin row, which can show the coins just earned beside the earlier sum.
constexpr const char* HIGHSCORE_MAP = "0123456789M/X.+";
constexpr const char* TEXNAME_METER = "Meter";

// playSound uses the Sound value as an index into _sounds, which is filled in this order, so the
// order here must match that enum.
const std::array<const char*, 5> SOUND_FILES = {"sound/pickaxe.mp3", "sound/dolvek_critical.mp3",
                                                "sound/dolvek_break.mp3", "sound/get.mp3", "sound/dolvek_ground.mp3"};

// Pairs a getter with a setter so that a tween can read where the value stands and write each
// step. The local static is built once, at the first call; the four functions below work the same
// way.
const tw::Property<scene::DisplayObject>& alphaProp() {
    static const tw::Property<scene::DisplayObject> p(&scene::DisplayObject::alpha, &scene::DisplayObject::setAlpha);
    return p;
}
const tw::Property<scene::DisplayObject>& yProp() {
    static const tw::Property<scene::DisplayObject> p(&scene::DisplayObject::y, &scene::DisplayObject::setY);
    return p;
}
const tw::Property<scene::DisplayObject>& scaleXProp() {
    static const tw::Property<scene::DisplayObject> p(&scene::DisplayObject::scaleX, &scene::DisplayObject::setScaleX);
    return p;
}
const tw::Property<scene::DisplayObject>& scaleYProp() {
    static const tw::Property<scene::DisplayObject> p(&scene::DisplayObject::scaleY, &scene::DisplayObject::setScaleY);
    return p;
}
const tw::Property<ScrBase>& blackProp() {
    static const tw::Property<ScrBase> p(&ScrBase::blackLevel, &ScrBase::setBlackLevel);
    return p;
}

std::shared_ptr<FlipAnime> flipBook(const std::string& file, double x, double y, bool repeated,
                                    const std::string& textureName, bool useTexture = true, bool enlarged = false) {
    return FlipAnime::createStatic(file, x, y, true, repeated, false, GameScreen::textureRegions, textureName,
                                   useTexture, enlarged);
}

// A white copy of the picture, untouchable and invisible: raising its alpha brightens the
// picture toward white, which a tint alone cannot.
std::shared_ptr<scene::Image> whiteCopy(const scene::Image& picture) {
    const auto& texture = picture.texture();
    // A null result is allowed: bombButtonUsed then fades the button without a flash.
    if (!texture || texture->disposed()) return nullptr;
    const auto& src = texture->image();
    const auto& r = texture->rootRegion();
    platform::core::Image out;
    out.width = platform::codec::toInt32(r.width);
    out.height = platform::codec::toInt32(r.height);
    if (out.empty()) return nullptr;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // The picture is a part of a larger image, so pixel (0, 0) of the copy is read from (left,
    // top) of the source.
    const int left = platform::codec::toInt32(r.x), top = platform::codec::toInt32(r.y);
    // Keeps the alpha byte and turns the colour bits white: 0x80123456 becomes 0x80FFFFFF. Pixels
    // outside the source stay 0, which is fully transparent.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            if (src.contains(left + x, top + y)) out.at(x, y) = (src.at(left + x, top + y) & 0xFF000000u) | 0xFFFFFFu;
    auto copy = std::make_shared<scene::Image>(scene::Texture::fromImage(std::move(out), texture->scale()));
    copy->setX(picture.x());
    copy->setY(picture.y());
    copy->setAlpha(0);
    copy->setTouchable(false);
    return copy;
}

// The title is laid on scrBase and the game itself on roomViewer. The result is null when that
// layer does not exist, which prepareControls turns into an exception.
std::shared_ptr<scene::DisplayObjectContainer> gameLayer(bool forTitle) {
    if (forTitle) return GameScreen::scrBase;
    return GameScreen::roomViewer;
}

}  // namespace

// Registers the three pool names that topUpPools fills and the effects take from; finalize
// registers them again after it has emptied the cache.
DolvekPzlDisplay::DolvekPzlDisplay(std::weak_ptr<ComDolvekPuzzle> game)
    : _game(std::move(game)), _particles(std::make_unique<particle::ParticleCache>()) {
    for (const char* name : {"hit", "great", "smoke"}) _particles->addPool(name);
}

// finalize leaves the source pictures alone so that a later field can use them without loading
// them again. They are released here, when the display itself goes.
DolvekPzlDisplay::~DolvekPzlDisplay() {
    finalize();
    for (auto* f : {&_hitmark, &_greatImage, &_bgSources[0], &_bgSources[1], &_bombSource, &_panelSource})
        if (*f) (*f)->finalize();
}

// ---------------------------------------------------------------- preparation

void DolvekPzlDisplay::prepare() {
    // Each source is made only when it is absent, so a repeated call costs little and does not
    // load a picture twice.
    if (!_hitmark) {
        _hitmark = std::make_shared<FlipAnime>();
        _hitmark->textureRegions = GameScreen::textureRegions;
        _hitmark->textureName = "Hitmark";
        _hitmark->autoHide = true;
        _hitmark->repeated = false;
        // Twelve frames with a delay of 50 each, 600 in all. The file numbers have two digits, so
        // frame 7 is hitmark07.png and frame 11 is hitmark11.png.
        for (int i = 0; i < 12; ++i) {
            auto frame = _hitmark->add();
            frame->delay = 50;
            frame->x = -30;
            frame->y = -31;
            frame->loadFromFile("gameimg/hitmark" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
        }
    }
    if (!_greatImage) _greatImage = flipBook("gameimg/dolvek_great.png", -70, -15, false, "Great");
    for (int i = 0; i < 2; ++i) {
        if (_bgSources[static_cast<std::size_t>(i)]) continue;
        const std::string n = std::to_string(i + 1);
        _bgSources[static_cast<std::size_t>(i)] = flipBook("gameimg/dolvek_bg" + n + ".png", 0, 0, true, "BG" + n, true,
                                                           true);
    }
    if (!_bombSource) _bombSource = flipBook("gameimg/dolvek_bomb.png", 0, 0, false, "Bomb");
    if (!_panelSource) _panelSource = flipBook("gameimg/dolvek_panel.png", 0, 0, false, {}, false);
    if (!_soundsPrepared) {
        for (const char* name : SOUND_FILES) GameSoundFactory::prepare(name, true);
        _soundsPrepared = true;
    }
}

// One source still loading is enough for true. A source not yet made is passed over, so the answer
// is also false before prepare has run.
bool DolvekPzlDisplay::loading() const {
    for (const auto* f : {&_hitmark, &_greatImage, &_bgSources[0], &_bgSources[1], &_bombSource, &_panelSource})
        if (*f && (*f)->loading()) return true;
    return false;
}

// Gathers the regions and packs them into one atlas. Whatever adds regions has to do so before
// createTextureAtlas, because the list is emptied right after it. Once _atlas is set, further
// calls return at once.
void DolvekPzlDisplay::prepareTextures() {
    if (_atlas) return;
    const auto regions = GameScreen::textureRegions;
    if (!regions) throw std::runtime_error("no texture list");
    particle::ParticleSmoke::setTextureRegion(regions);
    particle::ParticleLightImage::setTextureRegion(regions);
    TambriskButton::setTextureRegions(regions);
    const auto room = GameScreen::roomViewer;
    // The characters a player can choose go into the same atlas, in the colour given by their
    // table row. A character whose item the room does not know is skipped here; loadMole throws if
    // such a one is then to be shown.
    for (const auto& row : ComDolvekPuzzle::UsableCharacters) {
        const auto item = room ? room->itemBmps->findItemId(static_cast<std::int64_t>(row.id)) : nullptr;
        if (!item) continue;
        item->prepareTextures(regions, "Item" + platform::codec::numberToString(row.id), row.color, false);
    }
    _atlas = regions->createTextureAtlas(true);
    // When no new atlas comes back, the one the list already holds is used.
    if (!_atlas) _atlas = regions->textureAtlas;
    regions->clear();
    // These lookups go through texture(), which prefers _atlas, so they have to come after it is
    // set.
    for (int c = 0; c < ComDolvekPuzzle::PANELCOLORS_MAX; ++c)
        _panelTextures[static_cast<std::size_t>(c)] = texture("Panel" + std::to_string(c));
}

// Looks in the display's own atlas, or in the shared one before that exists. A missing name throws
// instead of giving null, so callers use the result without a check.
std::shared_ptr<scene::Texture> DolvekPzlDisplay::texture(const std::string& name) const {
    const auto atlas = _atlas ? _atlas
                              : (GameScreen::textureRegions ? GameScreen::textureRegions->textureAtlas : nullptr);
    auto t = atlas ? atlas->getTexture(name) : nullptr;
    if (!t) throw std::runtime_error("no texture " + name);
    return t;
}

// Captions and icons made here are untouchable, so they do not become the target of a tap meant
// for what lies around them.
std::shared_ptr<scene::Image> DolvekPzlDisplay::image(const std::string& name) const {
    auto img = std::make_shared<scene::Image>(texture(name));
    img->setTouchable(false);
    return img;
}

// Builds what a field needs, and keeps what is already there. The backgrounds are added before the
// field container, so the field is drawn above them. _forTitle is noted first, because charaShown
// and endTitle decide by it.
void DolvekPzlDisplay::prepareControls(bool forTitle) {
    _forTitle = forTitle;
    fitRoomToField();
    const auto layer = gameLayer(forTitle);
    if (!layer) throw std::runtime_error("no layer for the field");
    if (!forTitle) prepareStatusBar();
    prepareBackgroundLayers(*layer);
    prepareFieldContainer(*layer, forTitle);
    // Filled already when prepareTextures has run; otherwise the panels are looked up now, with
    // the shared atlas as the source.
    if (!_panelTextures[0]) {
        for (int c = 0; c < ComDolvekPuzzle::PANELCOLORS_MAX; ++c)
            _panelTextures[static_cast<std::size_t>(c)] = texture("Panel" + std::to_string(c));
    }
    // The title loads no sounds, and playSound stays silent for a slot that is empty.
    if (!forTitle) {
        for (std::size_t i = 0; i < SOUND_FILES.size(); ++i)
            if (!_sounds[i]) _sounds[i] = GameSoundFactory::add(SOUND_FILES[i], true);
    }
}

void DolvekPzlDisplay::fitRoomToField() {
    // A static setting of the viewer, so it is made even when there is no room at present.
    room::RoomViewer::BOTTOM_SPACE = 0;
    const auto room = GameScreen::roomViewer;
    if (room) {
        room->setBGColor(ComDolvekPuzzle::SCRSIZE_CX, ComDolvekPuzzle::SCRSIZE_CY, 0, 1);
        room->setRoomWidth(ComDolvekPuzzle::SCRSIZE_CX);
        room->setRoomHeight(ComDolvekPuzzle::SCRSIZE_CY);
        room->scrollToCenter();
    }
}

void DolvekPzlDisplay::prepareStatusBar() {
    // The bar is built once and then kept until releaseStatusBar, so a second field finds its
    // buttons and captions in place.
    if (!_statusBar) {
        _statusBar = std::make_shared<scene::Sprite>();
        auto bg = std::make_shared<scene::Quad>(320, 20, 0);
        _statusBar->addChild(bg);
        _btnPause = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_PAUSE);
        _btnPause->setX(1);
        _btnPause->setY(1);
        _btnPause->addEventListener(platform::canvas::MouseEvent::CLICK, [](platform::core::Event&) {
            if (GameScreen::scrBase) GameScreen::scrBase->setPaused(true);
        });
        _statusBar->addChild(_btnPause);
        auto score = image("Score");
        score->setX(22);
        score->setY(4);
        _statusBar->addChild(score);
        auto depth = image("Depth");
        depth->setX(154);
        depth->setY(4);
        _statusBar->addChild(depth);
        auto pick = image("Pickaxe");
        pick->setX(274);
        pick->setY(2);
        _statusBar->addChild(pick);
        if (GameScreen::scrBase) GameScreen::scrBase->addChild(_statusBar);
    }
    // setPauseTouchable may have shut the button in an earlier field; a new field opens it again.
    if (_btnPause) _btnPause->setTouchable(true);
}

void DolvekPzlDisplay::prepareBackgroundLayers(scene::DisplayObjectContainer& layer) {
    // Both layers are made and released together, so the first one answers for the pair.
    if (_bgLayers[0]) return;
    for (std::size_t i = 0; i < 2; ++i) {
        auto& source = _bgSources[i];
        if (!source) throw std::runtime_error("no background picture");
        source->updateImage();
        const auto& img = source->image();
        if (!img || !img->texture()) throw std::runtime_error("no background texture");
        // The tile step is two less than the texture's size, and tiles start one unit to the left
        // and above. A 256 wide texture gives a step of 254, and neighbours overlap by two units,
        // so no gap shows between them. The lower bound of 1 keeps the divisions below from
        // dividing by zero.
        const double tw = std::max(1.0, img->texture()->width() - 2);
        const double th = std::max(1.0, img->texture()->height() - 2);
        _bgTile[i] = {tw, th};
        auto container = std::make_shared<scene::Sprite>();
        container->setTouchable(false);
        // The width rounded up to whole tiles, plus one spare column, since backgroundMoved shifts
        // the layer left by up to one tile less a unit. With a step of 254, (320 + 253) / 254
        // gives 2, so 3 columns are laid. The rows follow the same rule for a height of 430.
        const int cols = toInt32((320 + tw - 1) / tw) + 1;
        const int rows = toInt32((430 + th - 1) / th) + 1;
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                auto tile = std::make_shared<scene::Image>(img->texture());
                tile->setTouchable(false);
                tile->setX(c * tw - 1);
                tile->setY(r * th - 1);
                container->addChild(tile);
            }
        }
        layer.addChild(container);
        _bgLayers[i] = container;
    }
}

void DolvekPzlDisplay::prepareFieldContainer(scene::DisplayObjectContainer& layer, bool forTitle) {
    if (_base) return;
    _base = std::make_shared<scene::Sprite>();
    if (forTitle) {
        _base->setTouchable(false);
    } else {
        // The handler holds a plain this, so releaseField takes it off before it lets the
        // container go.
        _baseTouch = _base->addEventListener(scene::SceneEvent::TOUCH,
                                             [this](platform::core::Event& e) { onBaseTouch(e); });
    }
    layer.addChild(_base);
}

std::shared_ptr<particle::Particle> DolvekPzlDisplay::makeEmitter(const std::string& cacheName) const {
    const auto room = GameScreen::roomViewer;
    // Effects live on the room, so without one there is no emitter. topUpPools then stops, and the
    // effect methods do without their picture.
    if (!room) return nullptr;
    if (cacheName == "smoke") {
        auto e = std::make_shared<particle::ParticleSmoke>(room);
        e->cacheName = cacheName;
        e->lastAlpha = 0.3;
        e->generateRangeX = 48;
        e->generateRangeY = 1;
        e->numberOfGenerate = -1;
        // Its one puff and the puff's tween are made now rather than at its first use in play, so
        // that a steady frame allocates nothing.
        e->prepareCache(1);
        return e;
    }
    auto e = std::make_shared<particle::ParticleFlipAnime>(room);
    e->cacheName = cacheName;
    if (cacheName == "hit") {
        // The copies made ahead, 30 here and one for the caption, are the picture counts that
        // topUpPools reckons with; change both together.
        e->source = _hitmark;
        e->alpha = 0.5;
        e->prepareCache(30);
    } else {
        // A name other than smoke or hit ends here and gets the caption picture.
        e->source = _greatImage;
        e->prepareCache(1);
    }
    return e;
}

void DolvekPzlDisplay::topUpPools() {
    // Per pool: its emitters and the pictures each puts on the room at once (as makeEmitter makes
    // them).
    struct Pool {
        const char* name;
        std::size_t emitters, pictures;
    };
    constexpr std::array<Pool, 3> pools{{{"hit", 5, 30}, {"great", 3, 1}, {"smoke", 18, 1}}};
    // The pools come to 5 + 3 + 18 = 26 emitters and 5 * 30 + 3 + 18 = 171 pictures, and the spare
    // smoke adds one of each per emitter.
    std::size_t emitters = SPARE_SMOKE, pictures = SPARE_SMOKE;
    for (const auto& pool : pools) {
        emitters += pool.emitters;
        pictures += pool.emitters * pool.pictures;
        // A pool that is already full is left as it is, so the call can be repeated before each
        // field.
        while (_particles->pooledCount(pool.name) < pool.emitters) {
            auto e = makeEmitter(pool.name);
            if (!e) return;
            _particles->put(e);
        }
    }
    // The spare smoke stands outside the cache; takeEmitter turns to it when the smoke pool has
    // run dry.
    while (_spareSmoke.size() < SPARE_SMOKE) {
        auto e = makeEmitter("smoke");
        if (!e) return;
        _spareSmoke.push_back(std::move(e));
    }
    // So that a peak of effects grows neither the running list nor the room's children.
    _particles->reserveRunning(emitters);
    // The pictures come on top of the children the room has now, so this belongs after the field
    // has been built.
    if (const auto room = GameScreen::roomViewer) room->reserveChildren(room->numChildren() + pictures);
}

void DolvekPzlDisplay::releaseLayers() {
    for (auto& l : _bgLayers) {
        if (!l) continue;
        // The tiles only show the shared background textures.
        l->removeFromParent(true);
        l.reset();
    }
}

// Takes down the moles, panels, backgrounds and container of a field. endTitle asks to keep the
// panel pictures, since they are keyed by panel and panelShown can put them on the next container;
// finalize drops them as well.
void DolvekPzlDisplay::releaseField(bool keepPanelPictures) {
    for (auto& m : _moles) {
        // The frame listener goes first, so that no further frame steps the mole while its sprite
        // is being taken apart.
        m.sprite->removeEventListener(m.frameToken);
        m.sprite->finalize();
        m.sprite->removeFromParent(true);
    }
    _moles.clear();
    if (keepPanelPictures) {
        // The pooled panels outlive the field and keep their pictures for the next one.
        for (auto& [panel, img] : _panelImages) img->removeFromParent(false);
    } else {
        for (auto& [panel, img] : _panelImages) img->removeFromParent(true);
        _panelImages.clear();
    }
    // Selection frames go in both cases; panelChanged makes a new one for a panel that is
    // selected.
    for (auto& [panel, frame] : _panelFrames) frame->removeFromParent(true);
    _panelFrames.clear();
    releaseLayers();
    if (_base) {
        _base->removeEventListener(_baseTouch);
        _baseTouch = platform::core::NO_LISTENER;
        _base->removeFromParent(true);
        _base.reset();
    }
}

void DolvekPzlDisplay::releaseStatusBar() {
    // The Back key and leave listeners act through the pause button, so they are ended before it
    // is released.
    stopListeningForPause();
    if (_btnPause) {
        _btnPause->removeEventListener(platform::canvas::MouseEvent::CLICK, platform::core::NO_LISTENER);
        _btnPause->finalize();
        _btnPause.reset();
    }
    // The readings are children of the bar and are finalized before the bar is removed with its
    // contents.
    for (auto* r : {&_scoreReading, &_meterReading, &_pickaxeReading}) {
        if (*r) (*r)->finalize();
        r->reset();
    }
    if (_statusBar) {
        _statusBar->removeFromParent(true);
        _statusBar.reset();
    }
}

// Takes the scene down in an order that matters: the tweens stop first, so that none writes to an
// object already released. Parts that do not exist are passed over, so it may be called twice, as
// happens when the destructor follows an earlier call.
void DolvekPzlDisplay::finalize() {
    for (auto& t : _tweens) t->stop();
    _tweens.clear();
    deleteHighscore();
    // On a title this keeps the panel pictures; the releaseField below then drops those too.
    // During play it does nothing.
    endTitle();
    releaseStatusBar();
    releaseField();
    _particles->finalizeAll();
    for (auto& e : _spareSmoke) e->finalize();
    _spareSmoke.clear();
    // The pool names are registered anew, so that topUpPools can fill them for another field.
    for (const char* name : {"hit", "great", "smoke"}) _particles->addPool(name);
    for (auto& c : _captions)
        if (c->tween) c->tween->stop();
    _captions.clear();
    for (auto& s : _sounds) {
        if (s) GameSoundFactory::remove(s);
        s.reset();
    }
}

// ---------------------------------------------------------------- touches

void DolvekPzlDisplay::onBaseTouch(platform::core::Event& e) {
    auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
    if (!touch || !_base) return;
    // Only the start of a touch counts; moves and releases on the field are ignored.
    const auto* t = touch->getTouch(_base.get(), scene::TouchPhase::BEGAN);
    if (!t) return;
    auto game = _game.lock();
    if (!game) return;
    const auto p = t->getLocation(_base.get());
    // A touch on the mole is reported first, with its distance from the mole's centre line,
    // negative on the left. The same touch then still goes on to onBaseTouch as a point in field
    // units, so the game receives both calls.
    for (const auto& m : _moles) {
        if (m.sprite && t->isTouching(m.sprite.get())) game->onCharaTouch(p.x - m.chara->x);
    }
    game->onBaseTouch(p.x, p.y);
}

// ---------------------------------------------------------------- panels and the mole

void DolvekPzlDisplay::panelShown(const std::shared_ptr<DolvekPzlPanel>& panel) {
    if (!_base) return;
    // The pictures are keyed by the panel's address. A new panel gets an empty entry here, which
    // is filled below if its texture exists.
    auto& img = _panelImages[panel.get()];
    // A colour outside 0 to 4 takes the nearest texture, so 7 is shown as 4.
    const auto& tex = _panelTextures[static_cast<std::size_t>(std::clamp(panel->panelColor(), 0, 4))];
    if (!img) {
        if (!tex) return;
        // Touchable, so that a tap on a panel reaches the field container's handler.
        img = std::make_shared<scene::Image>(tex);
    } else if (tex && img->texture() != tex) {
        img->setTexture(tex);  // a spare panel of another colour, taken for this one
        img->readjustSize();
    }
    img->setX(panel->x);
    img->setY(panel->y);
    img->setAlpha(panel->alpha);
    // The picture is added again even if it is there already, which puts it on top. A selection
    // frame has to follow it, or it would be covered by its own panel.
    _base->addChild(img);
    auto frame = _panelFrames.find(panel.get());
    if (frame != _panelFrames.end()) _base->addChild(frame->second);
}

// Takes the pictures off the field without disposing of them and leaves both map entries, so that
// panelShown can put the same ones back.
void DolvekPzlDisplay::panelHidden(const std::shared_ptr<DolvekPzlPanel>& panel) {
    auto it = _panelImages.find(panel.get());
    if (it != _panelImages.end()) it->second->removeFromParent(false);
    auto frame = _panelFrames.find(panel.get());
    if (frame != _panelFrames.end()) frame->second->removeFromParent(false);
}

void DolvekPzlDisplay::panelChanged(const std::shared_ptr<DolvekPzlPanel>& panel) {
    auto it = _panelImages.find(panel.get());
    // A panel that has not been shown yet has no picture to change; panelShown reads its place and
    // alpha later.
    if (it == _panelImages.end()) return;
    auto& img = *it->second;
    img.setX(panel->x);
    img.setY(panel->y);
    img.setAlpha(panel->alpha);
    auto frame = _panelFrames.find(panel.get());
    // A panel no longer selected loses its frame for good, not just from view, so _panelFrames
    // holds entries for selected panels and for those whose change has not been reported yet.
    if (!panel->selected()) {
        if (frame != _panelFrames.end()) {
            frame->second->removeFromParent(true);
            _panelFrames.erase(frame);
        }
        return;
    }
    if (frame == _panelFrames.end()) {
        auto outline = std::make_shared<scene::Sprite>();
        outline->setTouchable(false);
        general::CGUtil::createFrameRect(outline, 0, 0, ComDolvekPuzzle::PANELSIZE_CX, ComDolvekPuzzle::PANELSIZE_CY, 2,
                                         0xFFFF00);
        frame = _panelFrames.emplace(panel.get(), std::move(outline)).first;
    }
    auto& outline = *frame->second;
    outline.setX(panel->x);
    outline.setY(panel->y);
    outline.setAlpha(panel->alpha);
    // A hidden panel has no parent, so its frame is made but not placed; panelShown adds it
    // together with the picture.
    if (auto parent = img.parent()) parent->addChild(frame->second);
}

// Loads the character's picture into the sprite and notes which item and colour it now shows,
// which charaShown compares later. The lookup throws before anything in the mole is changed.
void DolvekPzlDisplay::loadMole(Mole& mole) {
    const auto room = GameScreen::roomViewer;
    const auto item = room ? room->itemBmps->findItem(platform::codec::numberToString(mole.chara->itemId())) : nullptr;
    if (!item) throw std::runtime_error("キャラクター画像がありません");
    mole.sprite->setColor(mole.chara->color);
    mole.sprite->loadFrom(item);
    mole.itemId = mole.chara->itemId();
    mole.color = mole.chara->color;
    mole.sprite->play();
}

// Creates the sprite for a mole seen for the first time, or loads a new picture when its item or
// colour has changed. Other calls just bring its position up to date.
void DolvekPzlDisplay::charaShown(const std::shared_ptr<DolvekPzlChara>& chara) {
    if (!_base) return;
    auto it = std::find_if(_moles.begin(), _moles.end(), [&](const Mole& m) { return m.chara == chara; });
    if (it == _moles.end()) {
        Mole mole;
        mole.chara = chara;
        mole.sprite = std::make_shared<anime::AnimeBitmap>();
        mole.sprite->forChara = true;
        mole.sprite->setTouchable(!_forTitle);
        // Loaded before the mole enters the list, so an exception leaves no half-made entry
        // behind.
        loadMole(mole);
        // The rules' walk and fall ride on the picture's frames, by the same elapsed time.
        std::weak_ptr<DolvekPzlChara> weakChara = chara;
        // The sprite holds the listener, so a strong pointer to it inside the listener would keep
        // the sprite alive through itself.
        std::weak_ptr<anime::AnimeBitmap> weakSprite = mole.sprite;
        mole.frameToken = mole.sprite->addEventListener(scene::SceneEvent::ENTER_FRAME,
                                                        [weakChara, weakSprite](platform::core::Event&) {
                                                            auto c = weakChara.lock();
                                                            auto s = weakSprite.lock();
                                                            if (!c || !s) return;
                                                            // The frame time is 0 while the overlay is paused; a hidden title's mole walks on.
                                                            c->update(GameScreen::curTime);
                                                            // Only the picture is set to whole units. The mole
                                                            // keeps its fraction: at a speed of 0.02 a 16 ms
                                                            // frame moves it 0.32, which would be lost on each
                                                            // frame if it were rounded too.
                                                            s->setX(std::floor(c->x));
                                                            s->setY(std::floor(c->y));
                                                        });
        it = _moles.insert(_moles.end(), std::move(mole));
    } else if (it->itemId != chara->itemId() || it->color != chara->color) {
        loadMole(*it);
    }
    // The picture's anchor is the feet; the character table's vertical offset is the shop tiles' alone.
    it->sprite->setX(std::floor(chara->x));
    it->sprite->setY(std::floor(chara->y));
    // Added only when it is not on this container yet, so that an update does not change its place
    // among the panels; charasToTop does that on purpose.
    if (it->sprite->parentPtr() != _base.get()) _base->addChild(it->sprite);
}

// The same order as in releaseField: the listener, then the sprite, then the entry. A mole that
// was not shown is ignored.
void DolvekPzlDisplay::charaHidden(const std::shared_ptr<DolvekPzlChara>& chara) {
    auto it = std::find_if(_moles.begin(), _moles.end(), [&](const Mole& m) { return m.chara == chara; });
    if (it == _moles.end()) return;
    it->sprite->removeEventListener(it->frameToken);
    it->sprite->finalize();
    it->sprite->removeFromParent(true);
    _moles.erase(it);
}

// Panels shown after a mole are drawn over it. Adding the sprites again moves them to the end of
// the container's children and so to the front.
void DolvekPzlDisplay::charasToTop() {
    if (!_base) return;
    for (auto& m : _moles) _base->addChild(m.sprite);
}

// Gives the first mole's sprite, or null while none is shown.
std::shared_ptr<anime::AnimeBitmap> DolvekPzlDisplay::charaSprite() const {
    return _moles.empty() ? nullptr : _moles.front().sprite;
}

// Scrolling moves the container alone. Panels and moles keep their field coordinates, and
// onBaseTouch reads its point in the same units.
void DolvekPzlDisplay::fieldMoved(std::int32_t x, std::int32_t y) {
    if (!_base) return;
    _base->setX(x);
    _base->setY(y);
}

void DolvekPzlDisplay::backgroundMoved(std::int32_t layer, double px, double py) {
    // Layers are numbered from 1. A layer of 0 wraps to a huge index and is turned away by the
    // size check below.
    const auto i = static_cast<std::size_t>(layer - 1);
    if (i >= _bgLayers.size() || !_bgLayers[i]) return;
    const auto w = toInt32(_bgTile[i].first);
    const auto h = toInt32(_bgTile[i].second);
    if (w <= 0 || h <= 0) return;
    // The shift stays within one tile, because the pattern repeats after that: with a step of 254,
    // a px of 600 leaves 92 and the layer stands at -92. The spare column and row cover what this
    // uncovers at the far edges.
    _bgLayers[i]->setX(-(toInt32(px) % w));
    _bgLayers[i]->setY(-(toInt32(py) % h));
}

// ---------------------------------------------------------------- effects

std::shared_ptr<particle::Particle> DolvekPzlDisplay::takeEmitter(const std::string& cacheName) {
    // The pool comes first, then the spare smoke, and a new emitter last. That last way allocates
    // in the middle of play, which topUpPools is there to prevent.
    if (auto e = _particles->take(cacheName)) return e;
    if (cacheName == "smoke" && !_spareSmoke.empty()) {
        auto e = std::move(_spareSmoke.back());
        _spareSmoke.pop_back();
        return e;
    }
    return makeEmitter(cacheName);
}

void DolvekPzlDisplay::hitMarks(const std::vector<std::pair<double, double>>& points) {
    auto e = std::dynamic_pointer_cast<particle::ParticleFlipAnime>(takeEmitter("hit"));
    if (!e) return;
    // A pooled emitter may still hold the points of its last use. One emitter then serves all the
    // points of this hit.
    e->clearPosition();
    for (const auto& [x, y] : points) e->addPosition(x, y);
    _particles->run(e);
    e->play();
}

void DolvekPzlDisplay::greatCaption(double x, double y, Reward reward) {
    auto e = std::dynamic_pointer_cast<particle::ParticleFlipAnime>(takeEmitter("great"));
    if (!e) {
        // Without an emitter there is no caption whose end could pay the reward, so it is paid at
        // once. A reward may be a null pointer or hold an empty function; both mean that there is
        // nothing to pay.
        if (reward && *reward) (*reward)();
        return;
    }
    // The reward is kept with the emitter's record and not in the tween, because a replayed tween
    // reads it from there when it ends.
    captionOf(*e).reward = std::move(reward);
    e->clearPosition();
    e->addPosition(x, y);
    // A plain pointer, which the function holds without allocating: the emitter steps only in this view.
    e->onGenerated = [this](particle::ParticleFlipAnime& emitter, const std::shared_ptr<FlipAnime>& copy) {
        return captionTween(emitter, copy);
    };
    _particles->run(e);
    e->play();
}

// Finds the emitter's record or makes it. Records are matched by the emitter's address and sit in
// shared pointers, so the returned reference stays valid when the list grows, and a tween can
// watch a record weakly.
DolvekPzlDisplay::Caption& DolvekPzlDisplay::captionOf(const particle::Particle& emitter) {
    for (const auto& c : _captions)
        if (c->emitter == &emitter) return *c;
    auto caption = std::make_shared<Caption>();
    caption->emitter = &emitter;
    _captions.push_back(caption);
    return *caption;
}

// Gives the tween for a caption's copy: the earlier one replayed if it belongs to the same copy,
// else a new one that is stored for the next time. It is returned without being started here.
std::shared_ptr<tw::Tween> DolvekPzlDisplay::captionTween(particle::ParticleFlipAnime& emitter,
                                                          const std::shared_ptr<FlipAnime>& copy) {
    copy->repeated = true;
    // Hidden until the first call in the tween shows it, a tenth of a second later.
    copy->setVisible(false);
    Caption& caption = captionOf(emitter);
    // The copy's tween of an earlier caption again, its parts reading the copy's present values.
    if (caption.tween && caption.copy.lock() == copy && caption.tween->replay()) return caption.tween;
    std::weak_ptr<FlipAnime> weak = copy;
    // A pulse stretches the width for a quarter of a second and then the height. Two of them take
    // 1 second, the same time as the rise and the fade they run beside.
    auto pulse = [&] {
        return tw::sequence(tw::parallel(tw::to(copy, scaleXProp(), 1.25, 0.25, tw::Ease::SineInOut),
                                         tw::to(copy, scaleYProp(), 1, 0.25, tw::Ease::SineInOut)),
                            tw::parallel(tw::to(copy, scaleXProp(), 1, 0.25, tw::Ease::SineInOut),
                                         tw::to(copy, scaleYProp(), 1.25, 0.25, tw::Ease::SineInOut)));
    };
    // captionOf gave a plain reference, so the shared pointer is looked up again. The tween may
    // hold it only weakly, because the record itself owns the tween.
    std::weak_ptr<Caption> slot;
    for (const auto& c : _captions)
        if (c.get() == &caption) slot = c;
    // After 0.1 seconds the copy is shown and brought to the front of its parent. It then rises by
    // 100 while fading out over 1 second, and the reward is paid at 1.1 seconds.
    auto tween = tw::TweenManager::main().create(
        tw::sequence(tw::wait(0.1), tw::call([weak] {
                         if (auto c = weak.lock()) {
                             c->setVisible(true);
                             if (auto parent = c->parent()) parent->addChild(c);
                         }
                     }),
                     tw::parallel(tw::by(copy, yProp(), -100, 1, tw::Ease::QuartOutIn), tw::to(copy, alphaProp(), 0, 1),
                                  tw::sequence(pulse(), pulse())),
                     tw::call([slot] {
                         // The reward of the caption that placed the copy this time.
                         if (auto c = slot.lock())
                             if (auto reward = c->reward; reward && *reward) (*reward)();
                     })));
    // The replay above runs these same parts again, so they have to outlast the first run.
    tween->keepParts();
    // Reached when the copy is a different one or the old tween could not be replayed; the old one
    // must not go on beside the new.
    if (caption.tween) caption.tween->stop();
    caption.copy = copy;
    caption.tween = tween;
    return tween;
}

void DolvekPzlDisplay::smoke(double x, double y) {
    auto e = std::dynamic_pointer_cast<particle::ParticleSmoke>(takeEmitter("smoke"));
    if (!e) return;
    // Smoke takes a single place directly, so there is no list of positions to empty first.
    e->x = x;
    e->y = y;
    _particles->run(e);
    e->play();
}

void DolvekPzlDisplay::updateParticles(std::int32_t t) { _particles->update(t); }

bool DolvekPzlDisplay::particlesAlive() const { return _particles->runningCount() > 0; }

// Silent when the sound has not been loaded, as on the title, or when there is no command list to
// play it.
void DolvekPzlDisplay::playSound(Sound s) {
    const auto i = static_cast<std::size_t>(s);
    if (i >= _sounds.size() || !_sounds[i]) return;
    if (auto list = GameScreen::commands) list->playSound(_sounds[i], true);
}

bool DolvekPzlDisplay::effectLow() const { return GameScreen::effectLow; }

bool DolvekPzlDisplay::soundOn() const { return GameScreen::SE_ON; }

void DolvekPzlDisplay::blackLevelTo(double level, double seconds) {
    if (!GameScreen::scrBase) return;
    auto t = tw::TweenManager::main().create(tw::to(GameScreen::scrBase, blackProp(), level, seconds));
    // Kept in _tweens so that finalize can stop a fade that is still under way.
    _tweens.push_back(t);
    t->play();
}

void DolvekPzlDisplay::pauseForResume() {
    // Pauses without asking whether the pause button can be used, unlike pauseAsButton.
    if (GameScreen::scrBase) GameScreen::scrBase->setPaused(true);
}

// ---------------------------------------------------------------- bomb buttons

void DolvekPzlDisplay::bombArrival(double cx, double cy) {
    const auto room = GameScreen::roomViewer;
    if (!room) return;
    // Four outlines a tenth of a second apart; each shows its first box at once.
    for (double delay : {0.3, 0.4, 0.5, 0.6}) {
        auto box = std::make_shared<particle::ParticleBox>(room);
        box->x = cx;
        box->y = cy;
        box->width = 32;
        box->height = 32;
        box->toscale = 1.5;
        box->delay = delay;
        // update takes whole milliseconds, so the time for one box is converted once. Generating
        // lasts 100 longer than the single step that is run at once below.
        const std::int32_t oneBox = platform::codec::toInt32(box->timeForOne);
        box->generateTime = oneBox + 100;
        _particles->run(box);
        box->play();
        box->update(oneBox);
    }
    auto light = std::make_shared<particle::ParticleLight>(room);
    light->x = cx;
    light->y = cy;
    light->numberOfGenerate = 100;
    light->generateRangeX = 48;
    light->generateRangeY = 48;
    light->generateTime = 1000;
    light->speed = 0.3;
    light->starRange = 0;
    _particles->run(light);
    light->play();
    // Runs 500 of the 1000 of generateTime at once, so the light does not start from nothing in
    // its first frame.
    light->update(500);
}

void DolvekPzlDisplay::bombButtonAdded(std::int32_t slot, bool effect) {
    const auto room = GameScreen::roomViewer;
    const auto i = static_cast<std::size_t>(slot);
    // A negative slot becomes a huge index in the conversion above and is turned away here as
    // well.
    if (!room || i >= _bombButtons.size()) return;
    auto button = std::make_shared<scene::Sprite>();
    auto picture = std::make_shared<scene::Image>(texture("Bomb_0"));
    button->addChild(picture);
    // Slots run from the right edge to the left, 34 apart: slot 0 stands at 278 and slot 1 at 244.
    button->setX(320 - 8 - 34 * (slot + 1));
    button->setY(4);
    std::weak_ptr<ComDolvekPuzzle> game = _game;
    // A plain pointer is enough, as the button holds the listener; a shared one would keep the
    // button alive through itself.
    scene::Sprite* self = button.get();
    button->addEventListener(scene::SceneEvent::TOUCH, [game, slot, self](platform::core::Event& e) {
        auto* touch = dynamic_cast<scene::TouchEvent*>(&e);
        auto g = game.lock();
        if (!touch || !g) return;
        // A press is reported with true and a release on the button with false. A touch dragged
        // off sends no second call, so the game must not count on one.
        if (touch->getTouch(self, scene::TouchPhase::BEGAN)) g->onBombTouch(slot, true);
        if (const auto* t = touch->getTouch(self, scene::TouchPhase::ENDED)) {
            // Ended on the button itself, not dragged off it.
            const auto p = t->getLocation(self);
            if (p.x >= 0 && p.y >= 0 && p.x < self->width() && p.y < self->height()) g->onBombTouch(slot, false);
        }
    });
    room->addChild(button);
    _bombButtons[i] = button;
    // The arrival effect is centred on the button, 16 being half of a 32 wide picture.
    if (effect) bombArrival(button->x() + 16, button->y() + 16);
}

// Moves the button one unit down and to the right, or back again. The shift is relative, so calls
// have to alternate; two presses in a row would leave the button out of place.
void DolvekPzlDisplay::bombButtonPressed(std::int32_t slot, bool down) {
    const auto i = static_cast<std::size_t>(slot);
    if (i >= _bombButtons.size() || !_bombButtons[i]) return;
    auto& b = *_bombButtons[i];
    b.setX(b.x() + (down ? 1 : -1));
    b.setY(b.y() + (down ? 1 : -1));
}

void DolvekPzlDisplay::bombButtonUsed(std::int32_t slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (i >= _bombButtons.size() || !_bombButtons[i]) return;
    auto button = _bombButtons[i];
    // Shut at once, so that a second tap during the fade cannot use the same bomb again.
    button->setTouchable(false);
    std::weak_ptr<ComDolvekPuzzle> game = _game;
    // The white copy is kept by slot, because bombButtonRemoved has to find it again to dispose of
    // its texture.
    auto& flash = _bombFlashes[i];
    if (!flash && !button->children().empty())
        if (auto picture = std::dynamic_pointer_cast<scene::Image>(button->children().front()))
            flash = whiteCopy(*picture);
    // The game is told to remove the button, instead of the display doing it alone, so that both
    // sides give up the slot together. Both tweens below reach this call after 0.3 seconds.
    auto removal = tw::call([game, slot] {
        if (auto g = game.lock()) g->removeBombButton(slot);
    });
    // A flash to full brightness, then dark and transparent together, and away.
    auto t = flash ? tw::TweenManager::main().create(tw::sequence(
                         tw::call([button, flash] { button->addChild(flash); }), tw::to(flash, alphaProp(), 1, 0.15),
                         tw::parallel(tw::to(flash, alphaProp(), 0, 0.15), tw::to(button, alphaProp(), 0, 0.15)),
                         std::move(removal)))
                   : tw::TweenManager::main().create(
                         tw::sequence(tw::wait(0.15), tw::to(button, alphaProp(), 0, 0.15), std::move(removal)));
    _tweens.push_back(t);
    t->play();
}

// Drops the button and its flash and frees the slot. An empty slot is ignored, so a second removal
// does no harm.
void DolvekPzlDisplay::bombButtonRemoved(std::int32_t slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (i >= _bombButtons.size() || !_bombButtons[i]) return;
    // Moving the pointer out empties the slot before the button is taken apart.
    auto button = std::move(_bombButtons[i]);
    button->removeEventListeners(scene::SceneEvent::TOUCH);
    button->removeFromParent(true);
    if (auto flash = std::move(_bombFlashes[i])) {
        flash->removeFromParent(false);
        if (flash->texture()) flash->texture()->dispose();  // made for this button alone
    }
}

// ---------------------------------------------------------------- status bar

void DolvekPzlDisplay::setReading(std::shared_ptr<MapStringSprite>& reading, double x, const std::string& text) {
    // The title has no status bar, so readings reported there go nowhere.
    if (!_statusBar) return;
    // A reading is made with its first value. Its x is used only then; later calls change just the
    // text.
    if (!reading) {
        if (!_atlas) return;
        reading = std::make_shared<MapStringSprite>();
        reading->setTouchable(false);
        reading->initializeAtlas(_atlas, TEXNAME_METER, METER_MAP, 10, 12);
        reading->setX(x);
        reading->setY(3);
        _statusBar->addChild(reading);
    }
    reading->setText(text);
}

// The reading starts at 72, counted from the score caption's x of 22 in prepareStatusBar; move the
// two together. The depth reading below is reckoned from 154 in the same way.
void DolvekPzlDisplay::scoreChanged(std::int32_t v) { setReading(_scoreReading, 22 + 46 + 4, std::to_string(v)); }

void DolvekPzlDisplay::meterChanged(std::int32_t v) {
    setReading(_meterReading, 154 + 46 + 4, std::to_string(v) + "M");
}

void DolvekPzlDisplay::pickaxeChanged(std::int32_t v) { setReading(_pickaxeReading, 292, "X" + std::to_string(v)); }

// Ties the Back key and leaving the app to the button: they can pause the game only while the
// player could do so by touch. Without a button the listeners are ended too.
void DolvekPzlDisplay::setPauseTouchable(bool touchable) {
    if (_btnPause) _btnPause->setTouchable(touchable);
    if (touchable && _btnPause)
        listenForPause();
    else
        stopListeningForPause();
}

// Pauses as a tap on the button would and tells whether it did. A shut button, a missing layer or
// a game already paused gives false, and the key listener then lets the Back key go on.
bool DolvekPzlDisplay::pauseAsButton() {
    const auto layer = GameScreen::scrBase;
    if (!_btnPause || !_btnPause->touchable() || !layer || layer->paused()) return false;
    layer->setPaused(true);
    return true;
}

void DolvekPzlDisplay::listenForPause() {
    // The two subscriptions are checked apart, since the stage or the command list may be missing
    // at first. A later call adds what is lacking and does not double what is there.
    if (_pauseKeyToken == platform::core::NO_LISTENER) {
        if (const auto stage = GameScreen::nativeStage()) {
            // Below the screens that take the Back key (the pause screen's resume among them), so
            // it only acts when none of them did.
            _pauseKeyToken = stage->EventDispatcher::addEventListener(
                platform::canvas::KeyboardEvent::KEY_DOWN,
                [this](platform::core::Event& e) {
                    auto* key = dynamic_cast<platform::canvas::KeyboardEvent*>(&e);
                    if (!key || key->keyCode != platform::system::KEY_BACK || e.isDefaultPrevented()) return;
                    // When nothing was paused, the key keeps its default action and reaches the
                    // listeners after this one.
                    if (!pauseAsButton()) return;
                    e.preventDefault();
                    e.stopImmediatePropagation();
                },
                -1);
            _pauseKeySource = stage;
        }
    }
    if (_leaveToken == platform::core::NO_LISTENER) {
        if (const auto list = GameScreen::commands) {
            const auto& events = list->eventDispatcher();
            _leaveToken = events->addEventListener(TambriskEventTypes::APPLEAVE,
                                                   [this](platform::core::Event&) { pauseAsButton(); });
            _leaveSource = events;
        }
    }
}

// The sources are held weakly, so one that is already gone is passed over. Resetting the tokens
// lets listenForPause subscribe again.
void DolvekPzlDisplay::stopListeningForPause() {
    if (auto src = _pauseKeySource.lock()) src->removeEventListener(_pauseKeyToken);
    if (auto src = _leaveSource.lock()) src->removeEventListener(_leaveToken);
    _pauseKeySource.reset();
    _leaveSource.reset();
    _pauseKeyToken = _leaveToken = platform::core::NO_LISTENER;
}

// ---------------------------------------------------------------- title and high scores

void DolvekPzlDisplay::beginTitle() {
    const auto layer = GameScreen::scrBase;
    if (!layer) return;
    _moreBtn = std::make_shared<TambriskButton>(TambriskButtonDisplayState::TAMBTN_STYLE_SPMORE);
    _moreBtn->setX(238);
    _moreBtn->setY(264);
    // Invisible at first; the last part of the logo's tween fades it in.
    _moreBtn->setAlpha(0);
    _moreBtn->addEventListener(platform::canvas::MouseEvent::CLICK, [game = _game](platform::core::Event&) {
        if (auto g = game.lock()) g->onMoreClick();
    });
    layer->addChild(_moreBtn);

    _titleLogoBase = std::make_shared<scene::Sprite>();
    _titleLogoBase->setTouchable(false);
    auto logo = image(GameScreen::lang == "en" ? "DolvekPzlTitleEn" : "DolvekPzlTitle");
    // The logo is centred on the origin of its base, so the base's x of 160 puts it in the middle
    // of the 320 wide screen.
    logo->setX(-std::floor(logo->width() / 2));
    logo->setY(-std::floor(logo->height() / 2));
    _titleLogoBase->addChild(logo);
    _titleLogoBase->setX(160);
    // Starts out of view above the screen. A logo 100 high begins with its centre at -100 and
    // comes to rest at 20 + 50 = 70, which leaves its top edge at 20.
    _titleLogoBase->setY(-logo->height());
    layer->addChild(_titleLogoBase);

    // A second of waiting, a second for the logo to drop in and 0.3 seconds for the button, 2.3 in
    // all.
    _titleLogoTween = tw::TweenManager::main().create(
        tw::sequence(tw::wait(1), tw::to(_titleLogoBase, yProp(), 20 + logo->height() / 2, 1, tw::Ease::BounceInOut),
                     tw::to(_moreBtn, alphaProp(), 1, 0.3)));
    // Once complete, the pointer is emptied, so endTitle finds a tween only if the title is left
    // early.
    _titleLogoTween->onComplete([this] {
        if (_titleLogoTween) _titleLogoTween->stop();
        _titleLogoTween.reset();
    });
    _titleLogoTween->play();
}

void DolvekPzlDisplay::endTitle() {
    // During play this must do nothing, because releaseField would take down the running field;
    // finalize relies on that when it calls here.
    if (!_forTitle) return;
    releaseField(true);
    if (_titleLogoTween) {
        // The member is emptied before the stop, so the completion handler would find nothing left
        // to end.
        auto t = std::move(_titleLogoTween);
        t->stop();
    }
    if (_moreBtn) {
        _moreBtn->removeEventListener(platform::canvas::MouseEvent::CLICK, platform::core::NO_LISTENER);
        _moreBtn->finalize();
        _moreBtn.reset();
    }
    if (_titleLogoBase) {
        _titleLogoBase->removeFromParent(true);
        _titleLogoBase.reset();
    }
    _forTitle = false;
}

// Hides the logo, the scores and the button. The field and the backgrounds stay in view behind
// another screen unless all is set.
void DolvekPzlDisplay::hideTitle(bool all) {
    if (_sprHighscore) _sprHighscore->setVisible(false);
    for (auto& m : _moles) m.sprite->paused = true;
    if (_titleLogoBase) _titleLogoBase->setVisible(false);
    if (all) {
        if (_base) _base->setVisible(false);
        for (auto& l : _bgLayers)
            if (l) l->setVisible(false);
    }
    if (_moreBtn) _moreBtn->setVisible(false);
}

// Brings everything back without regard to how much hideTitle had hidden, so it needs no matching
// argument.
void DolvekPzlDisplay::showTitle() {
    if (_sprHighscore) _sprHighscore->setVisible(true);
    for (auto& m : _moles) m.sprite->paused = false;
    if (_base) _base->setVisible(true);
    for (auto& l : _bgLayers)
        if (l) l->setVisible(true);
    if (_titleLogoBase) _titleLogoBase->setVisible(true);
    if (_moreBtn) _moreBtn->setVisible(true);
}

void DolvekPzlDisplay::setCoinText(double coins) {
    // There is a coin text only while a score list with a coin row is up. The whole text is
    // replaced, including a part for earned coins, and a fraction is cut off.
    if (_mapCoin) _mapCoin->setText(platform::codec::numberToString(std::trunc(coins)));
}

void DolvekPzlDisplay::createHighscore(bool score, bool depth, bool coins, double earned) {
    // An earlier list is dropped first, so that a repeated call does not leave two on the layer.
    deleteHighscore();
    auto game = _game.lock();
    const auto layer = GameScreen::scrBase;
    if (!game || !layer || !(score || depth || coins)) return;
    struct Row {
        std::shared_ptr<scene::Image> caption;
        std::shared_ptr<MapStringSprite> text;
        bool coin;
    };
    std::vector<Row> rows;
    auto text = [&](const std::string& t) {
        auto s = std::make_shared<MapStringSprite>();
        s->setTouchable(false);
        s->initializeAtlas(_atlas, TEXNAME_METER, HIGHSCORE_MAP, 10, 12);
        s->setText(t);
        return s;
    };
    if (score) rows.push_back({image("CapHighScore"), text(std::to_string(game->bestScore())), false});
    if (depth) rows.push_back({image("CapLowestDepth"), text(std::to_string(game->bestDepth()) + "M"), false});
    if (coins) {
        // The earned coins are already in the total, so they are taken off for the first number:
        // 120 coins with 20 earned read as 100 + 20.
        std::string t = platform::codec::numberToString(std::trunc(game->coins() - earned));
        if (earned > 0) t += " + " + platform::codec::numberToString(std::trunc(earned));
        rows.push_back({image("IconPic"), text(t), true});
    }
    // The captions form one column and the texts another, each as wide as its widest entry, at 10
    // units per character. With captions 60 wide and a text of 8 characters, the block is 60 + 6 +
    // 80 = 146 and starts at 87.
    double wCap = 0;
    double wText = 0;
    for (const auto& r : rows) {
        wCap = std::max(wCap, std::floor(r.caption->width()));
        wText = std::max(wText, std::floor(r.text->text().size() * 10.0));
    }
    const double x0 = std::floor((320 - (wCap + 6 + wText)) / 2);
    const auto n = static_cast<double>(rows.size());
    // Rows stand 20 apart with a margin of 10 above and below, and the coin row adds 6. Three rows
    // with coins give 20 + 30 + 20 + 6 = 76, so the panel begins at 430 - 76 = 354.
    const double height = 20 + 10 * n + 10 * (n - 1) + (coins ? 6 : 0);

    _sprHighscore = std::make_shared<scene::Sprite>();
    _sprHighscore->setTouchable(false);
    auto bg = std::make_shared<scene::Quad>(320, height, 0);
    bg->setVertexColor(1, 0x00001F);
    bg->setVertexColor(3, 0x00001F);
    bg->setAlpha(0.8);
    _sprHighscore->addChild(bg);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& r = rows[k];
        const double y = 10 + 20.0 * static_cast<double>(k);
        // Captions end at the same x, so their right edges line up beside the texts.
        r.caption->setX(x0 + wCap - r.caption->width());
        r.caption->setY(y);
        r.text->setX(x0 + wCap + 6);
        // The text is 12 high. It is centred on the coin icon but stands level with the bottom of
        // the other captions.
        r.text->setY(r.coin ? y + (r.caption->height() - 12) / 2 : y + r.caption->height() - 12);
        _sprHighscore->addChild(r.caption);
        _sprHighscore->addChild(r.text);
        _highscoreStrings.push_back(r.text);
        if (r.coin) _mapCoin = r.text;
    }
    _sprHighscore->setX(0);
    _sprHighscore->setY(430 - height);
    layer->addChild(_sprHighscore);
    // Registered with the layer as well as added to it, so deleteHighscore has to undo both.
    layer->addStayTopControl(_sprHighscore);
}

void DolvekPzlDisplay::deleteHighscore() {
    if (!_sprHighscore) return;
    for (auto& s : _highscoreStrings) s->finalize();
    _highscoreStrings.clear();
    _mapCoin.reset();
    // scrBase may be another layer by now or gone; the registration is undone only on the layer
    // that still holds the list.
    if (const auto layer = GameScreen::scrBase; layer && _sprHighscore->parentPtr() == layer.get()) {
        layer->deleteStayTopControl(_sprHighscore);
    }
    _sprHighscore->removeFromParent(true);
    _sprHighscore.reset();
}

}  // namespace tambrisk::game::puzzle
