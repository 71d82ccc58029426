/*
 * Tests the page keeper behind the text panels: splitting a text, counting its pages and turning
 * taps into page changes and a final close. The pager hears taps through a MessageCursor and acts
 * on the panel through three callbacks: show a page, close, and whether to click.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "tambrisk/game/MessageCursor.h"
#include "tambrisk/game/Pager.h"

using tambrisk::game::GameScreen;
using tambrisk::game::MessageCursor;
using tambrisk::game::Pager;

namespace {

TEST(PagerPages, HoldsThePagesOfTheLastTextAndNothingOutsideThem) {
    Pager pager;
    pager.setText("one<page>two<br><page>three");
    pager.setCurrent(2);
    pager.setText("a<page>b");
    EXPECT_EQ(pager.text(), "a<page>b");
    EXPECT_EQ(pager.current(), 0);  // a new text starts over
    ASSERT_EQ(pager.count(), 2);
    // Index 2 held "three" in the earlier text, so an empty string there shows that no old page is
    // left over. Outside the range page() returns an empty string.
    for (const auto& [index, page] : std::vector<std::pair<int, std::string>>{{0, "a"}, {1, "b"}, {2, ""}, {-1, ""}})
        EXPECT_EQ(pager.page(index), page) << index;
}

class PagerTest : public PanelFixture {
protected:
    MessageCursor cursor;
    Pager pager;
    std::vector<std::string> calls;
    bool clicks = false;

    void SetUp() override {
        PanelFixture::SetUp();
        // Needs the sound loader that the base SetUp installs. TearDown finalizes the cursor first
        // for the same reason, before the base clears the sounds.
        cursor.takeClickSound();
    }
    void TearDown() override {
        cursor.finalize();
        PanelFixture::TearDown();
    }
    void hear(const std::shared_ptr<const void>& panel) {
        pager.hearTaps(cursor, panel,
                       {[this](int page) {
                            // The callback moves the current page itself, as the next tap reads it
                            // to choose between another page and closing.
                            calls.push_back("show " + std::to_string(page));
                            pager.setCurrent(page);
                        },
                        [this] { calls.push_back("close"); }, [this] { return clicks; }});
    }
};

TEST_F(PagerTest, TapsShowTheNextPagesThenTheLastEndsTheTapsAndCloses) {
    GameScreen::SE_ON = true;
    auto panel = std::make_shared<int>(0);
    pager.setText("a<page>b<page>c");
    hear(panel);
    ASSERT_TRUE(layer().touchCatcher());
    tap();
    EXPECT_FALSE(click()->playing);  // the panel asks for no click

    clicks = true;
    tap();
    EXPECT_TRUE(click()->playing);  // asked again at every tap
    tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"show 1", "show 2", "close"}));
    EXPECT_FALSE(cursor.tapAttached());
    EXPECT_FALSE(layer().touchCatcher());
}

TEST_F(PagerTest, APanelIsKeptThroughItsTapAndAGoneOneHearsNothing) {
    auto panel = std::make_shared<int>(0);
    std::weak_ptr<int> weak = panel;
    pager.setText("only");
    pager.hearTaps(cursor, panel,
                   {[](int) {},
                    [&] {
                        panel.reset();  // the owner lets go while closing
                        // The test has just dropped its only pointer, so the tap must hold the
                        // panel until the callback returns. It expires right after, so the
                        // registration itself keeps no panel alive.
                        EXPECT_FALSE(weak.expired());
                    },
                    [] { return false; }});
    tap();
    EXPECT_TRUE(weak.expired());

    auto other = std::make_shared<int>(0);
    pager.setText("a<page>b");
    hear(other);
    // The handler is still attached but its panel is gone, so the tap is dropped: no callback runs
    // and the page stays 0.
    other.reset();
    tap();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(pager.current(), 0);
}

}  // namespace
