/*
 * Checks how parents and children are linked, measured and hit by the pointer. The first test
 * changes one child list step by step, so each expectation depends on the moves before it. The
 * others build small trees and ask for bounds, converted points or the object under a stage
 * position.
 */
#include "platform/canvas/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/MouseEvent.h"
#include "platform/canvas/NativeStage.h"
#include "platform/canvas/Shape.h"
#include "platform/canvas/Sprite.h"

using namespace platform::canvas;

TEST(DisplayObjectContainerTest, ChildListRulesAndErrors) {
    auto root = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Shape>();
    auto c = std::make_shared<Shape>();
    root->addChild(a);
    root->addChild(b);
    root->addChildAt(c, 0);
    // The insert at 0 pushes the others up, giving c, a, b.
    EXPECT_EQ(root->getChildIndex(c), 0);
    EXPECT_EQ(root->getChildIndex(b), 2);
    root->addChild(c);  // an own child moves to the front
    EXPECT_EQ(root->getChildIndex(c), 2);
    EXPECT_EQ(root->numChildren(), 3);
    root->setChildIndex(c, 0);
    EXPECT_EQ(root->getChildAt(0), c);

    a->addChild(b);  // taken from its former parent
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(root->numChildren(), 2);
    // The search covers the whole subtree: b now sits under a, which is still under root.
    EXPECT_TRUE(root->contains(b.get()));

    EXPECT_THROW(root->addChild(root), std::invalid_argument);
    // Since a is already a child of root, this would close a loop in the tree.
    EXPECT_THROW(a->addChild(root), std::invalid_argument);
    EXPECT_THROW(root->addChild(nullptr), std::invalid_argument);
    // Removal takes direct children alone, so a deeper descendant is refused even though
    // contains() finds it.
    EXPECT_THROW(root->removeChild(b), std::invalid_argument);
    EXPECT_THROW((void)root->getChildAt(5), std::out_of_range);
    EXPECT_THROW(root->addChildAt(std::make_shared<Shape>(), 9), std::out_of_range);
    EXPECT_THROW(root->removeChildAt(-1), std::out_of_range);

    root->removeChild(a);
    EXPECT_EQ(a->parent(), nullptr);
    // Expiry on reset shows that children do not own their parent; c is still in the list here.
    std::weak_ptr<Sprite> weakRoot = root;
    root.reset();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_EQ(c->parent(), nullptr);  // a dropped parent leaves no dangling link
}

TEST(DisplayObjectContainerTest, BoundsFollowTransforms) {
    auto root = std::make_shared<Sprite>();
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0);
    child->graphics().drawRect(0, 0, 10, 20);
    child->setX(5);
    child->setScaleX(2);
    root->addChild(child);
    EXPECT_EQ(root->getBounds(root.get()), (Rectangle{5, 0, 20, 20}));
    child->setRotation(90);
    const Rectangle r = root->getBounds(root.get());
    // The scaled shape is 20 x 20. Turned by 90 degrees it spans x from -20 to 0, and the position
    // adds 5.
    EXPECT_NEAR(r.x, -15, 1e-9);
    EXPECT_NEAR(r.width, 20, 1e-9);
    EXPECT_NEAR(r.height, 20, 1e-9);
    EXPECT_NEAR(child->width(), 20, 1e-9);
    root->setX(100);
    const Point g = child->localToGlobal({0, 0});
    EXPECT_NEAR(g.x, 105, 1e-9);
    EXPECT_NEAR(child->globalToLocal(g).x, 0, 1e-9);
}

TEST(DisplayObjectContainerTest, PicturesLendTheirAreaToTheirContainer) {
    auto stage = NativeStage::create(400, 400);
    auto tile = std::make_shared<Sprite>();
    auto picture = std::make_shared<Bitmap>(std::make_shared<BitmapData>(20, 20));
    picture->setX(-10);
    picture->setY(-10);
    tile->addChild(picture);
    tile->setX(100);
    tile->setY(100);
    stage->addChild(tile);
    // The picture covers 90 to 110 on the stage, and the hit is reported as the sprite holding it.
    EXPECT_EQ(stage->hitTarget(95, 95), tile);
    EXPECT_EQ(stage->hitTarget(115, 95), nullptr);
    tile->setMouseChildren(false);
    auto inner = std::make_shared<Sprite>();
    inner->graphics().beginFill(0);
    inner->graphics().drawRect(0, 0, 5, 5);
    tile->addChild(inner);
    // With its children switched off, the tile answers for inner's area too.
    EXPECT_EQ(stage->hitTarget(101, 101), tile);
    tile->setMouseChildren(true);
    EXPECT_EQ(stage->hitTarget(101, 101), inner);
}
