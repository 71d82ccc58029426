/*
 * Pins down how the game screen builds, places, animates and removes its one caption.
 * captionFormat writes static fields, and setCaption reads them to make a text image or, for the
 * exact text GAME OVER, a cached picture. With a fade time above 0 an entry or exit tween follows,
 * which the tests move on with step. Expected positions are worked out from a view of 320 x 430.
 * The createCaption calls use the same placement but leave the result to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreenFixture.h"
#include "platform/canvas/GlowFilter.h"
#include "platform/canvas/TextField.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "platform/tween/Tween.h"
#include "tambrisk/game/GameScreen.h"
#include "tambrisk/game/ScrBase.h"

using namespace tambrisk::game;
namespace scene = platform::scene;

namespace {

class CaptionTest : public GameScreenFixture {
protected:
    static std::shared_ptr<scene::Image> shown() { return GameScreen::textFieldImage(); }
    // Gives -1 when the format carries no size, a value that no real font size can match.
    static double fieldSize() { return GameScreen::textField->defaultTextFormat().size.value_or(-1); }
};

TEST_F(CaptionTest, EmptyCaptionWithoutOneChangesNothing) {
    const int before = layer().numChildren();
    // Clearing with nothing shown must neither start a fade-out nor create a text field.
    GameScreen::setCaption("");
    EXPECT_EQ(layer().numChildren(), before);
    EXPECT_FALSE(GameScreen::captionTweening());
    EXPECT_EQ(GameScreen::caption(), "");
    EXPECT_FALSE(GameScreen::textField);
}

TEST_F(CaptionTest, ShownAboveTheBlackCentredAndUntouchable) {
    GameScreen::captionFormat(20, 0xFFFFFF, -2, -2, 10, 0.8, 0, 0, "", 0);
    // The text is read as HTML, so caption() gives back the plain text without the tags.
    GameScreen::setCaption("STAGE <b>1</b>");
    auto image = shown();
    ASSERT_TRUE(image);
    EXPECT_EQ(GameScreen::caption(), "STAGE 1");
    EXPECT_FALSE(image->touchable());
    EXPECT_DOUBLE_EQ(image->alpha(), 0.8);
    EXPECT_FALSE(GameScreen::captionTweening());
    // The caption is the last child and the layer's sprite comes right below it, so a blackout
    // does not cover the caption.
    EXPECT_EQ(layer().getChildIndex(image.get()), layer().numChildren() - 1);
    EXPECT_EQ(layer().getChildIndex(layer().sprite.get()), layer().numChildren() - 2);
    EXPECT_NEAR(image->x(), (320 - image->width()) / 2, 1e-9);
    EXPECT_NEAR(image->y(), (430 - image->height()) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(image->width(), GameScreen::textField->width());
    EXPECT_GT(image->texture()->image().width, 0);
}

// Negative values are alignment codes: -1 is the left or top edge plus the margin, -2 the centre,
// -3 the right or bottom edge less the margin and the image's size. Other values are plain
// coordinates and ignore the margin, so 40 and 77 with a margin of 10 stay 40 and 77.
TEST_F(CaptionTest, PlacementRule) {
    struct Case {
        int h, v, margin;
        double x, y;  // with the image's size w x h: -1 means computed below
    };
    GameScreen::captionFormat(20, 0xFFFFFF, -1, -1, 10, 1, 0, 0, "", 0);
    GameScreen::setCaption("X");
    // Measured once for all cases, which holds because text and font size stay the same in the
    // loop.
    const double w = shown()->width(), h = shown()->height();
    const Case cases[] = {
        {-1, -1, 10, 10, 10},
        {-3, -3, 5, 320 - 5 - w, 430 - 5 - h},
        {-2, -2, 10, (320 - w) / 2, (430 - h) / 2},
        {40, 77, 10, 40, 77},
    };
    for (const auto& c : cases) {
        GameScreen::captionFormat(20, 0xFFFFFF, c.h, c.v, c.margin, 1, 0, 0, "", 0);
        GameScreen::setCaption("X");
        EXPECT_NEAR(shown()->x(), c.x, 1e-9) << c.h;
        EXPECT_NEAR(shown()->y(), c.y, 1e-9) << c.v;
    }
}

TEST_F(CaptionTest, GameOverIsTheBuiltInPictureKeptInTheCache) {
    GameScreen::captionFormat(0);
    GameScreen::setCaption("GAME OVER");
    auto texture = shown()->texture();
    EXPECT_EQ(GameScreen::caption(), "GAME OVER");
    EXPECT_DOUBLE_EQ(shown()->width(), OVER_W);
    EXPECT_DOUBLE_EQ(shown()->height(), OVER_H);
    EXPECT_DOUBLE_EQ(shown()->x(), (320 - OVER_W) / 2.0);
    EXPECT_EQ(texture->pixelAt(1, 1), 0xFFFF0000u);

    // Without a fade time the caption is gone as soon as setCaption returns, so the texture can be
    // checked straight away.
    GameScreen::captionFadeTime = 0;
    GameScreen::setCaption("");
    EXPECT_FALSE(shown());
    EXPECT_FALSE(texture->disposed());  // the cache's texture outlives the caption
    GameScreen::setCaption("GAME OVER");
    EXPECT_EQ(shown()->texture(), texture);

    // Any other text is drawn as text, and its texture goes with it.
    for (const char* other : {"Game Over", "GAME OVER!", "GAME  OVER"}) {
        // A change of case, an added mark or a doubled space is enough to miss the picture. The
        // doubled space also survives in caption(), so white space is not folded.
        GameScreen::setCaption(other);
        EXPECT_NE(shown()->texture(), texture) << other;
        EXPECT_EQ(GameScreen::caption(), other);
        auto own = shown()->texture();
        // A text caption owns its texture, so removing the caption disposes of it, unlike the
        // cached picture above.
        GameScreen::setCaption("");
        EXPECT_TRUE(own->disposed()) << other;
    }
}

TEST_F(CaptionTest, TheShippedGameOverPictureLoads) {
    // Points away from the fixture's data to the application's own assets. The picture's exact
    // size is left open; it only has to fit the view's width of 320.
    platform::system::Paths::setDataDir(std::filesystem::path(DOLVEK_SOURCE_DIR) / "assets");
    GameScreen::setCaption("GAME OVER");
    EXPECT_GT(shown()->width(), 100);
    EXPECT_LE(shown()->width(), 320);
    EXPECT_GT(shown()->texture()->image().width, 0);
}

TEST_F(CaptionTest, AutoFitTakesTheLargestSizeThatFits) {
    // Size 0 asks for the automatic fit. It tries sizes in steps of 10 from 60 down to 10 and
    // takes the first whose text is at most 280 wide.
    GameScreen::captionFormat(0);
    GameScreen::captionFadeTime = 0;
    const std::string sizes[] = {"OK", "A MUCH LONGER CAPTION",
                                 "THIS CAPTION IS FAR TOO LONG TO FIT THE VIEW AT ANY SIZE"};
    // The middle text's size depends on the font's widths, so -1 leaves it open and the checks
    // below bound it from both sides.
    const double expected[] = {60, -1, 10};
    for (int i = 0; i < 3; ++i) {
        GameScreen::setCaption(sizes[i]);
        const double size = fieldSize();
        if (expected[i] > 0) {
            EXPECT_DOUBLE_EQ(size, expected[i]) << sizes[i];
        }
        // 10 is the floor: a text still too wide there is shown anyway, so the limit of 280 holds
        // only above it.
        if (size > 10) {
            EXPECT_LE(GameScreen::textField->width(), 280) << sizes[i];
        } else {
            EXPECT_GT(GameScreen::textField->width(), 280) << sizes[i];
        }
        if (size < 60 && size > 10) {
            // The next size up would not have fitted.
            platform::canvas::TextField probe;
            // The probe repeats the field's set-up one step larger. If the fit chose 30, the same
            // text at 40 must be wider than 280.
            probe.setAutoSize(platform::canvas::TextFieldAutoSize::CENTER);
            probe.setDefaultTextFormat(platform::canvas::TextFormat(GameScreen::fontFace, size + 10, 0xFFFFFF));
            probe.setHtmlText(sizes[i]);
            EXPECT_GT(probe.width(), 280) << sizes[i];
        }
    }
}

TEST_F(CaptionTest, GlowUsesAFactorOfTheFontSize) {
    // A negative glow is a factor of the font size: 0.25 of 40 gives a blur of 10 both ways.
    GameScreen::captionFormat(40, 0xFFFFFF, -2, -2, 10, 1, -0.25, 0x2D4FAF, "", 0);
    GameScreen::setCaption("CLEAR");
    ASSERT_EQ(GameScreen::textField->filters().size(), 1u);
    auto glow = std::dynamic_pointer_cast<platform::canvas::GlowFilter>(GameScreen::textField->filters()[0]);
    ASSERT_TRUE(glow);
    EXPECT_DOUBLE_EQ(glow->blurX, 10);
    EXPECT_DOUBLE_EQ(glow->blurY, 10);
    EXPECT_EQ(glow->color, 0x2D4FAFu);
    EXPECT_DOUBLE_EQ(glow->alpha, 1);
    GameScreen::captionGlow = 0;
    // Setting the same text again still applies the changed glow, and 0 leaves no filter at all.
    GameScreen::setCaption("CLEAR");
    EXPECT_TRUE(GameScreen::textField->filters().empty());
}

TEST_F(CaptionTest, SlideUpStartsBelowTheViewAndOvershoots) {
    GameScreen::captionFormat(0, 0xFFFFFF, -2, -2, 10, 1, -0.25, 0x2D4FAF, "slideup", 1);
    GameScreen::setCaption("GAME OVER");
    auto image = shown();
    const double placed = (430 - OVER_H) / 2.0;
    EXPECT_DOUBLE_EQ(image->y(), 430);
    EXPECT_DOUBLE_EQ(image->alpha(), 1);
    EXPECT_TRUE(GameScreen::captionTweening());
    // Keeps the smallest y seen. The image rises from 430, so a value below its final place proves
    // the overshoot, which the last frame alone could not show.
    double least = 430;
    for (int i = 0; i < 60; ++i) {
        step(1.0 / 60);
        least = std::min(least, image->y());
    }
    EXPECT_LT(least, placed);  // overshoot above its place
    EXPECT_DOUBLE_EQ(image->y(), placed);
    EXPECT_FALSE(GameScreen::captionTweening());
}

TEST_F(CaptionTest, EntryEffects) {
    struct Case {
        const char* type;
        double startX, startY, startAlpha;
    };
    GameScreen::captionFormat(0, 0xFFFFFF, -2, -2, 10, 0.5, 0, 0, "", 0);
    // With no fade time the caption stands in its final place at once, which gives the px and py
    // that the effects must end at.
    GameScreen::setCaption("GAME OVER");
    const double px = shown()->x(), py = shown()->y();
    GameScreen::setCaption("");
    // The slides start just outside the view and stay at alpha 1, ignoring the caption alpha of
    // 0.5. An empty type behaves like fade, going from 0 to 0.5 in place.
    const Case cases[] = {
        {"slidedown", px, -OVER_H, 1}, {"slideleft", 320, py, 1}, {"slideright", -OVER_W, py, 1},
        {"fade", px, py, 0},           {"", px, py, 0},
    };
    for (const auto& c : cases) {
        GameScreen::captionFormat(0, 0xFFFFFF, -2, -2, 10, 0.5, 0, 0, c.type, 0.5);
        GameScreen::setCaption("GAME OVER");
        auto image = shown();
        EXPECT_DOUBLE_EQ(image->x(), c.startX) << c.type;
        EXPECT_DOUBLE_EQ(image->y(), c.startY) << c.type;
        EXPECT_DOUBLE_EQ(image->alpha(), c.startAlpha) << c.type;
        step(0.5);
        EXPECT_DOUBLE_EQ(image->x(), px) << c.type;
        EXPECT_DOUBLE_EQ(image->y(), py) << c.type;
        EXPECT_DOUBLE_EQ(image->alpha(), c.startAlpha == 0 ? 0.5 : 1) << c.type;
        EXPECT_FALSE(GameScreen::captionTweening()) << c.type;
        // Removes the caption at once, so the next case starts with none shown. A caption that
        // replaces another during its entry skips the effect.
        GameScreen::captionFadeTime = 0;
        GameScreen::setCaption("");
    }
}

TEST_F(CaptionTest, ReplacingDuringEntryShowsAtOnceAndTheTimerRunsOut) {
    GameScreen::captionFormat(20, 0xFFFFFF, -2, -2, 10, 0.7, 0, 0, "", 1);
    GameScreen::setCaption("FIRST");
    step(0.5);
    auto first = shown();
    EXPECT_NEAR(first->alpha(), 0.7 * 0.25, 0.02);  // quadratic ease-in at half time
    // The new caption takes its full alpha of 0.7 with no entry of its own, and the old image
    // leaves both its parent and the stay-on-top list.
    GameScreen::setCaption("SECOND");
    auto second = shown();
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(second->alpha(), 0.7);
    EXPECT_FALSE(first->parentPtr());
    EXPECT_EQ(layer().stayTopControls().size(), 1u);
    // The first caption's 1 s still counts: at 0.75 s captionTweening is true, at 1.05 s it is
    // false, though nothing visible changes.
    step(0.25);
    EXPECT_TRUE(GameScreen::captionTweening());
    EXPECT_DOUBLE_EQ(second->alpha(), 0.7);
    step(0.3);
    EXPECT_FALSE(GameScreen::captionTweening());
}

TEST_F(CaptionTest, FadeOutRemovesTheCaptionAtItsEnd) {
    GameScreen::captionFormat(20, 0xFFFFFF, -2, -2, 10, 1, 0, 0, "slideup", 1);
    GameScreen::setCaption("BYE");
    step(0.5);
    auto image = shown();
    const double y = image->y();
    GameScreen::setCaption("");               // stops the entry where it stands
    EXPECT_EQ(GameScreen::caption(), "BYE");  // still readable while it fades
    // The fade-out has its own full 1 s, whatever was left of the entry. Halfway, the ease-out has
    // covered 0.75 of the way from alpha 1, leaving 0.25.
    step(0.5);
    EXPECT_DOUBLE_EQ(image->y(), y);
    EXPECT_NEAR(image->alpha(), 0.25, 0.02);  // quadratic ease-out at half time
    EXPECT_TRUE(GameScreen::captionTweening());
    // Only the end of the fade detaches the image, clears the text and disposes of the texture.
    // The test's own pointer keeps the image readable after that.
    step(0.5);
    EXPECT_FALSE(GameScreen::captionTweening());
    EXPECT_FALSE(shown());
    EXPECT_FALSE(image->parentPtr());
    EXPECT_EQ(GameScreen::caption(), "");
    EXPECT_TRUE(layer().stayTopControls().empty());
    EXPECT_TRUE(image->texture()->disposed());
}

TEST_F(CaptionTest, NoFadeTimeMeansNoEffectsAtAll) {
    // The zero fade time wins over the slideup type, so the caption is placed directly and removed
    // directly.
    GameScreen::captionFormat(20, 0xFFFFFF, -2, -2, 10, 1, 0, 0, "slideup", 0);
    GameScreen::setCaption("NOW");
    EXPECT_FALSE(GameScreen::captionTweening());
    EXPECT_DOUBLE_EQ(shown()->y(), (430 - shown()->height()) / 2);
    GameScreen::setCaption("");
    EXPECT_FALSE(shown());
    EXPECT_FALSE(GameScreen::textField);
}

TEST_F(CaptionTest, SizeChangeRecentresWithTheFieldsAsTheyAreThen) {
    GameScreen::captionFormat(0, 0xFFFFFF, -2, -2, 10, 1, 0, 0, "", 0);
    GameScreen::setCaption("GAME OVER");
    GameScreen::scrWidth = 480;
    GameScreen::scrSizeChanged();
    EXPECT_DOUBLE_EQ(shown()->x(), (480 - OVER_W) / 2.0);
    // Placement reads the fields at the time of the call, so a new alignment or margin shows after
    // the next scrSizeChanged without setting the caption again.
    GameScreen::captionVAlign = GameScreen::CAPTION_VALIGN_TOP;
    GameScreen::captionMargin = 7;
    GameScreen::scrSizeChanged();
    EXPECT_DOUBLE_EQ(shown()->y(), 7);
}

TEST_F(CaptionTest, FormatDefaults) {
    // Every field first gets a value other than its default, so the call without arguments has to
    // write each of them.
    GameScreen::captionFormat(28, 1, 2, 3, 4, 0.5, 6, 7, "slideup", 9);
    GameScreen::captionFormat();
    EXPECT_DOUBLE_EQ(GameScreen::captionSize, 14);
    EXPECT_EQ(GameScreen::captionColor, 0xFFFFFFu);
    EXPECT_EQ(GameScreen::captionHAlign, -2);
    EXPECT_EQ(GameScreen::captionVAlign, -2);
    EXPECT_EQ(GameScreen::captionMargin, 10);
    EXPECT_DOUBLE_EQ(GameScreen::captionAlpha, 1);
    EXPECT_DOUBLE_EQ(GameScreen::captionGlow, 0);
    EXPECT_EQ(GameScreen::captionGlowColor, 0u);
    EXPECT_EQ(GameScreen::captionTweenType, "");
    EXPECT_DOUBLE_EQ(GameScreen::captionFadeTime, 1);
    // A size of 0 is kept as given, not replaced by the default 14, while the fade time goes back
    // to 1.
    GameScreen::captionFormat(0);
    EXPECT_DOUBLE_EQ(GameScreen::captionSize, 0);
    EXPECT_DOUBLE_EQ(GameScreen::captionFadeTime, 1);
}

TEST_F(CaptionTest, StandAloneCaptionsAreNotShown) {
    int done = 0;
    // The callback runs once, when the entry ends. It holds done by reference, so the tween has to
    // finish while this test's scope is alive, which the step of 0.5 s ensures.
    auto field = GameScreen::createCaption("CREDIT", 28, 0xFFFF00, -1, -3, 10, 0.9, 0, 0, "", 0.5, [&] { ++done; });
    EXPECT_DOUBLE_EQ(field->x(), 10);
    EXPECT_DOUBLE_EQ(field->y(), 430 - 10 - field->height());
    EXPECT_DOUBLE_EQ(field->alpha(), 0);
    step(0.5);
    EXPECT_NEAR(field->alpha(), 0.9, 1e-9);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(shown());

    auto image = GameScreen::createCaptionImage("CREDIT", 28, 0xFFFF00, -2, -2, 10, 1, 0, 0, "", 0);
    EXPECT_FALSE(image->touchable());
    EXPECT_DOUBLE_EQ(image->width(), field->width());
    EXPECT_DOUBLE_EQ(image->height(), field->height());
    EXPECT_FALSE(image->parentPtr());
    // The image was never put on the layer, so no caption removal disposes of its texture and the
    // caller has to.
    image->texture()->dispose();
}

}  // namespace
