/*
 * Drives a slider through simulated stage touches and direct value changes, then checks its value,
 * events, child layout and drawn pixels. A touch x becomes a position along the thumb's travel,
 * the position is scaled into min..max, and the thumb and bars are laid out from it. Touches also
 * send a SLIDER event with the value, while setValue moves the thumb silently. At the fixture's
 * width of 100 the thumb is 8 wide, starts at x 2 and travels 88.
 */
#include "tambrisk/game/TambriskSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/Stage.h"
#include "tambrisk/game/TambriskEvent.h"

using tambrisk::game::TambriskEvent;
using tambrisk::game::TambriskSlider;
namespace scene = platform::scene;

namespace {

// The system bar's slider: 100 x 20 at (10, 30) on a stage.
struct TambriskSliderTest : testing::Test {
    std::shared_ptr<scene::Stage> stage = std::make_shared<scene::Stage>(320, 430);
    std::shared_ptr<TambriskSlider> slider = std::make_shared<TambriskSlider>();
    std::vector<double> sent;

    void SetUp() override {
        slider->setX(10);
        slider->setY(30);
        stage->addChild(slider);
        slider->resize(100, 20);
        slider->addEventListener(TambriskEvent::SLIDER, [this](platform::core::Event& e) {
            auto& event = dynamic_cast<TambriskEvent&>(e);
            EXPECT_EQ(event.objectAs<std::shared_ptr<TambriskSlider>>(), slider);
            sent.push_back(event.nValue);
        });
    }
    void TearDown() override { slider->dispose(); }
    // x in the slider's own units.
    void began(double x) { stage->touchBegan(0, 10 + x, 40); }
    // y 40 is 30 + 10, the middle of the 20 high slider, so the touch meets whichever bar or thumb
    // lies at x.
    void moved(double x) { stage->touchMoved(0, 10 + x, 40); }
    void ended(double x) { stage->touchEnded(0, 10 + x, 40); }
};

}  // namespace

TEST_F(TambriskSliderTest, TouchPointGivesTheValueWithinTheEnds) {
    slider->min = 0;
    slider->max = 10;
    // The touch marks the thumb's centre, so the value is (x - 6) / 88 of the range, held within
    // 0..1. Touch 28 gives 22 / 88 = 0.25, hence 2.5 of 10; 1 and 99 lie beyond the centre's reach
    // of 6..94 and give the ends.
    const struct { double x, value; } cases[] = {{1, 0}, {6, 0}, {50, 5}, {94, 10}, {99, 10}, {28, 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        sent.clear();
        began(c.x);
        ended(c.x);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_DOUBLE_EQ(sent[0], c.value);
        EXPECT_DOUBLE_EQ(slider->value(), c.value);
    }
}

TEST_F(TambriskSliderTest, OnlyBeginningAndMovingATouchSendEvents) {
    slider->setValue(0.5);
    EXPECT_TRUE(sent.empty());
    began(50);
    EXPECT_TRUE(slider->pressed());
    EXPECT_EQ(slider->leftBar()->color(), 0xFF0000u);
    // (72 - 6) / 88 = 0.75. min and max keep their defaults here, 0 and 1, so values and positions
    // coincide.
    moved(72);
    moved(300);                    // dragged beyond the end
    stage->touchBegan(1, 30, 40);  // a second touch while pressed is ignored
    ended(300);
    EXPECT_FALSE(slider->pressed());
    EXPECT_EQ(slider->leftBar()->color(), 0x7F0000u);
    // Three events: the beginning and the two moves. Neither setValue, nor the second touch, nor
    // the end added one.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_DOUBLE_EQ(sent[0], 0.5);
    EXPECT_DOUBLE_EQ(sent[1], 0.75);
    EXPECT_DOUBLE_EQ(sent[2], 1);
    stage->touchEnded(1, 30, 40);

    // Listeners removed by their token hear nothing more.
    sent.clear();
    int other = 0;
    auto token = slider->addEventListener(TambriskEvent::SLIDER, [&](platform::core::Event&) { ++other; });
    EXPECT_TRUE(slider->removeEventListener(TambriskEvent::SLIDER, token));
    began(10);
    ended(10);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(TambriskSliderTest, ATouchThatBeganOverABarStillEnds) {
    // The touch moves the thumb and so replaces the very child under the finger. The end must
    // still reach the slider, or pressed would stay true.
    slider->setValue(0);
    began(80);  // over the right bar, which the step itself replaces
    ended(80);
    EXPECT_FALSE(slider->pressed());
    began(20);  // over the left bar
    moved(30);
    ended(30);
    EXPECT_FALSE(slider->pressed());
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(TambriskSliderTest, ThumbAndBarsFollowThePosition) {
    struct Case {
        double position;
        double thumbX;
        bool left, right;
    };
    // Thumb x is 2 + 88 * position: 4 / 88 gives 6 and 84 / 88 gives 86. The left bar runs from 6
    // to the thumb, the right bar from 7 past the thumb's left edge to 95, so at 86 it is 95 - 93
    // = 2 wide.
    const Case cases[] = {
        {0, 2, false, true},          {4.0 / 88, 6, false, true},  // the thumb at 6: no left bar yet
        {5.0 / 88, 7, true, true},    {84.0 / 88, 86, true, true},
        {85.0 / 88, 87, true, false},                            // the thumb reaches 87: no right bar
        {1, 90, true, false},         {-0.5, -42, false, true},  // not clamped: beyond the track's start
        {1.5, 134, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        slider->setValue(c.position);
        EXPECT_NEAR(slider->thumb()->x(), c.thumbX, 1e-9);
        EXPECT_DOUBLE_EQ(slider->thumb()->y(), 2);
        EXPECT_EQ(slider->getChildIndex(slider->thumb().get()), slider->numChildren() - 1);
        ASSERT_EQ(static_cast<bool>(slider->leftBar()), c.left);
        ASSERT_EQ(static_cast<bool>(slider->rightBar()), c.right);
        if (c.left) {
            EXPECT_DOUBLE_EQ(slider->leftBar()->x(), 6);
            EXPECT_NEAR(slider->leftBar()->width(), c.thumbX - 6, 1e-9);
            EXPECT_DOUBLE_EQ(slider->leftBar()->y(), 7);
            EXPECT_DOUBLE_EQ(slider->leftBar()->height(), 6);
        }
        if (c.right) {
            EXPECT_NEAR(slider->rightBar()->x(), c.thumbX + 7, 1e-9);
            EXPECT_NEAR(slider->rightBar()->width(), 95 - (c.thumbX + 7), 1e-9);
            EXPECT_EQ(slider->rightBar()->color(), 0xC0C0C0u);
        }
    }
    // A new size keeps the position.
    slider->setValue(0.5);
    slider->resize(200, 30);
    EXPECT_DOUBLE_EQ(slider->position(), 0.5);
    // The travel follows the width: 200 less 2 at either side and the thumb's 8 is 188. The
    // thumb's height of 26 is 30 less 2 above and below.
    EXPECT_DOUBLE_EQ(slider->thumb()->x(), 2 + 188 * 0.5);
    EXPECT_DOUBLE_EQ(slider->background()->width(), 200);
    EXPECT_DOUBLE_EQ(slider->thumb()->height(), 26);
}

TEST_F(TambriskSliderTest, IntValueRoundsHalfUp) {
    slider->min = 0;
    slider->max = 10;
    for (auto [position, expected] : {std::pair{0.24, 2}, {0.25, 3}, {0.0, 0}, {1.0, 10}}) {
        slider->setValue(position * 10);
        EXPECT_EQ(slider->intValue(), expected) << position;
    }
    slider->min = -5;
    slider->max = 5;
    // -5 + 2.6 is -2.4, and the nearest whole number is -2; rounding down would give -3.
    slider->setValue(-5 + 0.26 * 10);
    EXPECT_EQ(slider->intValue(), -2);

    // An empty range divides by nothing: the thumb stands at the left end on the one value.
    slider->min = slider->max = 3;
    for (double v : {3.0, 7.0, -1.0}) {
        slider->setValue(v);
        EXPECT_TRUE(std::isfinite(slider->value())) << v;
        EXPECT_EQ(slider->value(), 3) << v;
        EXPECT_EQ(slider->intValue(), 3) << v;
    }
}

TEST_F(TambriskSliderTest, PicturesAreDrawnRaisedOnTheGradient) {
    const auto& bg = slider->background()->texture()->image();
    ASSERT_EQ(bg.width, 100);
    ASSERT_EQ(bg.height, 20);
    EXPECT_GE(bg.at(50, 2) & 0xFF, 0xF0u);           // near white at the top
    EXPECT_EQ(bg.at(50, 15) & 0xFFFFFF, 0xD5D5D5u);  // flat below half the height
    EXPECT_NE(bg.at(0, 10) & 0xFFFFFF, 0xD5D5D5u);   // the outline

    const auto& thumb = slider->thumb()->texture()->image();
    ASSERT_EQ(thumb.width, 8);
    ASSERT_EQ(thumb.height, 16);
    // The left and top edges are light and the right and bottom ones dark, which makes the thumb
    // look raised; the face between is plain grey.
    EXPECT_EQ(thumb.at(0, 8), 0xFFF0F0F0u);
    EXPECT_EQ(thumb.at(4, 0), 0xFFF0F0F0u);
    EXPECT_EQ(thumb.at(7, 8), 0xFF404040u);
    EXPECT_EQ(thumb.at(4, 15), 0xFF404040u);
    EXPECT_EQ(thumb.at(4, 8), 0xFFC0C0C0u);

    // dispose releases both textures.
    auto bgTexture = slider->background()->texture();
    auto thumbTexture = slider->thumb()->texture();
    slider->dispose();
    EXPECT_TRUE(bgTexture->disposed());
    EXPECT_TRUE(thumbTexture->disposed());
    EXPECT_FALSE(slider->background());
    EXPECT_FALSE(slider->thumb());
}
