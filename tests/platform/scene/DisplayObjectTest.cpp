#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/scene/Image.h"
#include "platform/scene/Quad.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TextField.h"
#include "platform/scene/TextureAtlas.h"

using namespace platform::scene;

TEST(DisplayObjectContainer, ChildOrderEditsAndErrors) {
    auto s = std::make_shared<Sprite>();
    auto a = std::make_shared<Quad>(1, 1), b = std::make_shared<Quad>(1, 1), c = std::make_shared<Quad>(1, 1);
    a->setName("a");
    b->setName("b");
    c->setName("c");
    s->addChild(a);
    s->addChild(b);
    s->addChildAt(c, 0);  // c a b
    EXPECT_EQ(s->getChildAt(0), c);
    EXPECT_EQ(s->getChildByName("b"), b);
    EXPECT_EQ(s->getChildByName("x"), nullptr);
    s->addChild(c);  // to the front: a b c
    EXPECT_EQ(s->getChildIndex(c.get()), 2);
    s->setChildIndex(b, 0);  // b a c
    EXPECT_EQ(s->getChildAt(0), b);
    s->swapChildren(b, c);  // c a b
    EXPECT_EQ(s->getChildAt(2), b);
    EXPECT_EQ(s->removeChildAt(0), c);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(s->numChildren(), 2);
    EXPECT_THROW(s->getChildAt(5), std::out_of_range);
    EXPECT_THROW(s->addChildAt(c, 9), std::out_of_range);
    EXPECT_THROW(s->addChild(nullptr), std::invalid_argument);
    EXPECT_THROW(s->addChild(s), std::invalid_argument);
    auto inner = std::make_shared<Sprite>();
    s->addChild(inner);
    EXPECT_THROW(inner->addChild(s), std::invalid_argument);
    // Moving a child to another parent takes it from the first.
    inner->addChild(a);
    EXPECT_EQ(a->parent(), inner);
    EXPECT_EQ(s->getChildIndex(a.get()), -1);
    s->removeChild(c);  // not a child: nothing happens
    s->removeChildren();
    EXPECT_EQ(s->numChildren(), 0);
}

TEST(DisplayObject, SizeFromBoundsAndSettingItScales) {
    auto q = std::make_shared<Quad>(20, 10);
    q->setWidth(40);
    EXPECT_DOUBLE_EQ(q->scaleX(), 2);
    EXPECT_DOUBLE_EQ(q->width(), 40);
    q->setScaleX(-1);
    EXPECT_DOUBLE_EQ(q->width(), 20);  // mirrored, same extent
    auto s = std::make_shared<Sprite>();
    auto r = std::make_shared<Quad>(5, 5);
    r->setX(10);
    s->addChild(q);
    s->addChild(r);
    EXPECT_EQ(s->getBounds(s.get()), (Rectangle{-20, 0, 35, 10}));
    q->setPivotX(10);
    q->setScaleX(1);
    EXPECT_EQ(q->bounds(), (Rectangle{-10, 0, 20, 10}));
}

TEST(DisplayObject, ParentLinkDoesNotKeepAnythingAlive) {
    std::weak_ptr<Sprite> weakParent;
    auto child = std::make_shared<Quad>(1, 1);
    {
        auto parent = std::make_shared<Sprite>();
        parent->addChild(child);
        weakParent = parent;
    }
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->parentPtr(), nullptr);
}

TEST(Texture, ReleasingASubTextureLeavesTheSheetAndLookUps) {
    platform::core::Image sheet(8, 8, 0xFF00FF00);
    sheet.at(5, 1) = 0x80FF0000;
    TextureAtlas atlas(Texture::fromImage(sheet));
    atlas.addRegion("Panel0", {4, 0, 4, 4});
    atlas.addRegion("Panel1", {0, 4, 4, 4});
    auto first = atlas.getTexture("Panel0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atlas.getTexture("nothing"), nullptr);
    EXPECT_EQ(first->width(), 4);
    EXPECT_EQ(first->pixelAt(1, 1), 0x80FF0000u);
    auto img = std::make_shared<Image>(first);
    img->dispose();
    first->dispose();  // what deleting an object with its textures does to an atlas view
    EXPECT_FALSE(atlas.texture()->disposed());
    auto again = atlas.getTexture("Panel0");
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->disposed());
    EXPECT_EQ(again->pixelAt(1, 1), 0x80FF0000u);
    EXPECT_EQ(atlas.getNames("Panel"), (std::vector<std::string>{"Panel0", "Panel1"}));
    // Releasing the sheet itself empties every view.
    atlas.dispose();
    EXPECT_TRUE(again->disposed());
    EXPECT_EQ(again->pixelAt(1, 1), 0u);
}

TEST(Texture, ScaleAndFrameGiveTheLogicalSize) {
    auto t = Texture::fromImage(platform::core::Image(64, 32, 0xFFFFFFFF), 2.0);
    EXPECT_DOUBLE_EQ(t->width(), 32);
    EXPECT_DOUBLE_EQ(t->height(), 16);
    EXPECT_DOUBLE_EQ(t->nativeWidth(), 64);
    auto trimmed = Texture::fromTexture(t, {0, 0, 10, 10}, Rectangle{-3, -2, 16, 14});
    EXPECT_DOUBLE_EQ(trimmed->width(), 16);
    EXPECT_EQ(trimmed->rootRegion(), (Rectangle{0, 0, 20, 20}));
    auto img = std::make_shared<Image>(trimmed);
    EXPECT_DOUBLE_EQ(img->width(), 16);
    img->setTexture(t);
    EXPECT_DOUBLE_EQ(img->width(), 16);  // keeps its size until asked
    img->readjustSize();
    EXPECT_DOUBLE_EQ(img->width(), 32);
}

TEST(TextField, RasterisesOnceAfterEachChange) {
    int calls = 0;
    TextFormat seen;
    int seenW = 0;
    TextField::setRasterizer([&](const TextFormat& f, const std::string&, int w, int h, double scale) {
        ++calls;
        seen = f;
        seenW = w;
        return platform::core::Image(static_cast<int>(w * scale), static_cast<int>(h * scale), 0xFFFFFFFF);
    });
    auto t = std::make_shared<TextField>(200, 24, "Please Wait...", "Verdana", 20, 0xFFFFFF);
    t->redraw(1);
    t->redraw(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.font, "Verdana");
    EXPECT_EQ(seen.size, 20);
    EXPECT_EQ(seen.color, 0xFFFFFFu);
    EXPECT_EQ(seenW, 200);
    ASSERT_NE(t->texture(), nullptr);
    EXPECT_DOUBLE_EQ(t->texture()->width(), 200);
    t->setText("Please Wait...");
    t->redraw(1);
    EXPECT_EQ(calls, 1);  // unchanged text
    t->setBold(true);
    t->redraw(1);
    EXPECT_EQ(calls, 2);
    t->redraw(2);  // another pixel scale: drawn again, same logical size
    EXPECT_EQ(calls, 3);
    EXPECT_DOUBLE_EQ(t->texture()->width(), 200);
    t->setWidth(100);
    EXPECT_DOUBLE_EQ(t->width(), 100);
    EXPECT_DOUBLE_EQ(t->scaleX(), 1);
    TextField::setRasterizer(nullptr);
    t->setText("");
    t->redraw(1);
    EXPECT_EQ(t->texture(), nullptr);
}

TEST(DisplayObject, EveryEditThatShowsCountsAChangeAndARepeatedValueDoesNot) {
    auto stage = std::make_shared<Stage>(320, 430);
    auto sprite = std::make_shared<Sprite>();
    auto quad = std::make_shared<Quad>(10, 10);
    auto other = std::make_shared<Quad>(10, 10);
    auto sheet = Texture::fromImage(platform::core::Image(4, 4, 0xFFFFFFFF));
    auto image = std::make_shared<Image>(sheet);
    auto text = std::make_shared<TextField>(50, 20, "a");
    stage->addChild(sprite);
    sprite->addChild(quad);
    sprite->addChild(other);
    sprite->addChild(image);
    sprite->addChild(text);
    struct Edit {
        const char* what;
        std::function<void()> apply;
        bool repeatChanges = false;  // doing it again is a change of its own
    };
    const std::vector<Edit> edits = {
        {"x", [&] { quad->setX(3); }},
        {"y", [&] { quad->setY(4); }},
        {"pivot x", [&] { quad->setPivotX(1); }},
        {"pivot y", [&] { quad->setPivotY(1); }},
        {"scale x", [&] { quad->setScaleX(2); }},
        {"scale y", [&] { quad->setScaleY(2); }},
        {"rotation", [&] { quad->setRotation(0.5); }},
        {"alpha", [&] { quad->setAlpha(0.5); }},
        {"visible", [&] { quad->setVisible(false); }},
        {"colour", [&] { quad->setColor(0x123456); }},
        {"corner colour", [&] { quad->setVertexColor(2, 0xFF0000); }},
        {"corner alpha", [&] { quad->setVertexAlpha(1, 0.25); }},
        {"texture", [&] { image->setTexture(Texture::fromImage(platform::core::Image(2, 2, 0xFF000000))); }, true},
        {"size from texture", [&] { image->readjustSize(); }},
        {"text", [&] { text->setText("b"); }},
        {"text colour", [&] { text->setColor(0xFF0000); }},
        {"text box", [&] { text->setWidth(60); }},
        {"child order", [&] { sprite->setChildIndex(quad, 1); }},
        {"swap", [&] { sprite->swapChildren(quad, other); }, true},
        {"child removed", [&] { sprite->removeChild(other); }},
        {"child added", [&] { sprite->addChild(other); }},
        {"stage colour", [&] { stage->setColor(0x00FF00); }},
        {"stage size", [&] { stage->setStageSize(300, 400); }},
        {"viewport",
         [&] {
             stage->setViewPort({0, 10, 300, 400});
         }},
        {"texture released", [&] { image->texture()->dispose(); }},
    };
    for (const Edit& e : edits) {
        const auto before = DisplayObject::changeCount();
        e.apply();
        EXPECT_GT(DisplayObject::changeCount(), before) << e.what;
        // The same edit again shows nothing new.
        const auto after = DisplayObject::changeCount();
        e.apply();
        EXPECT_EQ(DisplayObject::changeCount() != after, e.repeatChanges) << e.what << " again";
    }
    stage->removeChildren();
}
