// The room view's store: the queue of item addresses answered from the texts inside the
// application, placement keys, and the view's own settings.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ItemWriter.h"
#include "platform/system/Files.h"
#include "platform/system/Paths.h"
#include "platform/canvas/NativeStage.h"
#include "platform/codec/Xml.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/TouchEvent.h"
#include "tambrisk/general/IniArray.h"
#include "tambrisk/game/TambriskEvent.h"
#include "tambrisk/game/TambriskEventTypes.h"
#include "tambrisk/item/frame/ItemFrameImage.h"
#include "tambrisk/room/RoomViewer.h"

namespace {

using tambrisk::general::KeyArray;
using tambrisk::item::frame::ItemFrames;
using tambrisk::room::RoomViewer;
using tools::ItemWriter;

class RoomStore : public ::testing::Test {
protected:
    // Order matters here: the item texts must be on disk before a test loads anything, and the
    // view gets its listener last, so _loaded counts from zero for each test.
    void SetUp() override {
        _saved = platform::system::Paths::dataDir();
        // Tests run side by side: each its own data directory.
        _dir = std::filesystem::path(DOLVEK_BINARY_DIR) / "room_store_test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what a run that ended before TearDown may have left, such as the broken 16716
        // text one test writes.
        std::filesystem::remove_all(_dir);
        platform::system::Paths::setDataDir(_dir);
        // Each built-in number gets a readable text under items/. A number outside that list, such
        // as 12345, has no file, and the failure test relies on that.
        for (std::int64_t n : RoomViewer::builtInItems()) write(n, itemText(n));
        RoomViewer::serverURL = "http://example.invalid/";
        _view = std::make_shared<RoomViewer>();
        _view->addEventListener(tambrisk::game::TambriskEventTypes::LOADED,
                                [this](platform::core::Event&) { ++_loaded; });
    }
    // The data directory and serverURL are static, so they outlive the fixture and must be put
    // back for the next test in the same process.
    void TearDown() override {
        platform::system::Paths::setDataDir(_saved);
        RoomViewer::serverURL.clear();
        std::filesystem::remove_all(_dir);
    }
    // Makes the smallest item that can be shown: one colour, one material and a single enabled
    // image frame in state 0. The author can be changed, the rest is fixed.
    std::string itemText(std::int64_t n, const std::string& author = "tambrisk_jimu") {
        ItemFrames s0;
        auto* img = static_cast<tambrisk::item::frame::ItemFrameImage*>(s0.add(ItemFrames::FRAMETYPE_IMAGE).get());
        img->enabled = true;
        img->fDelay = 100;
        ItemWriter::Item item;
        item.id = n;
        item.author = author;
        item.set("Type", 6);
        item.set("Width", 32);
        item.set("Height", 32);
        item.set("Colors", 1);
        item.set("Materials", 1);
        item.colorCount = 1;
        item.palettes.resize(1);
        // The one colour the square uses gets full alpha. The tap and hover tests need this, since
        // they expect the square to be hit.
        item.palettes[0].data[0].rgbReserved = 255;
        tambrisk::item::DIB square;
        square.setSize(32, 32);  // index 0 everywhere: opaque
        item.bank.push_back(square);
        item.materials.push_back({{{"", true, 0, 0, 0}}});
        // The item holds a bare pointer to the local s0, so the text has to be made before this
        // function returns.
        item.states[0] = &s0;
        return ItemWriter::itemText(item);
    }
    void write(std::int64_t n, const std::string& text) {
        platform::system::Files::writeText(_dir / "items" / (std::to_string(n) + ".txt"), text);
    }
    // The default is the newest version that loadFrom accepts; 20120327 is refused further down.
    KeyArray section(const std::string& ver = "20120326") {
        KeyArray k;
        k.setValue("ver", ver);
        return k;
    }
    // Adds an entry to the queue and loads nothing. The work is done when loadFrom or loadItems
    // runs.
    void queue(const std::string& key, const std::string& number) {
        _view->itemUrls.setValue(key, RoomViewer::serverURL + "as_getitem.php?item=" + number);
    }

    std::filesystem::path _saved, _dir;
    std::shared_ptr<RoomViewer> _view;
    int _loaded = 0;
};

TEST_F(RoomStore, TheGamesNineItems) {
    const std::vector<std::string> order{"20287", "16737", "16716", "16723", "16758",
                                         "16730", "16744", "16751", "16779"};
    for (std::size_t i = 0; i < order.size(); ++i) queue("chara" + std::to_string(i), order[i]);
    // The section holds nothing but a version, so all nine pictures come from the queue. One call
    // empties it and sends a single LOADED.
    EXPECT_TRUE(_view->loadFrom(section()));
    EXPECT_EQ(_loaded, 1);
    EXPECT_EQ(_view->itemUrls.count(), 0);
    ASSERT_EQ(_view->itemBmps->length(), 9);
    // Items keep the order of the queue, not of their numbers: 20287 is the largest and still
    // comes first.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(_view->itemBmps->getId(static_cast<int>(i)), order[i]);
    const auto mole = _view->itemBmps->findItemId(20287);
    EXPECT_TRUE(mole->frames[0]->repeated);  // rest states loop for ever
    EXPECT_TRUE(mole->frames[2]->repeated);
    EXPECT_FALSE(mole->frames[1]->repeated);
    EXPECT_EQ(mole->author, "tambrisk_jimu");
    EXPECT_TRUE(mole->pixelEmpty.empty());  // read with pixels skipped
}

TEST_F(RoomStore, VersionRangeAndEmptyQueue) {
    // Put in beforehand so that the zero length below shows that refused loads empty the store as
    // well.
    _view->itemBmps->addItem("1");
    EXPECT_FALSE(_view->loadFrom(section("20100911")));
    EXPECT_FALSE(_view->loadFrom(section("20120327")));
    EXPECT_FALSE(_view->loadFrom(KeyArray{}));
    EXPECT_EQ(_loaded, 0);
    EXPECT_EQ(_view->itemBmps->length(), 0);
    // The lowest accepted version: 20100911 is refused and 20100912 passes. With an empty queue
    // the load still succeeds and sends LOADED.
    EXPECT_TRUE(_view->loadFrom(section("20100912")));
    EXPECT_EQ(_loaded, 1);
}

TEST_F(RoomStore, AddressesAndFailures) {
    // The number is taken from what follows "as_getitem.php?item=", whatever stands before it, so
    // the address need not begin with serverURL.
    _view->itemUrls.setValue("a", "anything before as_getitem.php?item=16744");
    EXPECT_TRUE(_view->loadFrom(section()));
    EXPECT_NE(_view->itemBmps->findItemId(16744), nullptr);
    // Each message begins with the address exactly as queued. The first case has a letter after a
    // known number, the second a number without a text.
    struct Case {
        std::string address;
        std::string error;
    } cases[] = {
        {"as_getitem.php?item=16744x", "as_getitem.php?item=16744x: cannot load item"},
        {"as_getitem.php?item=12345", "as_getitem.php?item=12345: cannot load item"},
    };
    for (const auto& c : cases) {
        _view->itemUrls.clear();
        _view->itemUrls.setValue("b", c.address);
        // A good entry behind the bad one: the count of 2 below shows that loading stops at the
        // first failure and does not skip ahead.
        _view->itemUrls.setValue("c", "as_getitem.php?item=20287");
        try {
            _view->loadFrom(section());
            ADD_FAILURE() << c.address;
        } catch (const std::runtime_error& e) {
            // The expected text is a std::string, so this compares characters and not pointers.
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(_view->itemUrls.count(), 2);  // the failing entry and those after it stay
    }
    // Replaces the good text from SetUp. Id and author are filled in, which leaves the empty data
    // as the reason for the failure.
    write(16716, "[item]\nid=16716\nauthor=x\ndata=\n");
    _view->itemUrls.clear();
    queue("d", "16716");
    try {
        _view->loadFrom(section());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // Named by its file, for the start-up's message.
        const std::string what = e.what();
        // Cuts the directory off, as it differs between machines: ".../items/16716.txt: data is
        // empty" becomes "16716.txt: data is empty".
        EXPECT_EQ(what.substr(what.rfind('/') + 1), "16716.txt: data is empty") << what;
        EXPECT_NE(what.find("items/16716.txt"), std::string::npos) << what;
    }
    // The one entry is 16716; 16744 from the first load is gone. _loaded also still stands at 1
    // from that load, since a load that throws sends no LOADED.
    EXPECT_EQ(_view->itemBmps->length(), 1);  // the failed picture stays registered
    EXPECT_EQ(_loaded, 1);
}

// The reasons are checked in a fixed order: section, author, id. The second text lacks both author
// and id and reports the author. It also shows that the section name is found in capitals.
TEST_F(RoomStore, ItemTextReasons) {
    EXPECT_EQ(_view->loadItemFromString("[other]\nid=1\n"), "not found item section");
    EXPECT_EQ(_view->loadItemFromString("[ITEM]\nauthor=\n"), "author is empty");
    EXPECT_EQ(_view->loadItemFromString("[item]\nauthor=A\n"), "id is null");
    EXPECT_EQ(_view->loadItemFromString("[item]\nauthor=A\nid=0\n"), "id is null");
    // An empty string means success, and the item is then registered under the id from its text,
    // though 555 is not a built-in number.
    EXPECT_EQ(_view->loadItemFromString(itemText(555)), "");
    EXPECT_NE(_view->itemBmps->findItem("555"), nullptr);
}

TEST_F(RoomStore, PlacementKeys) {
    KeyArray k = section();
    // Read as number, x, y, side, flip, colour and position id, so this item stands at (10, 20),
    // flipped, in colour 2, with posId 7.
    k.setValue("i0", "20287,10,20,0,1,2,7");
    k.setValue("i1", "16716,1,2,3,4");  // five fields: passed over
    // A short entry is skipped but does not end the reading, unlike a missing key. Six fields are
    // enough, as i2 shows; the seventh may be left out.
    k.setValue("i2", "16723,5,6,1,0,0");
    k.setValue("i4", "16730,0,0,0,0,0");  // after the gap at 3: not read
    EXPECT_TRUE(_view->loadFrom(k));
    ASSERT_EQ(_view->length(), 2);
    const auto first = _view->getItem(0);
    EXPECT_EQ(first->id, 20287);
    EXPECT_EQ(first->x(), 10);
    EXPECT_TRUE(first->hFlip());
    EXPECT_EQ(first->color(), 2);
    EXPECT_EQ(first->posId, 7);
    EXPECT_EQ(first->itemBitmap(), _view->itemBmps->findItemId(20287));
    EXPECT_TRUE(first->hasEventListener());
    // The second placed item is i2, because i1 was passed over. Its side field of 1 gives
    // curWhen() 2.
    EXPECT_EQ(_view->getItem(1)->curWhen(), 2);
    EXPECT_EQ(_view->findFromPosId(7), first);
    // Clearing must take the items out of the display list too, not just out of the room's own
    // list.
    _view->clearItems();
    EXPECT_EQ(_view->numChildren(), 0);
}

TEST_F(RoomStore, PlacementFromXml) {
    // The picture is loaded first, so that the placement below can find 16716 in the store.
    queue("c", "16716");
    ASSERT_TRUE(_view->loadFrom(section()));
    const auto doc = platform::codec::Xml::parse(
        "<Room><Item Name=\"desk\" X=\"3\" Y=\"4\" Backside=\"1\" Flip=\"1\" Color=\"2\" ID=\"9\">16716</Item>"
        "<Item>555</Item></Room>");
    // The item number is the element's text and the attributes may be missing, as with 555, which
    // is still placed and counted.
    _view->loadFromXml(doc.root());
    ASSERT_EQ(_view->length(), 2);
    const auto desk = _view->findFromIdName("desk");
    ASSERT_NE(desk, nullptr);
    // Backside="1" leads to the same curWhen() as a side field of 1 in the key form.
    EXPECT_EQ(desk->curWhen(), 2);
    EXPECT_TRUE(desk->hFlip());
    EXPECT_EQ(desk->posId, 9);
    EXPECT_EQ(desk->itemBitmap(), _view->itemBmps->findItemId(16716));
    EXPECT_EQ(_view->getItem(1)->itemBitmap(), nullptr);  // not in the store: nothing to show
    EXPECT_EQ(_view->findMatchIdName("^de"), desk);
    EXPECT_EQ(_view->findMatchIdName("("), nullptr);  // a broken pattern matches nothing
    // Loading replaces the earlier placements, so an empty room leaves none.
    _view->loadFromXml(platform::codec::Xml::parse("<Room/>").root());
    EXPECT_EQ(_view->length(), 0);
}

TEST_F(RoomStore, WebPathKeepsFiveFetchesAndEndsWithLoaded) {
    // Registered beforehand, so the queue entry for 16716 further down needs no request.
    _view->itemBmps->addItem("16716");
    RoomViewer::serverURL = "http://127.0.0.1:1/";  // nobody listens: every fetch fails at once
    for (int n = 0; n < 7; ++n)
        _view->itemUrls.setValue("k" + std::to_string(n),
                                 RoomViewer::serverURL + "as_getitem.php?item=" + std::to_string(100 + n));
    _view->itemUrls.setValue("known", RoomViewer::serverURL + "as_getitem.php?item=16716");
    // Starts the requests and returns; their answers are handled while pump() runs. Of the eight
    // entries five are under way and the known one is dropped, which leaves two.
    _view->loadItems();
    EXPECT_EQ(_view->fetchesUnderWay(), 5u);
    EXPECT_EQ(_view->itemUrls.count(), 2);  // the known number was dropped without a request
    std::size_t most = 0;
    // Waits at most 500 rounds of 5 ms, about 2.5 seconds, so a LOADED that never comes fails the
    // test and does not hang it.
    for (int i = 0; i < 500 && _loaded == 0; ++i) {
        platform::net::HttpClient::main().pump();
        // Sampled after each pump, when finished fetches have made room for queued ones, to show
        // that the limit of five also holds during refilling.
        most = std::max(most, _view->fetchesUnderWay());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Seven failed fetches still end in exactly one LOADED.
    EXPECT_EQ(_loaded, 1);
    EXPECT_LE(most, 5u);
    EXPECT_EQ(_view->itemUrls.count(), 0);
    EXPECT_EQ(_view->fetchesUnderWay(), 0u);

    // Started with nothing queued (here: only known numbers), "loaded" comes once, at once.
    _loaded = 0;
    _view->itemUrls.setValue("known", RoomViewer::serverURL + "as_getitem.php?item=16716");
    _view->loadItems();
    // No pump ran since loadItems, so the event was sent from within that call.
    EXPECT_EQ(_loaded, 1);
    EXPECT_EQ(_view->fetchesUnderWay(), 0u);

    RoomViewer::serverURL.clear();
    _view->itemUrls.setValue("x", "as_getitem.php?item=1");
    _view->loadItems();  // no service: nothing is fetched
    EXPECT_EQ(_view->fetchesUnderWay(), 0u);
    // Without a service address the entry stays in the queue and is not dropped.
    EXPECT_EQ(_view->itemUrls.count(), 1);
}

// One placed item whose picture is read with pixels: an opaque 32 x 32 square at (10, 20).
class PlacedRoom : public RoomStore {
protected:
    // Hides the base version, so that one is called first: the view and the item texts must exist
    // before anything is placed.
    void SetUp() override {
        RoomStore::SetUp();
        KeyArray k = section();
        k.setValue("i0", "20287,10,20,0,0,0");
        ASSERT_TRUE(_view->loadFrom(k));
        tambrisk::general::IniArray ini;
        ini.loadFrom(itemText(20287));
        // The store's own copy was read without pixels and could not be hit. The same text is read
        // a second time with them and handed to the placed item.
        auto withPixels = std::make_shared<tambrisk::item::ItemBitmap>();
        ASSERT_TRUE(withPixels->loadFrom(ini.findSection("item")->keys, false));
        placed = _view->getItem(0);
        placed->forChara = false;
        placed->loadFrom(withPixels);
        ASSERT_NE(placed->curBitmap(), nullptr);
    }
    // Sends one touch straight to the view with the view itself as target, so the room has to find
    // the item from the coordinates.
    void touch(platform::scene::TouchPhase phase, double x, double y) {
        platform::scene::Touch t;
        t.phase = phase;
        t.globalX = x;
        t.globalY = y;
        t.target = _view;
        platform::scene::TouchEvent e({t});
        _view->dispatchEvent(e);
    }
    std::shared_ptr<tambrisk::room::RoomItem> placed;
};

TEST_F(PlacedRoom, TapsReportItemsOrMiss) {
    std::vector<std::string> heard;
    double atX = 0;
    for (const char* type : {tambrisk::game::TambriskEventTypes::GETITEM, tambrisk::game::TambriskEventTypes::MISS})
        _view->addEventListener(type, [&, type](platform::core::Event& e) {
            heard.push_back(type);
            // The cast relies on both event types being sent as TambriskEvent.
            atX = static_cast<tambrisk::game::TambriskEvent&>(e).xInRoom;
        });
    // Presses at x, then moves and releases at x + moveBy, so moveBy is the distance between press
    // and release.
    auto tap = [&](double x, double y, double moveBy) {
        for (auto phase : {platform::scene::TouchPhase::BEGAN, platform::scene::TouchPhase::MOVED,
                           platform::scene::TouchPhase::ENDED})
            touch(phase, x + (phase == platform::scene::TouchPhase::BEGAN ? 0 : moveBy), y);
    };
    tap(15, 25, 0);  // on the item, which is not clickable
    placed->clickable = true;
    // A move of 3 still counts as a tap and one of 4 does not. Both end well inside the square,
    // which spans x 10 to 42, so the distance decides and not the place.
    tap(15, 25, 3);
    tap(15, 25, 4);  // moved too far: nothing
    tap(200, 200, 0);
    // Four taps give three reports. An item that is not clickable counts as a miss, just like
    // empty floor.
    EXPECT_EQ(heard, (std::vector<std::string>{"miss", "getitem", "miss"}));
    EXPECT_EQ(atX, 200);
}

TEST_F(PlacedRoom, HoverShowsTheItemsToolTip) {
    auto stage = platform::canvas::NativeStage::create(320, 430);
    auto tips = std::make_shared<tambrisk::general::toolTips>(stage);
    _view->toolTip = tips;
    placed->itemName = "Lamp";
    placed->authorName = "Ann";
    placed->itemNote = "Bright";
    using platform::scene::TouchPhase;

    // A move without a press before it is a hover.
    touch(TouchPhase::MOVED, 15, 25);  // hover over the item
    ASSERT_TRUE(tips->shown());
    EXPECT_NE(tips->field()->htmlText().find("<b>Lamp</b>"), std::string::npos);
    EXPECT_NE(tips->field()->htmlText().find("by <b>Ann</b>"), std::string::npos);
    EXPECT_NE(tips->field()->htmlText().find("Bright"), std::string::npos);
    EXPECT_EQ(_view->tipItem(), placed);

    touch(TouchPhase::MOVED, 200, 200);  // off the item
    EXPECT_FALSE(tips->shown());
    EXPECT_EQ(_view->tipItem(), nullptr);

    touch(TouchPhase::MOVED, 15, 25);
    ASSERT_TRUE(tips->shown());
    touch(TouchPhase::BEGAN, 15, 25);  // a drag hides it and forgets the item
    // The point (30, 25) is still on the item, so the tip goes away because of the drag and not
    // because the item was left.
    touch(TouchPhase::MOVED, 30, 25);
    EXPECT_FALSE(tips->shown());
    EXPECT_EQ(_view->tipItem(), nullptr);
    // Ends the drag, so that the next move counts as a hover again.
    touch(TouchPhase::ENDED, 30, 25);

    // With tips off the item is still followed, but nothing is shown.
    _view->showItemTip = false;
    touch(TouchPhase::MOVED, 15, 25);
    EXPECT_FALSE(tips->shown());
    EXPECT_EQ(_view->tipItem(), placed);
}

TEST_F(RoomStore, SizeEventsAndBackground) {
    int resized = 0;
    _view->addEventListener(tambrisk::game::TambriskEventTypes::RESIZED, [&](platform::core::Event&) { ++resized; });
    // Setting 0 on a new view sends no event.
    _view->setRoomWidth(0);
    EXPECT_EQ(resized, 0);
    _view->setRoomWidth(320);
    _view->setRoomHeight(430);
    _view->setRoomHeight(430);
    // Three calls, two events: the second 430 changes nothing and stays silent.
    EXPECT_EQ(resized, 2);
    _view->setBGColor(320, 430, 0, 1);
    _view->addChild(std::make_shared<platform::scene::Sprite>());
    _view->setBGColor(320, 430, 0x102030, 0.5);
    // The second background takes the place of the first, so the children are one quad and the
    // sprite. The quad goes in at index 0, beneath the child added before it.
    EXPECT_EQ(_view->numChildren(), 2);
    auto bg = std::dynamic_pointer_cast<platform::scene::Quad>(_view->getChildAt(0));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->color(), 0x102030u);
}

}  // namespace
