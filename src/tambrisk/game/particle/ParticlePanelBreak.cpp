/*
 * Makes one set of flying pieces per play and counts as finished once each has left the list.
 * generateImage builds a piece for each texture and rectangle pair and sends it off; when its
 * flight ends, the piece calls back removeItem. rewind, finalize and the destructor share
 * dropPieces for pieces still listed.
 */
#include "tambrisk/game/particle/ParticlePanelBreak.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "tambrisk/game/particle/ParticlePanelBreakImage.h"

namespace tambrisk::game::particle {

ParticlePanelBreak::ParticlePanelBreak(std::shared_ptr<platform::scene::DisplayObjectContainer> container)
    : Particle(std::move(container)) {}

ParticlePanelBreak::~ParticlePanelBreak() { dropPieces(); }

void ParticlePanelBreak::finalize() {
    dropPieces();
    // A finalized emitter makes no new pieces on a later step.
    playing = false;
    Particle::finalize();
}

void ParticlePanelBreak::play() {
    Particle::play();
    _generated = false;
}

void ParticlePanelBreak::dropPieces() {
    // The list is emptied before the pieces are touched, so a removeItem call made meanwhile finds
    // nothing to erase.
    auto pieces = std::move(_pieces);
    _pieces.clear();
    for (auto& piece : pieces) {
        piece->removeFromParent();
        piece->finalize();
    }
}

void ParticlePanelBreak::rewind() {
    Particle::rewind();
    dropPieces();
    _generated = false;
}

void ParticlePanelBreak::generateImage() {
    if (_generated) return;
    // Lists of different lengths pair up as far as both go.
    const std::size_t n = std::min(breakImages.size(), breakImageRects.size());
    if (_pieces.empty()) {
        auto me = std::static_pointer_cast<ParticlePanelBreak>(weak_from_this().lock());
        for (std::size_t i = 0; i < n; ++i) {
            const auto& r = breakImageRects[i];
            auto piece = std::make_shared<ParticlePanelBreakImage>(me);
            // The image is shifted back by the rectangle's centre, so the piece turns about that
            // centre. With r.x 40 and width 20 the image sits at -50 and the piece at x + 50,
            // which puts the picture's left edge at x.
            piece->initialize(breakImages[i], {-(r.x + r.width / 2), -(r.y + r.height / 2)});
            _pieces.push_back(std::move(piece));
        }
    }
    const auto pieces = _pieces;
    for (std::size_t i = 0; i < pieces.size() && i < n; ++i) {
        const auto& r = breakImageRects[i];
        const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        const double pictureWidth = breakImages[i] ? breakImages[i]->width() : 0;
        const double d = platform::core::Random::next() * (cx < pictureWidth / 2 ? -80 : 80);
        auto& piece = pieces[i];
        piece->setX(x + cx);
        piece->setY(y + cy);
        if (!piece->parent() && container()) container()->addChild(piece);
        piece->play(d, alpha);
    }
    _generated = true;
}

// An empty list alone proves nothing, since it is also empty before the first generateImage.
bool ParticlePanelBreak::checkFinished() { return _generated && _pieces.empty(); }

void ParticlePanelBreak::removeItem(const std::shared_ptr<ParticlePanelBreakImage>& piece) {
    std::erase(_pieces, piece);
    if (container()) container()->removeChild(piece);
}

}  // namespace tambrisk::game::particle
