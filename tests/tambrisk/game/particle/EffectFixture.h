#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/system/Paths.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/tween/TweenManager.h"
#include "tambrisk/game/particle/Particle.h"
#include "tambrisk/game/particle/ParticleLightImage.h"

// A room on a stage, the shipped pictures, a seeded random source and program-like frames.
struct EffectFixture : testing::Test {
    platform::core::ScopedManualClock clock{1000};
    std::shared_ptr<platform::scene::Stage> stage = std::make_shared<platform::scene::Stage>(320, 430);
    std::shared_ptr<platform::scene::Sprite> room = std::make_shared<platform::scene::Sprite>();

    void SetUp() override {
        stage->addChild(room);
        platform::core::Random::seed(11);
        platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
        resetSparkleAtlas();
    }
    void TearDown() override {
        platform::tween::TweenManager::main().killAll();
        resetSparkleAtlas();
        platform::system::Paths::setDataDir({});
        platform::core::Random::unseed();
    }
    // No atlas and nothing recorded or resolved.
    static void resetSparkleAtlas() {
        using tambrisk::game::particle::ParticleLightImage;
        ParticleLightImage::prepareTextureRegion(nullptr);
        ParticleLightImage::setTextureRegion(nullptr);
    }
    // One frame of the program: the clock, the tweens, then the emitter.
    void frame(tambrisk::game::particle::Particle& emitter, int ms) {
        clock->advance(ms);
        platform::tween::TweenManager::main().advance(ms / 1000.0);
        emitter.update(ms);
    }
    void tweens(double seconds) {
        clock->advance(seconds * 1000);
        platform::tween::TweenManager::main().advance(seconds);
    }
};
