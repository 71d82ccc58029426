/*
 * Creates and lists animations, and builds layered backgrounds from an XML description. createBG()
 * registers a base container in three parallel lists (base, layers, pictures still loading) and
 * build() adds the fills at once and starts loading the pictures. Each picture places itself on
 * the base when its last frame has loaded and then calls countDown(). The last one sorts the
 * layers by priority and takes the base off the lists, which is how isBGLoading() sees that the
 * background is done.
 */
#include "tambrisk/FlipAnimeFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/canvas/Matrix.h"
#include "platform/canvas/Shape.h"
#include "platform/codec/Numbers.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "tambrisk/general/CGUtil.h"

namespace tambrisk {

namespace scene = platform::scene;
namespace codec = platform::codec;
using codec::XmlElement;

// Turns a background's name into its XML text. It can be replaced from outside, and createBG()
// treats an empty result as a failure to load.
std::function<std::string(const std::string&)> FlipAnimeFactory::descriptionSource = [](const std::string&) {
    return std::string();
};

namespace {

double number(const XmlElement& e, const char* name, double fallback) {
    const auto text = e.attribute(name);
    return text ? codec::parseWholeNumber(*text) : fallback;
}

int integer(const XmlElement& e, const char* name, int fallback) {
    const auto text = e.attribute(name);
    return text ? codec::toInt32(codec::parseWholeNumber(*text)) : fallback;
}

std::uint32_t color(const XmlElement& e, const char* name) {
    const auto text = e.attribute(name);
    // Keeps the low 24 bits, so 0xFF336699 becomes 0x336699; the opacity comes from the alpha
    // attributes instead. A missing attribute gives 0, black.
    return text ? codec::toUint32(codec::parseWholeNumber(*text)) & 0xFFFFFFu : 0;
}

}  // namespace

std::shared_ptr<FlipAnime> FlipAnimeFactory::getItem(int index) {
    if (index < 0 || index >= length()) return nullptr;
    return _animes[static_cast<std::size_t>(index)];
}

std::shared_ptr<FlipAnime> FlipAnimeFactory::enlist(const std::string& path) {
    auto anime = std::make_shared<FlipAnime>();
    anime->setTouchable(false);
    anime->repeated = true;
    // The two lists run in parallel: find() uses an index from one in the other, so entries must
    // be added and removed in both together.
    _animes.push_back(anime);
    _filenames.push_back(path);
    return anime;
}

std::shared_ptr<FlipAnime> FlipAnimeFactory::addStatic(const std::string& path) {
    _url = path;
    auto anime = enlist(path);
    auto frame = anime->add();
    frame->loadFromFile(path);
    frame->delay = 1000;
    return anime;
}

std::shared_ptr<FlipAnime> FlipAnimeFactory::addAnimation(const XmlElement& element) {
    auto anime = enlist({});
    for (const auto& f : element.children("frame")) {
        const auto source = f.attribute("source");
        // A frame element without a source is left out altogether, its delay included.
        if (!source) continue;
        auto frame = anime->add();
        frame->loadFromFile(*source);
        frame->x = integer(f, "x", frame->x);
        frame->y = integer(f, "y", frame->y);
        // A missing attribute keeps the value the new frame already has.
        frame->delay = integer(f, "delay", frame->delay);
    }
    return anime;
}

std::shared_ptr<FlipAnime> FlipAnimeFactory::addAnimationFromFile(const std::vector<std::string>& paths,
                                                                  const std::vector<platform::canvas::Point>* offsets,
                                                                  const std::vector<int>* delays) {
    auto anime = enlist({});
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto frame = anime->add();
        frame->loadFromFile(paths[i]);
        // Both lists may be shorter than the paths: with three paths and two delays, the third
        // frame keeps its own default delay.
        if (offsets && i < offsets->size()) {
            frame->x = codec::toInt32((*offsets)[i].x);
            frame->y = codec::toInt32((*offsets)[i].y);
        }
        if (delays && i < delays->size()) frame->delay = (*delays)[i];
    }
    return anime;
}

void FlipAnimeFactory::remove(const std::shared_ptr<FlipAnime>& anime) {
    if (!anime) return;
    // Cleared first, so that neither finalizing nor a load that ends later can call back into a
    // layout for a removed animation.
    anime->onFileLoaded = nullptr;
    anime->finalize();
    const auto it = std::find(_animes.begin(), _animes.end(), anime);
    if (it == _animes.end()) return;
    const auto i = it - _animes.begin();
    _animes.erase(it);
    _filenames.erase(_filenames.begin() + i);
}

// Without finalize the animations are only dropped from the list and live on wherever else they
// are held. Pictures of a background still loading find their base no longer registered, so
// addLayer() and countDown() do nothing for them.
void FlipAnimeFactory::clear(bool finalize) {
    const auto animes = std::move(_animes);
    _animes.clear();
    _filenames.clear();
    if (finalize)
        for (const auto& anime : animes) anime->finalize();
    _bgSprites.clear();
    _bgPriorities.clear();
    _bgLoadCounts.clear();
}

bool FlipAnimeFactory::loading() {
    return std::any_of(_animes.begin(), _animes.end(), [](const auto& a) { return a->loading(); });
}

// When a path was added more than once, the earliest entry wins.
std::shared_ptr<FlipAnime> FlipAnimeFactory::find(const std::string& path) {
    for (std::size_t i = 0; i < _animes.size(); ++i)
        if (_filenames[i] == path) return _animes[i];
    return nullptr;
}

int FlipAnimeFactory::indexOfBase(const scene::DisplayObjectContainer* base) {
    for (std::size_t i = 0; i < _bgSprites.size(); ++i)
        if (_bgSprites[i].get() == base) return static_cast<int>(i);
    return -1;
}

// The three lists share one index and must shrink together. The index has to be valid, as it is
// not checked here.
void FlipAnimeFactory::unregister(int index) {
    _bgSprites.erase(_bgSprites.begin() + index);
    _bgPriorities.erase(_bgPriorities.begin() + index);
    _bgLoadCounts.erase(_bgLoadCounts.begin() + index);
}

bool FlipAnimeFactory::isBGLoading(const std::shared_ptr<scene::DisplayObjectContainer>& base) {
    // A base stays registered exactly as long as its background is unfinished, so being in the
    // list is the answer.
    return indexOfBase(base.get()) >= 0;
}

void FlipAnimeFactory::createBG(const std::shared_ptr<scene::DisplayObjectContainer>& base, const std::string& name) {
    if (!base) return;
    // Registered before anything is built, because addLayer() and the load counts look the base up
    // in these lists.
    _bgSprites.push_back(base);
    _bgPriorities.emplace_back();
    _bgLoadCounts.push_back(0);
    const std::string text = descriptionSource ? descriptionSource(name) : std::string();
    if (text.empty()) {
        // A base left registered would keep every wait for the backgrounds from ending.
        if (const int i = indexOfBase(base.get()); i >= 0) unregister(i);
        throw std::runtime_error("cannot load " + name);
    }
    build(base, text);
}

void FlipAnimeFactory::addLayer(const scene::DisplayObjectContainer* base, Layer layer) {
    if (const int i = indexOfBase(base); i >= 0) _bgPriorities[static_cast<std::size_t>(i)].push_back(std::move(layer));
}

void FlipAnimeFactory::build(const std::shared_ptr<scene::DisplayObjectContainer>& base, const std::string& text) {
    // A setting of the parser as a whole, not of this one document: it stays on for later parses.
    codec::Xml::setKeepWhiteSpace(true);
    XmlElement root;
    try {
        root = codec::Xml::parse(text).root();
    } catch (...) {
        // As in createBG(), a failed background must not stay registered as loading; the error
        // still reaches the caller.
        if (const int i = indexOfBase(base.get()); i >= 0) unregister(i);
        throw;
    }
    for (const auto& fill : root.children("fill")) addFill(base, fill);
    const auto images = root.children("image");
    const auto tiles = root.children("tile");
    for (const auto& image : images) addPictureLayer(base, image, false);
    for (const auto& tile : tiles) addPictureLayer(base, tile, true);
    // With no picture to wait for, nothing else would finish the background. The count goes from 0
    // to -1, which is not above 0, so the layers are sorted and the base is released right away.
    if (images.empty() && tiles.empty()) countDown(base);
}

void FlipAnimeFactory::addFill(const std::shared_ptr<scene::DisplayObjectContainer>& base, const XmlElement& fill) {
    const double w = number(fill, "width", 0), h = number(fill, "height", 0);
    // Nothing to draw without an area.
    if (!(w >= 1) || !(h >= 1)) return;
    // A single color or alpha takes precedence over the numbered pair and gives both ends of the
    // gradient the same value, which makes an even fill.
    const std::uint32_t c1 = fill.hasAttribute("color") ? color(fill, "color") : color(fill, "color1");
    const std::uint32_t c2 = fill.hasAttribute("color") ? color(fill, "color") : color(fill, "color2");
    const double a1 = fill.hasAttribute("alpha") ? number(fill, "alpha", 1) : number(fill, "alpha1", 1);
    const double a2 = fill.hasAttribute("alpha") ? number(fill, "alpha", 1) : number(fill, "alpha2", 1);
    platform::canvas::Shape shape;
    auto& g = shape.graphics();
    platform::canvas::Matrix box;
    // A quarter turn makes the gradient run from top to bottom; without it, it runs from left to
    // right.
    box.createGradientBox(w, h, fill.attribute("dir") == "vert" ? std::numbers::pi / 2 : 0, 0, 0);
    g.beginGradientFill(platform::canvas::GradientType::LINEAR, {c1, c2}, {a1, a2}, {0, 255}, box);
    if (fill.hasAttribute("ellipse"))
        g.drawRoundRect(0, 0, w, h, number(fill, "ellipse", 0));
    else
        g.drawRect(0, 0, w, h);
    g.endFill();
    // Drawn from its own origin and placed, so that it covers exactly its rectangle of the base.
    auto image = general::CGUtil::createImageFrom(shape);
    image->setX(number(fill, "x", 0));
    image->setY(number(fill, "y", 0));
    base->addChild(image);
    // Fills are ready at once, so they join the layers for sorting but are not added to the load
    // count.
    addLayer(base.get(), {image, integer(fill, "priority", 0)});
}

void FlipAnimeFactory::addPictureLayer(const std::shared_ptr<scene::DisplayObjectContainer>& base,
                                       const XmlElement& element, bool tile) {
    const auto source = element.attribute("source");
    // A tile or an image with a source has one picture; an image without a source takes its
    // pictures from its frame elements.
    auto anime = tile || source ? addStatic(source.value_or("")) : addAnimation(element);
    Placement p;
    p.x = number(element, "x", 0);
    p.y = number(element, "y", 0);
    if (tile) {
        p.width = number(element, "width", 1);
        p.height = number(element, "height", 1);
    }
    p.alpha = number(element, "alpha", 1);
    p.priority = integer(element, "priority", 0);
    if (!tile) {
        const double scale = number(element, "scale", 1);
        // A scale of zero or less falls back to 1.
        p.scale = scale > 0 ? scale : 1;
    }
    anime->data = p;
    // The callback is stored in the animation itself, so a strong pointer to it would form a cycle
    // and keep it alive for good. The weak pointer to the base lets a background be dropped while
    // its pictures are still loading.
    std::weak_ptr<scene::DisplayObjectContainer> weakBase = base;
    std::weak_ptr<FlipAnime> weakAnime = anime;
    anime->onFileLoaded = [weakBase, weakAnime, tile](FlipAnime&, FlipAnimeFrame&) {
        auto a = weakAnime.lock();
        auto b = weakBase.lock();
        if (!a || a->loading()) return;
        // Counted once, when the last frame has its picture.
        a->onFileLoaded = nullptr;
        if (!b) return;
        // A single picture needs no playback, so plain images made from its bitmap go on the base
        // and the animation stays off it.
        if (tile || a->length() == 1)
            layOutTiles(b, *a);
        else
            layOutLive(b, a);
        countDown(b);
    };
    // One count for each picture element, however many frames it has, matched by the single
    // countDown() in its callback.
    if (const int i = indexOfBase(base.get()); i >= 0) ++_bgLoadCounts[static_cast<std::size_t>(i)];
}

void FlipAnimeFactory::layOutTiles(const std::shared_ptr<scene::DisplayObjectContainer>& base, FlipAnime& anime) {
    const auto* placement = std::any_cast<Placement>(&anime.data);
    auto frame = anime.getFrame(0);
    if (!placement || !frame || !frame->bitmapData) return;
    const Placement& p = *placement;
    const auto& picture = frame->bitmapData;
    const double pw = picture->width(), ph = picture->height();
    // Tiles are laid until the area is covered and are not cut at its edge: a 40 wide picture over
    // a width of 100 from x 0 goes to 0, 40 and 80, and the last one reaches 120.
    for (double top = p.y; top < p.y + p.height; top += ph) {
        for (double left = p.x; left < p.x + p.width; left += pw) {
            auto image = std::make_shared<scene::Image>(scene::Texture::fromImage(picture->image()));
            image->setX(left);
            image->setY(top);
            image->setScale(p.scale);
            image->setAlpha(p.alpha);
            base->addChild(image);
            addLayer(base.get(), {image, p.priority});
            // A picture without width or height would never move the loops forward, so they end
            // after one image.
            if (!(pw > 0) || !(ph > 0)) return;
        }
    }
}

void FlipAnimeFactory::layOutLive(const std::shared_ptr<scene::DisplayObjectContainer>& base,
                                  const std::shared_ptr<FlipAnime>& anime) {
    const auto* placement = std::any_cast<Placement>(&anime->data);
    // An animation without placement data is laid out with the default values.
    const Placement p = placement ? *placement : Placement{};
    anime->setX(p.x);
    anime->setY(p.y);
    anime->setScale(p.scale);
    anime->setAlpha(p.alpha);
    // Here the animation itself becomes the layer, so it goes on stepping its frames on the base.
    base->addChild(anime);
    anime->play();
    addLayer(base.get(), {anime, p.priority});
}

void FlipAnimeFactory::countDown(const std::shared_ptr<scene::DisplayObjectContainer>& base) {
    const int i = indexOfBase(base.get());
    if (i < 0) return;
    const auto at = static_cast<std::size_t>(i);
    // With three pictures the count falls to 2, 1 and 0, and only the last goes on to the sorting.
    // Pictures finish in any order, so their order on the base is not settled before that.
    if (--_bgLoadCounts[at] > 0) return;
    auto layers = _bgPriorities[at];
    // The sort is stable, so layers of equal priority keep the order they were added in:
    // priorities 5, 0, 5 end up as 0, first 5, second 5.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.second < b.second; });
    int index = 0;
    for (const auto& [object, priority] : layers) {
        // A layer taken off the base in the meantime is passed over without using up an index. The
        // others fill the positions from 0 upward, the lowest priority at the back, and children
        // that are not layers end up in front of them.
        if (object->parentPtr() != base.get()) continue;
        base->setChildIndex(object, index++);
    }
    unregister(i);
}

}  // namespace tambrisk
