#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/DisplayObjectContainer.h"
#include "tambrisk/game/particle/ParticleImage.h"

namespace tambrisk::game::particle {

// The base of the time-stepped effect emitters. An emitter puts images into the container it was
// given, makes them during its generation window after play, steps them with the milliseconds
// its owner passes once per frame, drops the ones that have ended, and raises finished once the
// window is over and nothing of it is left. Owners pool idle emitters by cacheName.
class Particle : public std::enable_shared_from_this<Particle> {
public:
    explicit Particle(std::shared_ptr<platform::scene::DisplayObjectContainer> container);
    virtual ~Particle() = default;
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    virtual void finalize();
    // Does not reset the clock or finished: a pooled emitter is rewound first.
    virtual void play();
    virtual void pause();
    // Ends the current run: every image leaves (newest first), the clock and both flags clear.
    virtual void rewind();
    virtual void update(int dt);

    [[nodiscard]] const std::shared_ptr<platform::scene::DisplayObjectContainer>& container() const {
        return _container;
    }
    [[nodiscard]] int elapsed() const { return elapsedTime; }
    [[nodiscard]] std::size_t imageCount() const { return images.size(); }

    bool playing = false;
    bool finished = false;
    int generateTime = 1500;
    std::any data;
    std::string cacheName;
    std::function<void(Particle&)> onBeforeGenerate;

protected:
    virtual void generateImage() {}
    [[nodiscard]] virtual bool checkFinished();
    virtual void removeImage(const std::shared_ptr<ParticleImage>&) {}
    // Takes every live image out of its parent, finalizes it and empties the list.
    void finalizeImages();
    // The time between two images at a rate per second per 100 x 100 units of area; infinite
    // without a rate or an area.
    [[nodiscard]] static double rateInterval(double perSecond, double rangeX, double rangeY);

    int elapsedTime = 0;
    int curTime = 0;
    std::vector<std::shared_ptr<ParticleImage>> images;

private:
    std::shared_ptr<platform::scene::DisplayObjectContainer> _container;
};

}  // namespace tambrisk::game::particle
