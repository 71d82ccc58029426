// Frame-script blocks by version, and the shared rules: labels, repeat counts, jump conditions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/core/ByteArray.h"
#include "platform/core/Random.h"
#include "platform/core/WallClock.h"
#include "tambrisk/item/frame/ItemFrameJump.h"
#include "tambrisk/item/frame/ItemFrameRepeatPoint.h"
#include "tambrisk/item/frame/ItemFrames.h"
#include "tambrisk/item/frame/OptionMenus.h"

namespace {

using platform::core::ByteArray;
using tambrisk::item::frame::ItemFrameJump;
using tambrisk::item::frame::ItemFrameRepeatPoint;
using tambrisk::item::frame::ItemFrames;

// Writes frame-script blocks into memory and loads them through ItemFrames to check which fields
// are read at which version, how broken blocks fail, and how labels, repeat counts and jump
// conditions are decided. A Block is filled by chained calls in the exact order the loader reads,
// then handed over through bytes(), which rewinds it. The jump tests skip the byte format: they
// share a fixture that adds jumps to one list and pass the current time to isJumpTaken directly.
class Block {
public:
    // The byte order has to be set before the first write, since the loader reads numbers from
    // this same array.
    Block() { b.setEndian(ByteArray::Endian::LITTLE); }
    Block& i32(std::int32_t v) {
        b.writeInt(v);
        return *this;
    }
    Block& u8(int v) {
        b.writeByte(v);
        return *this;
    }
    Block& text(const std::string& s) {
        // The prefix counts bytes, not characters, so text outside ASCII has a prefix larger than
        // its character count.
        b.writeInt(static_cast<std::int32_t>(s.size()));
        b.writeUTFBytes(s);
        return *this;
    }
    // Frame version, repeated, repeatIndex, repeatCount, [se, seRepeated], count.
    Block& head(int frameVersion, int count, bool se) {
        i32(frameVersion).u8(1).i32(2).i32(3);
        if (se) i32(77).u8(1);
        return i32(count);
    }
    ByteArray& bytes() {
        // Writing leaves the position at the end, where a loader would find no data, so call this
        // after the last write.
        b.setPosition(0);
        return b;
    }
    ByteArray b;
};

TEST(ItemFrames, HeaderWithAndWithoutSeFields) {
    // Two version numbers are in play. The container version is passed to loadFrom and decides
    // whether the se fields exist, from 101 on; the frame version, 108 here, is the block's first
    // number.
    for (int container : {100, 101, 203}) {
        const bool se = container >= 101;
        Block blk;
        blk.head(108, 1, se).i32(ItemFrames::FRAMETYPE_EXIT).u8(1);
        ItemFrames f;
        f.loadFrom(blk.bytes(), container);
        EXPECT_TRUE(f.repeated);
        EXPECT_EQ(f.repeatIndex, 2);
        EXPECT_EQ(f.repeatCount, 3);
        EXPECT_EQ(f.se, se ? 77 : 0);
        EXPECT_EQ(f.seRepeated, se);
        ASSERT_EQ(f.length(), 1);
        EXPECT_EQ(f.items[0]->frameType(), ItemFrames::FRAMETYPE_EXIT);
        // Nothing left over shows that the reader took exactly the fields written. One field too
        // many or too few would shift all that follows.
        EXPECT_EQ(blk.b.bytesAvailable(), 0u) << container;
    }
}

TEST(ItemFrames, OptionalFieldsByFrameVersion) {
    // Message: text only before 105; repeat point: nothing before 106, count from 106, name and
    // maximum from 107; repeat name from 107; jump condition from 108.
    {
        Block blk;
        blk.head(104, 3, true);
        blk.i32(ItemFrames::FRAMETYPE_MESSAGE).u8(1).text("hi");
        blk.i32(ItemFrames::FRAMETYPE_REPEATPOINT).u8(1);
        blk.i32(ItemFrames::FRAMETYPE_JUMP).u8(1).text("L");
        ItemFrames f;
        f.loadFrom(blk.bytes(), 200);
        EXPECT_EQ(f.items[0]->text(), "hi");
        EXPECT_EQ(f.items[0]->delay(), 0);
        EXPECT_EQ(f.items[0]->optionMenus()->length(), 0);
        EXPECT_EQ(f.items[1]->calcRepeatCount(), 0);
        EXPECT_EQ(f.items[2]->condType(), 0);
        EXPECT_EQ(blk.b.bytesAvailable(), 0u);
    }
    {
        Block blk;
        blk.head(106, 2, true);
        // At 106 a message goes on after its text: the first number is the delay, and the two
        // closing texts belong to a single option menu, the first of them being its jump target.
        blk.i32(ItemFrames::FRAMETYPE_MESSAGE)
            .u8(1)
            .text("m")
            .i32(2000)
            .i32(100)
            .i32(1)
            .i32(0)
            .i32(0)
            .text("L")
            .text("go");
        // With a count but no stored maximum the result is not random: 4 comes back as 4.
        blk.i32(ItemFrames::FRAMETYPE_REPEATPOINT).u8(1).i32(4);
        ItemFrames f;
        f.loadFrom(blk.bytes(), 200);
        EXPECT_EQ(f.items[0]->delay(), 2000);
        ASSERT_EQ(f.items[0]->optionMenus()->length(), 1);
        EXPECT_EQ(f.items[0]->optionMenus()->getItem(0)->jumpTo, "L");
        EXPECT_EQ(f.items[1]->calcRepeatCount(), 4);
        EXPECT_EQ(f.items[1]->name(), "");
        EXPECT_EQ(blk.b.bytesAvailable(), 0u);
    }
    {
        Block blk;
        blk.head(108, 3, true);
        blk.i32(ItemFrames::FRAMETYPE_REPEATPOINT).u8(1).i32(2).text("s").i32(5);
        blk.i32(ItemFrames::FRAMETYPE_REPEAT).u8(1).text("s");
        // The span is split at each "&" and only the first two parts are used, so the trailing "x"
        // does no harm.
        blk.i32(ItemFrames::FRAMETYPE_JUMP).u8(1).text("L").i32(ItemFrameJump::ifctTimeSpan).text("22:00&02:00&x");
        ItemFrames f;
        f.loadFrom(blk.bytes(), 200);
        EXPECT_EQ(f.items[0]->repeatCountMax(), 5);
        EXPECT_EQ(f.items[1]->name(), "s");
        auto* j = static_cast<ItemFrameJump*>(f.items[2].get());
        EXPECT_EQ(j->timeSpanBegin(), "22:00");
        EXPECT_EQ(j->timeSpanEnd(), "02:00");
        EXPECT_EQ(blk.b.bytesAvailable(), 0u);
    }
}

TEST(ItemFrames, UnknownTypeFailsAndKeepsEarlierFrames) {
    Block blk;
    // Three frames are announced, but type 13 is unknown and stops the load at the second. The
    // SELECT frame read before it stays in the list.
    blk.head(108, 3, false).i32(ItemFrames::FRAMETYPE_SELECT).u8(1).i32(13).u8(1);
    ItemFrames f;
    EXPECT_ANY_THROW(f.loadFrom(blk.bytes(), 100));
    EXPECT_EQ(f.length(), 1);
    // Called directly, add reports an unknown type with null and leaves the list as it was,
    // whereas loadFrom throws.
    EXPECT_EQ(f.add(13), nullptr);
    EXPECT_EQ(f.length(), 1);
}

TEST(ItemFrames, HugeFrameCountIsRefused) {
    Block blk;
    // The count claims about two billion frames and no data follows, so the load has to fail
    // without first making room for that many.
    blk.head(108, 0x7FFFFFFF, false);
    ItemFrames f;
    EXPECT_ANY_THROW(f.loadFrom(blk.bytes(), 100));
    Block shortBlock;
    // Here 50000 frames are announced and one is present, and the failure must be the array's own
    // end-of-data exception.
    shortBlock.head(108, 50000, false).i32(ItemFrames::FRAMETYPE_EXIT).u8(1);
    EXPECT_THROW(f.loadFrom(shortBlock.bytes(), 100), ByteArray::EndOfData);
}

TEST(ItemFrames, TwoBlocksAppend) {
    Block a, b;
    a.head(108, 1, false).i32(ItemFrames::FRAMETYPE_EXIT).u8(1);
    // Written without head() so that the header values differ from the first block's. Frames add
    // up over the two loads, but the header fields are replaced: repeated becomes false and
    // repeatIndex goes from 2 to 5.
    b.i32(108).u8(0).i32(5).i32(6).i32(1).i32(ItemFrames::FRAMETYPE_BREAK).u8(0);
    ItemFrames f;
    f.loadFrom(a.bytes(), 100);
    f.loadFrom(b.bytes(), 100);
    ASSERT_EQ(f.length(), 2);
    EXPECT_EQ(f.items[1]->frameType(), ItemFrames::FRAMETYPE_BREAK);
    EXPECT_FALSE(f.repeated);
    EXPECT_EQ(f.repeatIndex, 5);
}

TEST(ItemFrames, LabelsAndMaterials) {
    ItemFrames f;
    auto label = [&](const std::string& name, bool enabled) {
        Block blk;
        // A frame loaded on its own has no type number and no header in its data: add has already
        // fixed the type, and the frame version must be passed in.
        blk.u8(enabled).text(name);
        auto l = f.add(ItemFrames::FRAMETYPE_LABEL);
        l->loadFrom(blk.bytes(), 108);
        return l;
    };
    EXPECT_EQ(f.getFirstMaterialIndex(), -1);
    auto first = label("L", false);
    auto second = label("L", true);
    // Both labels are called "L", and the search passes over the disabled first one to reach the
    // second.
    EXPECT_EQ(f.findLabel("L"), second);
    second->enabled = false;
    EXPECT_EQ(f.findLabel("L"), nullptr);
    auto img = f.add(ItemFrames::FRAMETYPE_IMAGE);
    Block blk;
    // The image's enabled byte is 0 and its material index is 6, so the checks below show that
    // material lookups ignore the enabled flag.
    blk.u8(0).i32(6).u8(0).i32(10);
    img->loadFrom(blk.bytes(), 108);
    EXPECT_EQ(f.getFirstMaterialIndex(), 6);  // disabled counts
    EXPECT_TRUE(f.isMaterialUsed(6));
    EXPECT_EQ(f.indexOf(img.get()), 2);
    // Both labels and the image are disabled by now. The result 3 equals the list's length, so a
    // caller must compare it with the length before using it as an index.
    EXPECT_EQ(f.skipDisabled(0, false), 3);  // nothing enabled follows
    EXPECT_EQ(f.skipDisabled(0, true), 3);   // none anywhere: past the end, never a disabled frame

    ItemFrames copy;
    copy.assign(f);
    EXPECT_TRUE(copy.equals(f));
    // Copied frames must point to their new list; with the old owner they would refer to f even
    // after f is gone.
    EXPECT_EQ(copy.items[0]->owner, &copy);
}

TEST(ItemFrameRepeatPoint, CalcRepeatCount) {
    platform::core::Random::seed(7);
    ItemFrames f;
    auto* p = static_cast<ItemFrameRepeatPoint*>(f.add(ItemFrames::FRAMETYPE_REPEATPOINT).get());
    p->fRepeatCount = 2;
    p->fRepeatCountMax = 5;
    std::set<int> seen;
    // Both ends of the range 2 to 5 can be drawn. Over 400 draws the chance of missing one of the
    // four values is negligible, and the seed makes the run repeatable.
    for (int i = 0; i < 400; ++i) seen.insert(p->calcRepeatCount());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    // A maximum below the count is ignored, and the count itself is returned.
    p->fRepeatCount = 5;
    p->fRepeatCountMax = 2;
    EXPECT_EQ(p->calcRepeatCount(), 5);
}

class JumpRule : public ::testing::Test {
protected:
    std::shared_ptr<ItemFrameJump> jump(int type, const std::string& value) {
        // Jumps pile up in the shared list during a test, which is harmless because isJumpTaken
        // looks at the one jump it is given.
        auto j = std::static_pointer_cast<ItemFrameJump>(_frames.add(ItemFrames::FRAMETYPE_JUMP));
        j->enabled = true;
        j->setCondition(type, value);
        return j;
    }
    // Moments of a clock whose local time is UTC.
    double at(const char* local) { return *_clock->parse(local); }
    // Keeps the parsed times independent of the time zone of the machine that runs the tests.
    platform::core::ScopedManualWallClock _clock{0, 0};
    ItemFrames _frames;
};

TEST_F(JumpRule, RandomPercentages) {
    platform::core::Random::seed(3);
    // Values outside 0 to 100 act like the nearer end, text without a number counts as 0, and
    // "100%" still reads as 100.
    struct Case {
        const char* value;
        bool always;
        bool never;
    } cases[] = {{"0", false, true},   {"-5", false, true},  {"abc", false, true}, {"", false, true},
                 {"100", true, false}, {"250", true, false}, {"100%", true, false}};
    for (const auto& c : cases) {
        auto j = jump(ItemFrameJump::ifctRandom, c.value);
        int taken = 0;
        for (int i = 0; i < 50; ++i) taken += ItemFrames::isJumpTaken(*j, 0);
        if (c.always) {
            EXPECT_EQ(taken, 50) << c.value;
        }
        if (c.never) {
            EXPECT_EQ(taken, 0) << c.value;
        }
    }
    auto half = jump(ItemFrameJump::ifctRandom, "50");
    int taken = 0;
    for (int i = 0; i < 1000; ++i) taken += ItemFrames::isJumpTaken(*half, 0);
    // With a 50 percent chance, 1000 tries average 500 with a deviation of about 16, so these
    // limits lie some six deviations out.
    EXPECT_GT(taken, 400);
    EXPECT_LT(taken, 600);
}

TEST_F(JumpRule, DatesInJapanTime) {
    // 2026/01/01 09:00 in Japan is midnight UTC.
    const double midnight = at("2026/01/01 00:00:00");
    // Condition dates are read as Japan time, nine hours ahead of UTC, whatever the local clock
    // says. Both conditions include the named moment itself, so before and after are both true at
    // exactly midnight UTC.
    auto before = jump(ItemFrameJump::ifctBeforeDate, "2026/01/01 09:00:00");
    auto after = jump(ItemFrameJump::ifctAfterDate, "2026/01/01 09:00:00");
    EXPECT_DOUBLE_EQ(before->getCondValueTime(-1), midnight);
    EXPECT_TRUE(ItemFrames::isJumpTaken(*before, midnight));
    EXPECT_FALSE(ItemFrames::isJumpTaken(*before, midnight + 1));
    EXPECT_TRUE(ItemFrames::isJumpTaken(*after, midnight));
    EXPECT_FALSE(ItemFrames::isJumpTaken(*after, midnight - 1));
    // A date that cannot be read makes neither condition true, so the script goes on without
    // jumping.
    for (int type : {ItemFrameJump::ifctBeforeDate, ItemFrameJump::ifctAfterDate})
        EXPECT_FALSE(ItemFrames::isJumpTaken(*jump(type, "someday"), midnight));
}

TEST_F(JumpRule, TimeSpans) {
    // A begin later than the end means the span crosses midnight: for 22:00 to 02:00 both 23:30
    // and 01:00 are inside, while 12:00 is after the end and before the begin.
    struct Case {
        const char* value;
        const char* now;
        bool inside;
    } cases[] = {
        {"22:00&02:00", "2026/03/04 23:30", true},
        {"22:00&02:00", "2026/03/04 01:00", true},
        {"22:00&02:00", "2026/03/04 12:00", false},
        {"09:00&17:00", "2026/03/04 12:00", true},
        {"09:00&17:00", "2026/03/04 08:59", false},
        {"12:00&12:00", "2026/03/04 12:00", true},
        {"22:00", "2026/03/04 23:00", true},  // no end: runs until midnight
        {"22:00", "2026/03/04 21:00", false},
        {"never&02:00", "2026/03/04 01:00", true},  // unknown begin: only the end side counts
        {"never", "2026/03/04 01:00", false},
    };
    for (const auto& c : cases) {
        const double now = at(c.now);
        EXPECT_EQ(ItemFrames::isJumpTaken(*jump(ItemFrameJump::ifctTimeSpan, c.value), now), c.inside)
            << c.value << " at " << c.now;
        // The negated type must give the exact opposite for each row, even for unreadable text:
        // "never" is not inside, so this jump is taken.
        EXPECT_EQ(ItemFrames::isJumpTaken(*jump(ItemFrameJump::ifctNotTimeSpan, c.value), now), !c.inside)
            << c.value << " at " << c.now;
    }
    auto point = jump(ItemFrameJump::ifctTimeSpan, "12:00&12:00");
    // Equal begin and end cover that single moment, not the whole minute.
    EXPECT_FALSE(ItemFrames::isJumpTaken(*point, at("2026/03/04 12:00") + 1));
}

TEST_F(JumpRule, OtherTypesAlwaysJumpAndEqualJumps) {
    // Types without a condition of their own jump unconditionally, negative numbers included.
    for (int type : {0, 1, 2, 8, -3}) EXPECT_TRUE(ItemFrames::isJumpTaken(*jump(type, ""), 0));
    EXPECT_TRUE(jump(ItemFrameJump::ifctTimeSpan, "22:00")->equals(*jump(ItemFrameJump::ifctTimeSpan, "22:00")));
    EXPECT_TRUE(jump(ItemFrameJump::ifctRandom, "5")->equals(*jump(ItemFrameJump::ifctRandom, "5")));
    EXPECT_FALSE(jump(ItemFrameJump::ifctRandom, "5")->equals(*jump(ItemFrameJump::ifctRandom, "6")));
}

}  // namespace
