/*
 * Exercises the static registry of flip animations and the building of layered backgrounds from
 * XML descriptions, without picture files or real time. The fixture serves descriptions from a map
 * and drives a manual clock, so a background is built in two stages: createBG adds what needs no
 * picture, then loadPictures lets the waiting layers finish. Pictures have to be handed to the
 * registered animations between those two calls, because the waiting layers are made from them.
 * The factory, the timer service and the XML parser hold global state, which TearDown resets so
 * that tests do not affect one another.
 */
#include "tambrisk/FlipAnimeFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas/BitmapData.h"
#include "platform/codec/Xml.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/scene/Image.h"
#include "platform/scene/Sprite.h"

using tambrisk::FlipAnime;
using tambrisk::FlipAnimeFactory;
namespace scene = platform::scene;

namespace {

struct FlipAnimeFactoryTest : testing::Test {
    platform::core::ScopedManualClock clock{1000};
    std::shared_ptr<scene::Sprite> base = std::make_shared<scene::Sprite>();
    // Description XML by name; a test fills it before createBG asks for the text.
    std::map<std::string, std::string> descriptions;

    void SetUp() override {
        // The source is static and this lambda holds the fixture's address, so TearDown must put
        // another function in its place before the fixture is destroyed.
        FlipAnimeFactory::descriptionSource = [this](const std::string& name) {
            auto it = descriptions.find(name);
            return it == descriptions.end() ? std::string() : it->second;
        };
    }
    void TearDown() override {
        FlipAnimeFactory::clear(true);
        FlipAnimeFactory::descriptionSource = [](const std::string&) { return std::string(); };
        // A deferral left pending by one test would otherwise run in the middle of the next.
        platform::core::TimerService::main().clear();
        platform::codec::Xml::setKeepWhiteSpace(false);
    }
    // This build loads no picture for a path: a frame shows the picture it was given before.
    static void givePicture(const std::shared_ptr<FlipAnime>& anime, int w, int h) {
        for (int i = 0; i < anime->length(); ++i)
            anime->getFrame(i)->bitmapData = std::make_shared<platform::canvas::BitmapData>(w, h, true, 0xFF3366CC);
    }
    void loadPictures() {
        // Sixty milliseconds is past the fifty a frame waits before it counts as loaded; pump then
        // runs the timers that have fallen due.
        clock->advance(60);
        platform::core::TimerService::main().pump();
    }
    // Keeps child order, so an index into the result tells which image is drawn in front of which.
    // Children that are not images are left out.
    std::vector<std::shared_ptr<scene::Image>> images() const {
        std::vector<std::shared_ptr<scene::Image>> out;
        for (const auto& c : base->children())
            if (auto i = std::dynamic_pointer_cast<scene::Image>(c)) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST_F(FlipAnimeFactoryTest, RegistryFindsByPathAndRemovesOnlyWhatItHolds) {
    auto first = FlipAnimeFactory::addStatic("gameimg/a.png");
    // Adding a path again makes a second entry instead of returning the first; find then gives the
    // earlier one.
    auto second = FlipAnimeFactory::addStatic("gameimg/a.png");
    auto listed = FlipAnimeFactory::addAnimationFromFile({"b1.png", "b2.png", "b3.png"}, nullptr, nullptr);
    // One offset for two frames: the first frame's 3.7 is cut to 3, and the frame beyond the end
    // of the list falls back to 0.
    const std::vector<platform::canvas::Point> offsets{{3.7, -2}};
    const std::vector<int> delays{40, 60};
    auto offset = FlipAnimeFactory::addAnimationFromFile({"c1.png", "c2.png"}, &offsets, &delays);
    EXPECT_EQ(FlipAnimeFactory::length(), 4);
    EXPECT_EQ(FlipAnimeFactory::url(), "gameimg/a.png");
    EXPECT_EQ(FlipAnimeFactory::find("gameimg/a.png"), first);
    EXPECT_EQ(FlipAnimeFactory::find(""), listed);
    // An animation made from a list of files is not registered under the path of its first frame.
    EXPECT_EQ(FlipAnimeFactory::find("b1.png"), nullptr);
    EXPECT_FALSE(first->touchable());
    EXPECT_TRUE(first->repeated);
    EXPECT_EQ(first->getFrame(0)->delay, 1000);
    EXPECT_EQ(listed->length(), 3);
    EXPECT_EQ(offset->getFrame(0)->x, 3);
    EXPECT_EQ(offset->getFrame(0)->y, -2);
    EXPECT_EQ(offset->getFrame(1)->x, 0);
    EXPECT_EQ(offset->getFrame(1)->delay, 60);
    EXPECT_TRUE(FlipAnimeFactory::loading());
    // Loading ends with the deferral, even though no picture has arrived.
    loadPictures();
    EXPECT_FALSE(FlipAnimeFactory::loading());

    auto stranger = std::make_shared<FlipAnime>();
    FlipAnimeFactory::remove(stranger);
    EXPECT_EQ(FlipAnimeFactory::length(), 4);
    // Removal closes the gap: the second entry for the same path moves to index 0 and becomes the
    // one find returns.
    FlipAnimeFactory::remove(first);
    EXPECT_EQ(FlipAnimeFactory::length(), 3);
    EXPECT_EQ(FlipAnimeFactory::find("gameimg/a.png"), second);
    EXPECT_EQ(FlipAnimeFactory::getItem(0), second);
    // An index past the end gives null, not an exception.
    EXPECT_EQ(FlipAnimeFactory::getItem(9), nullptr);

    auto xml = platform::codec::Xml::parse(
        "<image><frame source='f1.png' x='2' y='3' delay='70'/><frame x='9'/><frame source='f2.png'/></image>");
    auto fromXml = FlipAnimeFactory::addAnimation(xml.root());
    ASSERT_EQ(fromXml->length(), 2);  // the frame without a source is passed over
    EXPECT_EQ(fromXml->getFrame(0)->x, 2);
    EXPECT_EQ(fromXml->getFrame(0)->delay, 70);
    FlipAnimeFactory::clear(false);
    EXPECT_EQ(FlipAnimeFactory::length(), 0);
}

TEST_F(FlipAnimeFactoryTest, FillsOnlyFinishAtOnceOrderedByPriority) {
    // The fills are listed with priorities 2, none and -1, so document order differs from the
    // expected drawing order and the sort is really tested.
    descriptions["title"] =
        "<bg><fill x='10' y='20' width='100' height='50' color='0xFF0000' priority='2'/>"
        "<fill width='320' height='430' color1='0x000000' color2='0xFFFFFF' dir='vert'/>"
        "<fill x='5' y='5' width='20' height='20' color='255' alpha='0.5' priority='-1' ellipse='8'/></bg>";
    const int before = FlipAnimeFactory::BGLoadingCount();
    auto other = std::make_shared<scene::Sprite>();
    // Added before the background is made, yet expected last: the layers go beneath children the
    // base already has.
    base->addChild(other);
    FlipAnimeFactory::createBG(base, "title");
    // Fills wait for nothing, so the count is back to its former value by the time createBG
    // returns.
    EXPECT_EQ(FlipAnimeFactory::BGLoadingCount(), before);
    EXPECT_FALSE(FlipAnimeFactory::isBGLoading(base));
    ASSERT_EQ(base->numChildren(), 4);
    // Priorities -1, 0 (none given), 2, then the base's other child.
    auto small = std::dynamic_pointer_cast<scene::Image>(base->getChildAt(0));
    auto full = std::dynamic_pointer_cast<scene::Image>(base->getChildAt(1));
    auto red = std::dynamic_pointer_cast<scene::Image>(base->getChildAt(2));
    // Stops here if a cast failed, since the lines below dereference all three.
    ASSERT_TRUE(small && full && red);
    EXPECT_EQ(base->getChildAt(3), other);
    const auto b = red->bounds();
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_DOUBLE_EQ(b.y, 20);
    EXPECT_DOUBLE_EQ(b.width, 100);
    EXPECT_DOUBLE_EQ(b.height, 50);
    // The middle of the 100 x 50 fill: the colour 0xFF0000 has gained full alpha, giving
    // 0xFFFF0000.
    EXPECT_EQ(red->texture()->image().at(50, 25), 0xFFFF0000u);
    // The vertical gradient darkens nothing across and lightens downward.
    const auto& g = full->texture()->image();
    EXPECT_EQ(g.at(0, 200), g.at(319, 200));
    // The gradient runs through greys from black to white, so comparing the lowest byte is enough
    // to compare brightness.
    EXPECT_LT(g.at(160, 10) & 0xFF, g.at(160, 420) & 0xFF);
    EXPECT_EQ(small->texture()->image().at(0, 0) >> 24, 0u);  // a curved corner
    // Half of 255 is 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(small->texture()->image().at(10, 10) >> 24, 0x80u);
    for (const auto& i : images()) i->texture()->dispose();
}

TEST_F(FlipAnimeFactoryTest, PictureLayersWaitForTheirPicturesThenTile) {
    // With 32 x 32 tiles the 100 x 40 area needs 4 columns (0, 32, 64, 96) and 2 rows (0, 32), 8
    // images in all; the last column and row start inside the area and need not fit it.
    descriptions["room"] =
        "<bg><tile source='tile.png' x='0' y='0' width='100' height='40' priority='1'/>"
        "<image source='sign.png' x='50' y='60' scale='-2' alpha='0.5' priority='3'/>"
        "<fill width='10' height='10' color='0' priority='2'/></bg>";
    FlipAnimeFactory::createBG(base, "room");
    EXPECT_TRUE(FlipAnimeFactory::isBGLoading(base));
    // Two layers are waiting but the count is 1: it counts backgrounds, not pictures.
    EXPECT_EQ(FlipAnimeFactory::BGLoadingCount(), 1);
    givePicture(FlipAnimeFactory::find("tile.png"), 32, 32);
    givePicture(FlipAnimeFactory::find("sign.png"), 16, 8);
    EXPECT_EQ(base->numChildren(), 1);  // the fill comes at once
    loadPictures();
    EXPECT_FALSE(FlipAnimeFactory::isBGLoading(base));
    EXPECT_EQ(FlipAnimeFactory::BGLoadingCount(), 0);

    const auto all = images();
    // The fill was added first but ends up at index 8, so late layers are inserted by priority and
    // not appended.
    ASSERT_EQ(all.size(), 10u);  // 8 tiles, the fill, the picture
    std::vector<std::pair<double, double>> corners;
    // Tiles are laid row by row from the top left, which fixes the order of the corners.
    for (int i = 0; i < 8; ++i) corners.emplace_back(all[i]->x(), all[i]->y());
    EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{
                           {0, 0}, {32, 0}, {64, 0}, {96, 0}, {0, 32}, {32, 32}, {64, 32}, {96, 32}}));
    EXPECT_NE(all[0]->texture(), all[1]->texture());  // a texture of its own each
    EXPECT_DOUBLE_EQ(all[8]->width(), 10);            // the fill, priority 2
    const auto& sign = all[9];
    EXPECT_DOUBLE_EQ(sign->x(), 50);
    EXPECT_DOUBLE_EQ(sign->y(), 60);
    EXPECT_DOUBLE_EQ(sign->scaleX(), 1);  // a scale of 0 or less counts as 1
    EXPECT_DOUBLE_EQ(sign->alpha(), 0.5);
    for (const auto& i : all) i->texture()->dispose();
}

TEST_F(FlipAnimeFactoryTest, AnAnimationLayerPlaysOnceAllItsFramesHavePictures) {
    // Frames nested in the image element make the layer an animation, unlike the source attribute
    // that makes a still picture.
    descriptions["live"] =
        "<bg><image x='7' y='8' scale='2'><frame source='a.png' delay='100'/><frame source='b.png' delay='100'/>"
        "</image></bg>";
    FlipAnimeFactory::createBG(base, "live");
    auto anime = FlipAnimeFactory::find("");
    ASSERT_TRUE(anime);
    givePicture(anime, 8, 8);
    loadPictures();
    EXPECT_FALSE(FlipAnimeFactory::isBGLoading(base));
    ASSERT_EQ(base->numChildren(), 1);
    // The registered animation itself becomes the child, so stopping or finalizing it affects what
    // the base shows.
    EXPECT_EQ(base->getChildAt(0), anime);
    EXPECT_TRUE(anime->playing());
    EXPECT_DOUBLE_EQ(anime->x(), 7);
    EXPECT_DOUBLE_EQ(anime->scaleX(), 2);
    // The pointer form of any_cast gives null for another type, so the assertion below also proves
    // that data holds a Placement.
    const auto* placement = std::any_cast<FlipAnimeFactory::Placement>(&anime->data);
    ASSERT_TRUE(placement);
    EXPECT_DOUBLE_EQ(placement->y, 8);
}

TEST_F(FlipAnimeFactoryTest, MissingDescriptionIsAnErrorAndLeavesNoWait) {
    try {
        FlipAnimeFactory::createBG(base, "nowhere");
        // FAIL returns from the test, so it is reached only when createBG did not throw.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot load nowhere");
    }
    // A failed build must not stay counted, or the loading count would not come back to zero.
    EXPECT_EQ(FlipAnimeFactory::BGLoadingCount(), 0);

    // Here a text is found but breaks off inside a tag, so the error arises later, in parsing; the
    // kind of exception is left open.
    descriptions["broken"] = "<bg><fill";
    EXPECT_ANY_THROW(FlipAnimeFactory::createBG(base, "broken"));
    EXPECT_EQ(FlipAnimeFactory::BGLoadingCount(), 0);
}
