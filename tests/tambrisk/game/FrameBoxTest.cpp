/*
 * Checks when a frame box redraws itself and how it treats the tween attached to it. CountingBox
 * counts the virtual resize and completion calls, and the tests compare these counts with the
 * drawn picture and the tween's state. Simulated time passes through step, so a replaced tween can
 * be shown to stay silent past its planned end.
 */
#include <gtest/gtest.h>

#include "GameScreenFixture.h"
#include "platform/canvas/Shape.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenStep.h"
#include "tambrisk/game/FrameBox.h"

using tambrisk::game::FrameBox;

namespace {

class CountingBox : public FrameBox {
public:
    int completions = 0;
    int resizes = 0;
    double lastW = -1, lastH = -1;
    void resize(double w, double h) override {
        ++resizes;
        lastW = w;
        lastH = h;
        FrameBox::resize(w, h);
    }
    [[nodiscard]] const std::shared_ptr<platform::scene::Image>& picture() const { return _image; }

protected:
    void onTweenComplete() override {
        FrameBox::onTweenComplete();
        ++completions;
    }
};

class FrameBoxTest : public GameScreenFixture {};

TEST_F(FrameBoxTest, SettersStoreTheSizeAndRedrawThroughTheSubclass) {
    auto box = std::make_shared<CountingBox>();
    box->setFrameWidth(80);
    EXPECT_EQ(box->resizes, 1);
    EXPECT_DOUBLE_EQ(box->lastH, 0);
    EXPECT_FALSE(box->picture());  // nothing drawn while the height is 0
    box->setFrameHeight(40);
    EXPECT_DOUBLE_EQ(box->lastW, 80);
    ASSERT_TRUE(box->picture());
    EXPECT_EQ(box->numChildren(), 1);
    const auto& tex = *box->picture()->texture();
    EXPECT_EQ(tex.pixelAt(40, 20), 0xFF398C63u);           // the background
    EXPECT_EQ(tex.pixelAt(6, 20) & 0xFFFFFFu, 0x286245u);  // the inner frame line

    // The picture drawn at 30 x 30 replaces the old one, so the box still has one child, while the
    // stored width stays 80.
    box->resize(30, 30);  // resize alone does not store the size
    EXPECT_DOUBLE_EQ(box->frameWidth(), 80);
    EXPECT_EQ(box->numChildren(), 1);

    box->frameColor = -1;
    box->bgColor = -1;
    // The redraw caused by this setter picks up the two colours of -1.
    box->setFrameHeight(41);
    EXPECT_EQ(box->picture()->texture()->pixelAt(40, 20), 0xFFBFCAE8u);  // the fourth ring's fill shows
    box->finalize();
    EXPECT_FALSE(box->picture());
}

TEST_F(FrameBoxTest, DrawFrameDrawsNothingForAnEmptySize) {
    FrameBox box;
    platform::canvas::Shape shape;
    box.drawFrame(shape.graphics(), 50, 50);
    EXPECT_FALSE(shape.graphics().empty());
    // A negative height still clears what the call before it drew.
    box.drawFrame(shape.graphics(), 50, -1);
    EXPECT_TRUE(shape.graphics().empty());
}

TEST_F(FrameBoxTest, AReplacedTweenEndsWithoutCompletion) {
    static const platform::tween::Property<FrameBox> A(&FrameBox::alpha, &FrameBox::setAlpha);
    auto box = std::make_shared<CountingBox>();
    box->setTween(tweens.create(platform::tween::to(box, A, 0, 1)));
    const auto first = box->tween();
    EXPECT_TRUE(box->tweening());
    step(0.2);
    box->setTween(tweens.create(platform::tween::to(box, A, 1, 0.5)));
    EXPECT_FALSE(first->playing());
    // Together with the 0.2 s before, this passes the first tween's 1 s, so a count of 1 shows
    // that only the second tween reported its end.
    step(1.2);
    EXPECT_EQ(box->completions, 1);
    EXPECT_FALSE(box->tweening());
    EXPECT_FALSE(box->tween());
    EXPECT_DOUBLE_EQ(box->alpha(), 1);

    box->setTween(tweens.create(platform::tween::wait(1)));
    // Setting null stops the tween as a replacement does, without a completion, even once its 1 s
    // has passed.
    box->setTween(nullptr);
    step(1.2);
    EXPECT_EQ(box->completions, 1);
    box->finalize();
}

}  // namespace
