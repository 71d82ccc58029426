/*
 * Keeps the program-wide screen state in static members and drives the background music, the
 * overlay panels and the shared caption from it. applyDefaults sets the values once during static
 * initialisation and again in shutdown, after releaseAll has let go of the objects. initialize
 * creates the overlay layer, which the panel creators require. Music setters meet in
 * updateBGMVolume. setCaption turns a text field into a texture, shows it as an image on the
 * overlay and runs its entry or exit tween, while scrSizeChanged puts the image back in place.
 */
#include "tambrisk/game/GameScreen.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/canvas/GlowFilter.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/TextField.h"
#include "platform/core/Image.h"
#include "platform/scene/GpuLayer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/GameSound.h"
#include "tambrisk/game/GameSoundFactory.h"
#include "tambrisk/game/ScrBase.h"
#include "tambrisk/game/TextureRegionList.h"
#include "tambrisk/room/RoomViewer.h"
#include "tambrisk/general/AdManager.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk::game {

namespace canvas = platform::canvas;
namespace scene = platform::scene;
namespace tween = platform::tween;

// ---------------------------------------------------------------- state

// The values start out as applyDefaults() sets them.
general::Rect GameScreen::screenRect;
int GameScreen::scrWidth;
int GameScreen::scrHeight;
bool GameScreen::isPortrait;
std::shared_ptr<canvas::NativeStage> GameScreen::_nativeStage;
std::shared_ptr<canvas::Sprite> GameScreen::spriteBase;
// A borrowed pointer: releaseAll sets it to null and deletes nothing.
scene::GpuLayer* GameScreen::renderer = nullptr;
std::shared_ptr<RendererRootSprite> GameScreen::rendererBase;
std::shared_ptr<canvas::DisplayObject> GameScreen::uiComponent;
double GameScreen::systemVer;
bool GameScreen::zoomEnabled;
bool GameScreen::_roomPosFixed;

std::string GameScreen::lang;
std::string GameScreen::fontFace;
bool GameScreen::captionEmbedFonts;

double GameScreen::_volume;
double GameScreen::saveVolume;
double GameScreen::_BGMVolume;
double GameScreen::_BGMFadeVolume;
// A value of 0 or more replaces the product of the three other volumes; a negative one switches
// this off.
double GameScreen::_directBGMVolume;
std::shared_ptr<GameSound> GameScreen::soundBGM;
int GameScreen::curBGM;
bool GameScreen::BGM_ON;
bool GameScreen::SE_ON;

bool GameScreen::effectLow;
bool GameScreen::paiDark;
std::string GameScreen::nickname;
std::string GameScreen::mobileid;
int GameScreen::bestScore;

std::shared_ptr<CommandList> GameScreen::commands;
std::shared_ptr<ScrBase> GameScreen::scrBase;
std::shared_ptr<room::RoomViewer> GameScreen::roomViewer;
std::shared_ptr<TextureRegionList> GameScreen::textureRegions;
std::shared_ptr<MessageBox> GameScreen::mesBox;
std::shared_ptr<Baloon> GameScreen::baloon;
GameScreen::Factories GameScreen::factories;

int GameScreen::curTime;

double GameScreen::captionSize;
std::uint32_t GameScreen::captionColor;
int GameScreen::captionHAlign;
int GameScreen::captionVAlign;
int GameScreen::captionMargin;
double GameScreen::captionAlpha;
double GameScreen::captionGlow;
std::uint32_t GameScreen::captionGlowColor;
std::string GameScreen::captionTweenType;
double GameScreen::captionFadeTime;
std::shared_ptr<canvas::TextField> GameScreen::textField;
// Holds the shared caption's entry or fade-out tween while it runs; the last step of either one
// clears it, which is what captionTweening reports.
std::shared_ptr<tween::Tween> GameScreen::textFieldTween;
std::shared_ptr<scene::Image> GameScreen::_textFieldImage;
// True while the shown image uses a texture from _captionCache, which must survive the image.
bool GameScreen::_captionImageCached;
// gameOverTexture fills this on first use, and releaseAll disposes the textures.
std::map<std::string, std::shared_ptr<scene::Texture>> GameScreen::_captionCache;
// Has to stay the last definition. Statics of one source file are initialised in the order they
// are defined, so here the strings, the map and the factory table are already constructed when
// applyDefaults assigns to them.
const bool GameScreen::_defaultsApplied = (applyDefaults(), true);

// ---------------------------------------------------------------- platform

std::shared_ptr<canvas::NativeStage> GameScreen::nativeStage() { return _nativeStage; }

void GameScreen::setRoomPosFixed(bool value) {
    _roomPosFixed = value;
    // Releasing the room changes only the flag; positions are touched just when it becomes fixed.
    if (!value) return;
    if (uiComponent) {
        uiComponent->setX(0);
        uiComponent->setY(0);
    }
    if (roomViewer) roomViewer->scrollToCenter();
}

// ---------------------------------------------------------------- start-up

void GameScreen::initialize(bool createScrBase, bool withSystemBar, double y, bool createRoomViewer) {
    // The face is picked once, from the lang set before this call; a later change of lang does not
    // alter it.
    if (lang == "en") fontFace = "_arial";
    if (createScrBase) {
        scrBase = std::make_shared<ScrBase>();
        if (withSystemBar) scrBase->createSystemBar();
        scrBase->readCookie();
        scrBase->setX(0);
        scrBase->setY(y);
        scrBase->setBlackLevel(1);
        StayTopHost::setCurrent(scrBase);
    }
    if (createRoomViewer) {
        roomViewer = std::make_shared<room::RoomViewer>();
        roomViewer->setX(0);
        roomViewer->setY(y);
        roomViewer->showItemTip = false;
        // Runs after readCookie, so the viewer takes the overlay's zoom as it stands then; an
        // overlay from an earlier call serves as well.
        if (scrBase) roomViewer->setScale(scrBase->zoom());
    }
    textureRegions = std::make_shared<TextureRegionList>();
}

// ---------------------------------------------------------------- sound

void GameScreen::updateBGMVolume() {
    // Without music the volumes are merely stored; playBGM applies them to the next sound.
    if (!soundBGM) return;
    // With the defaults 0.1, 1 and 1 the music plays at 0.1, and a fade volume of 0.5 makes it
    // 0.05. A direct volume of 0.3 gives 0.3 whatever the others are, and 0 mutes, since 0 counts
    // as set.
    soundBGM->setVolume(_directBGMVolume >= 0 ? _directBGMVolume : _volume * _BGMVolume * _BGMFadeVolume);
}

void GameScreen::setVolume(double value) {
    if (value == _volume) return;
    _volume = value;
    updateBGMVolume();
}

void GameScreen::setBGMVolume(double value) {
    if (value == _BGMVolume) return;
    _BGMVolume = value;
    updateBGMVolume();
}

void GameScreen::setBGMFadeVolume(double value) {
    if (value == _BGMFadeVolume) return;
    _BGMFadeVolume = value;
    updateBGMVolume();
}

void GameScreen::setDirectBGMVolume(double value) {
    // An unchanged value returns early and leaves the sound untouched, as in the other volume
    // setters.
    if (value == _directBGMVolume) return;
    _directBGMVolume = value;
    updateBGMVolume();
}

// The running sound is always removed first, so asking for the current number again starts it
// anew.
void GameScreen::playBGM(int number) {
    if (soundBGM) {
        // soundBGM is empty before stopEx runs, so a volume change arriving meanwhile does not
        // reach the old sound.
        auto sound = std::move(soundBGM);
        soundBGM.reset();
        sound->stopEx();
        GameSoundFactory::remove(sound);
    }
    // The number is recorded even when it is out of range; such a call just ends the music, which
    // is how releaseAll uses it.
    curBGM = number;
    if (number < BGM_MIN || number > BGM_MAX) return;
    // Number 3, if within the range, loads sound/bgm3.mp3.
    soundBGM = GameSoundFactory::add("sound/bgm" + std::to_string(number) + ".mp3");
    // Set before playback starts, so that the first moment already has the right loudness.
    updateBGMVolume();
    soundBGM->playEx(0, 10000);
}

// ---------------------------------------------------------------- frame panels

std::shared_ptr<MessageBox> GameScreen::createMesBox() {
    // An existing box is handed out again, so repeated calls share one and need no overlay.
    if (mesBox) return mesBox;
    if (!scrBase) throw std::logic_error("the overlay layer does not exist");
    // Without an installed factory the result is null, and callers must expect that.
    if (factories.createMesBox) mesBox = factories.createMesBox(*scrBase);
    return mesBox;
}

void GameScreen::deleteMesBox() {
    if (!mesBox) return;
    // The member is emptied before the factory runs, so a createMesBox call made during the
    // removal builds a new box instead of returning the one being finalized. The local keeps the
    // old box alive until then.
    auto box = std::move(mesBox);
    mesBox.reset();
    if (factories.deleteMesBox) factories.deleteMesBox(box);
}

std::shared_ptr<Baloon> GameScreen::createBaloon() {
    if (baloon) return baloon;
    if (!scrBase) throw std::logic_error("the overlay layer does not exist");
    // Follows the rules of the message box: one shared balloon, and null when no factory is
    // installed.
    if (factories.createBaloon) baloon = factories.createBaloon(*scrBase);
    return baloon;
}

void GameScreen::deleteBaloon() {
    if (!baloon) return;
    auto b = std::move(baloon);
    baloon.reset();
    if (factories.deleteBaloon) factories.deleteBaloon(b);
}

// scrWidth and scrHeight must hold the new size before this call, because the caption's place is
// computed from them. The balloon is not moved.
void GameScreen::scrSizeChanged() {
    if (mesBox && factories.resetMesBoxPosition) factories.resetMesBoxPosition(mesBox);
    if (_textFieldImage) resetCaptionPos(*_textFieldImage, captionHAlign, captionVAlign, captionMargin);
}

std::string GameScreen::systemInfo() { return scrBase ? scrBase->systemInfo() : std::string(); }

void GameScreen::setSystemInfo(const std::string& text) {
    // Text that arrives before the overlay exists is dropped, not kept for later.
    if (scrBase) scrBase->setSystemInfo(text);
}

// ---------------------------------------------------------------- caption engine

namespace {

// These helpers keep one property per object type, built on first use. Being static, it outlives
// the tweens that are given a reference to it.
template <class Obj>
const tween::Property<Obj>& xProp() {
    static const tween::Property<Obj> p(&Obj::x, &Obj::setX);
    return p;
}
template <class Obj>
const tween::Property<Obj>& yProp() {
    static const tween::Property<Obj> p(&Obj::y, &Obj::setY);
    return p;
}
template <class Obj>
const tween::Property<Obj>& alphaProp() {
    static const tween::Property<Obj> p(&Obj::alpha, &Obj::setAlpha);
    return p;
}

const char* autoSizeFor(int hAlign) {
    if (hAlign == GameScreen::CAPTION_HALIGN_CENTER) return canvas::TextFieldAutoSize::CENTER;
    if (hAlign == GameScreen::CAPTION_HALIGN_RIGHT) return canvas::TextFieldAutoSize::RIGHT;
    // Left also serves an hAlign that is a plain x position.
    return canvas::TextFieldAutoSize::LEFT;
}

// The largest of the auto-fit sizes at which the text fits the view less 40 units; 10 otherwise.
double autoFit(canvas::TextField& field, const std::string& html, std::uint32_t color) {
    for (double size : {60.0, 50.0, 40.0, 30.0, 20.0, 10.0}) {
        // The default format counts only for text set after it, so each pass sets the format first
        // and the text again.
        field.setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, size, color));
        field.setHtmlText(html);
        // Sizes run downwards and the first fit wins: at scrWidth 640 the limit is 600, so a text
        // 690 wide at size 60 and 575 wide at 50 gets 50.
        if (field.width() <= GameScreen::scrWidth - 40) return size;
    }
    return 10;
}

// Steps 2 to 4 of making a caption: anchor, opacity, text (auto-fit at size 0) and glow.
void dressField(canvas::TextField& field, const std::string& html, double size, std::uint32_t color, int hAlign,
                double alpha, double glow, std::uint32_t glowColor) {
    field.setAutoSize(autoSizeFor(hAlign));
    field.setAlpha(alpha);
    double used = size;
    if (size == 0) {
        // autoFit leaves the text in the field at the size it returns, so the text is not set
        // again.
        used = autoFit(field, html, color);
    } else {
        field.setHtmlText(html);
    }
    if (glow != 0) {
        // A positive glow is the blur itself; a negative one is a share of the font size in use,
        // so -0.2 at size 40 gives 8. Hence the size must be settled first.
        const double blur = glow > 0 ? glow : used * -glow;
        field.setFilters({std::make_shared<canvas::GlowFilter>(glowColor, 1, blur, blur)});
    } else {
        // setCaption reuses its field, so the glow of an earlier caption has to be cleared.
        field.setFilters({});
    }
}

std::shared_ptr<canvas::TextField> newField(bool embedFonts, double size, std::uint32_t color) {
    auto field = std::make_shared<canvas::TextField>();
    field->embedFonts = embedFonts;
    // Size 0 asks for auto-fit, and autoFit sets the format itself later.
    if (size > 0) field->setDefaultTextFormat(canvas::TextFormat(GameScreen::fontFace, size, color));
    field->setMultiline(true);
    field->setWordWrap(false);
    field->selectable = false;
    field->setMouseEnabled(false);
    return field;
}

// The entry effect on an object already placed; runs as long as the effect even when the object
// goes away meanwhile.
template <class Obj>
tween::TweenStep entryPart(const std::shared_ptr<Obj>& obj, const std::string& type, double seconds, double alpha) {
    if (type == "slideup" || type == "slidedown") {
        // Slides run at full opacity; the alpha argument serves the fade below.
        obj->setAlpha(1);
        // Starts just outside the view: with scrHeight 480 and an object 40 high, slideup begins
        // at 480 and slidedown at -40. The end is the object's present y, so it must be placed
        // before this is called.
        const double start = type == "slideup" ? GameScreen::scrHeight : -obj->height();
        return tween::parallel(tween::fromTo(obj, yProp<Obj>(), start, obj->y(), seconds, tween::Ease::ElasticOut),
                               tween::wait(seconds));
    }
    if (type == "slideleft" || type == "slideright") {
        obj->setAlpha(1);
        const double start = type == "slideleft" ? GameScreen::scrWidth : -obj->width();
        return tween::parallel(tween::fromTo(obj, xProp<Obj>(), start, obj->x(), seconds, tween::Ease::ElasticOut),
                               tween::wait(seconds));
    }
    // Reached for every other type name, including an empty or unknown one.
    return tween::parallel(tween::fromTo(obj, alphaProp<Obj>(), 0, alpha, seconds, tween::Ease::QuadIn),
                           tween::wait(seconds));
}

}  // namespace

template <class Obj>
void GameScreen::resetCaptionPos(Obj& obj, int hAlign, int vAlign, int margin) {
    // Measured from the object as it is now, so its text or texture must be final.
    const double w = obj.width(), h = obj.height();
    switch (hAlign) {
        case CAPTION_HALIGN_LEFT: obj.setX(margin); break;
        // With scrWidth 640, a width of 200 and a margin of 10, left gives x 10, centre 220 and
        // right 430.
        case CAPTION_HALIGN_CENTER: obj.setX((scrWidth - w) / 2); break;
        case CAPTION_HALIGN_RIGHT: obj.setX(scrWidth - margin - w); break;
        // A value that is none of the constants is taken as the x itself, and the margin is
        // ignored; vAlign works the same way for y.
        default: obj.setX(hAlign);
    }
    switch (vAlign) {
        case CAPTION_VALIGN_TOP: obj.setY(margin); break;
        case CAPTION_VALIGN_MIDDLE: obj.setY((scrHeight - h) / 2); break;
        case CAPTION_VALIGN_BOTTOM: obj.setY(scrHeight - margin - h); break;
        default: obj.setY(vAlign);
    }
}

// Only stores the format. A shown caption keeps its look until the next setCaption, though
// scrSizeChanged already places it by the new alignment and margin.
void GameScreen::captionFormat(double size, std::uint32_t color, int hAlign, int vAlign, int margin, double alpha,
                               double glow, std::uint32_t glowColor, const std::string& tweenType, double fadeTime) {
    captionSize = size;
    captionColor = color;
    captionHAlign = hAlign;
    captionVAlign = vAlign;
    captionMargin = margin;
    captionAlpha = alpha;
    captionGlow = glow;
    captionGlowColor = glowColor;
    captionTweenType = tweenType;
    captionFadeTime = fadeTime;
}

std::shared_ptr<scene::Texture> GameScreen::gameOverTexture() {
    // The file is read and decoded once; later calls share the texture until releaseAll.
    auto it = _captionCache.find(GAME_OVER_CAPTION);
    if (it != _captionCache.end()) return it->second;
    platform::core::Image picture;
    const auto file = platform::system::Paths::dataDir() / GAME_OVER_PICTURE;
    const auto bytes = platform::system::Files::readBytes(file);
    // Both failures throw before anything is cached, so the next call tries the file again.
    if (!bytes) throw std::runtime_error(file.string() + ": cannot be read");
    if (!platform::core::readPngBytes(*bytes, picture))
        throw std::runtime_error(file.string() + ": is not a PNG picture");
    auto texture = scene::Texture::fromImage(std::move(picture));
    _captionCache.emplace(GAME_OVER_CAPTION, texture);
    return texture;
}

void GameScreen::removeCaptionImage() {
    if (!_textFieldImage) return;
    // The member is emptied first, so a nested call returns at once instead of removing the image
    // twice.
    auto image = std::move(_textFieldImage);
    _textFieldImage.reset();
    if (scrBase) scrBase->deleteStayTopControl(image);
    image->removeFromParent();
    // The flag is false for a texture that belongs to _captionCache, because gameOverTexture hands
    // it out again.
    general::CGUtil::deleteRendererObject(image, !_captionImageCached);
    _captionImageCached = false;
}

void GameScreen::setCaption(const std::string& text) {
    // Empty text takes the caption away, at once or with a fade when captionFadeTime is above 0.
    if (text.empty()) {
        if (!_textFieldImage) return;
        if (captionFadeTime <= 0) {
            removeCaptionImage();
            textField.reset();
            return;
        }
        // A running entry effect or earlier fade is stopped first; otherwise two tweens would work
        // on the same image.
        if (textFieldTween) {
            auto running = std::move(textFieldTween);
            textFieldTween.reset();
            running->stop();
        }
        // Fades from the opacity the image has at this moment. Image and field are dropped only in
        // the last step, so caption() still returns the old text during the fade.
        auto t = tween::TweenManager::main().create(tween::sequence(
            tween::parallel(
                tween::to(_textFieldImage, alphaProp<scene::DisplayObject>(), 0, captionFadeTime, tween::Ease::QuadOut),
                tween::wait(captionFadeTime)),
            tween::call([] {
                removeCaptionImage();
                textField.reset();
                textFieldTween.reset();
            })));
        // Stored before play, so that the closing step finds this tween in the member and clears
        // it.
        textFieldTween = t;
        t->play();
        return;
    }

    // The built-in picture first: a missing picture leaves the shown caption as it is.
    const bool builtIn = text == GAME_OVER_CAPTION;
    std::shared_ptr<scene::Texture> cached = builtIn ? gameOverTexture() : nullptr;

    if (!textField) {
        textField = newField(captionEmbedFonts, captionSize, captionColor);
    } else {
        // Just size and colour are replaced; the rest of the reused field's format stays. At size
        // 0 autoFit puts its own format over this one.
        canvas::TextFormat f = textField->defaultTextFormat();
        f.size = captionSize;
        f.color = captionColor;
        textField->setDefaultTextFormat(f);
    }
    // Done for the built-in picture too, so that caption() returns its text although the field is
    // not what is shown.
    dressField(*textField, text, captionSize, captionColor, captionHAlign, captionAlpha, captionGlow, captionGlowColor);

    // Made while the old image is still up, so a failure here does not take that image away.
    std::shared_ptr<scene::Texture> texture = cached ? cached : general::CGUtil::createTextureFrom(*textField);

    // Must precede the assignment of _captionImageCached below: it reads the flag for the old
    // image and then resets it.
    removeCaptionImage();
    auto image = std::make_shared<scene::Image>(texture);
    image->setTouchable(false);
    _textFieldImage = image;
    _captionImageCached = static_cast<bool>(cached);
    // Without an overlay the image is still made and held, but it has no parent.
    if (scrBase) {
        scrBase->addChild(image);
        scrBase->addStayTopControl(image);
    }
    // Comes before the entry effect, which takes the current position as the end of a slide.
    resetCaptionPos(*image, captionHAlign, captionVAlign, captionMargin);

    if (!textFieldTween && captionFadeTime > 0) {
        auto t = tween::TweenManager::main().create(
            tween::sequence(entryPart(image, captionTweenType, captionFadeTime, captionAlpha),
                            tween::call([] { textFieldTween.reset(); })));
        textFieldTween = t;
        t->play();
    } else {
        image->setAlpha(captionAlpha);
    }
}

std::string GameScreen::caption() { return textField ? textField->text() : std::string(); }

bool GameScreen::captionTweening() { return static_cast<bool>(textFieldTween); }

std::shared_ptr<scene::Image> GameScreen::textFieldImage() { return _textFieldImage; }

// Makes a separate caption that leaves the shared one alone; of the shared settings only the font
// embedding and the screen size play a part. The field is returned without a parent, so the caller
// has to add it to one.
std::shared_ptr<canvas::TextField> GameScreen::createCaption(const std::string& text, double size, std::uint32_t color,
                                                             int hAlign, int vAlign, int margin, double alpha,
                                                             double glow, std::uint32_t glowColor,
                                                             const std::string& tweenType, double fadeTime,
                                                             std::function<void()> onComplete) {
    auto field = newField(captionEmbedFonts, size, color);
    dressField(*field, text, size, color, hAlign, alpha, glow, glowColor);
    resetCaptionPos(*field, hAlign, vAlign, margin);
    if (fadeTime > 0) {
        std::vector<tween::TweenStep> parts;
        parts.push_back(entryPart(field, tweenType, fadeTime, alpha));
        // Placed after the entry part in the sequence, so it is called when the effect's time is
        // over.
        if (onComplete) parts.push_back(tween::call(std::move(onComplete)));
        tween::TweenManager::main().start(tween::sequence(std::move(parts)));
    } else {
        field->setAlpha(alpha);
    }
    return field;
}

std::shared_ptr<scene::Image> GameScreen::createCaptionImage(const std::string& text, double size, std::uint32_t color,
                                                             int hAlign, int vAlign, int margin, double alpha,
                                                             double glow, std::uint32_t glowColor,
                                                             const std::string& tweenType, double fadeTime,
                                                             std::function<void()> onComplete) {
    auto field = createCaption(text, size, color, hAlign, vAlign, margin, alpha, glow, glowColor, tweenType, fadeTime,
                               std::move(onComplete));
    auto image = general::CGUtil::createImageFrom(*field);
    image->setTouchable(false);
    image->setWidth(field->width());
    image->setHeight(field->height());
    return image;
}

// ---------------------------------------------------------------- defaults and teardown

void GameScreen::applyDefaults() {
    screenRect = general::Rect();
    scrWidth = scrHeight = 0;
    isPortrait = true;
    // NaN compares false with every number, so a test such as systemVer >= 5 fails until a real
    // version is stored.
    systemVer = std::numeric_limits<double>::quiet_NaN();
    zoomEnabled = true;
    _roomPosFixed = false;
    lang.clear();
    fontFace = "_ゴシック";
    captionEmbedFonts = false;
    _volume = saveVolume = 0.1;
    _BGMVolume = _BGMFadeVolume = 1;
    _directBGMVolume = -1;
    curBGM = 0;
    BGM_ON = SE_ON = true;
    effectLow = false;
    paiDark = true;
    nickname.clear();
    mobileid.clear();
    bestScore = 0;
    // Empties the panel factories, so FramePanels::install has to run again before the next panel
    // is created.
    factories = Factories();
    curTime = 0;
    // Called without arguments, so the defaults in its declaration are the initial caption format.
    captionFormat();
    _captionImageCached = false;
}

void GameScreen::releaseAll() {
    // Stopped before the image goes, so that no later step works on a removed caption.
    if (textFieldTween) textFieldTween->stop();
    textFieldTween.reset();
    // Needs scrBase, from whose stay-top list the image is taken, so it runs before the overlay is
    // released.
    removeCaptionImage();
    textField.reset();
    // The shown image may use one of these textures; it is gone by now.
    for (auto& [name, texture] : _captionCache) texture->dispose();
    _captionCache.clear();
    // Going through playBGM stops the sound and also takes it out of GameSoundFactory, which a
    // plain reset would not do.
    if (soundBGM) playBGM(0);
    _nativeStage.reset();
    spriteBase.reset();
    renderer = nullptr;
    rendererBase.reset();
    uiComponent.reset();
    commands.reset();
    if (scrBase) {
        scrBase->setPaused(false);
        scrBase->dispose();
    }
    scrBase.reset();
    roomViewer.reset();
    textureRegions.reset();
    mesBox.reset();
    baloon.reset();
}

void GameScreen::shutdown() {
    // Comes before applyDefaults, because removing the caption image reads _captionImageCached,
    // which the defaults clear.
    releaseAll();
    applyDefaults();
    // After the singletons: releasing them may still reach the ad band.
    general::AdManager::shutdown();
}

void GameScreen::resetForTests() { shutdown(); }

}  // namespace tambrisk::game
