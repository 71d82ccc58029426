/*
 * Checks how events reach listeners: by type name, then by priority, then in the order they were
 * added. Listeners are held per dispatcher and named by the token that adding them returned, which
 * is what removes them later. Several tests change the dispatcher from inside a running dispatch,
 * because the list, the callbacks and the sender itself must outlast such changes. Others follow
 * an event up a chain of parents and read back the flags that listeners set on it.
 */
#include "platform/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ExpectedErrors.h"
#include "platform/core/ErrorBarrier.h"

using namespace platform::core;

namespace {
// A link in a bubbling chain. The parent is held weakly so that a child does not keep it alive;
// lock() gives null for an unset or destroyed parent, and so the root has nowhere further to send.
struct Node : EventDispatcher {
    std::weak_ptr<Node> parent;
    std::shared_ptr<EventDispatcher> bubbleParent() const override { return parent.lock(); }
};
}  // namespace

TEST(EventDispatcher, PriorityThenInsertionOrder) {
    auto d = std::make_shared<EventDispatcher>();
    std::vector<int> seen;
    d->addEventListener("x", [&](Event&) { seen.push_back(1); });
    d->addEventListener(
        "x", [&](Event&) { seen.push_back(2); }, 5);
    d->addEventListener("x", [&](Event&) { seen.push_back(3); });
    d->addEventListener("y", [&](Event&) { seen.push_back(9); });
    d->dispatchEventWith("x");
    // Priority 5 puts 2 first; 1 and 3 share the default priority and keep the order they were
    // added in. The 9 listens to another type.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 3}));
}

TEST(EventDispatcher, EditsDuringDispatch) {
    auto d = std::make_shared<EventDispatcher>();
    std::vector<int> seen;
    // Both tokens are declared ahead of the listeners because the first callback captures them by
    // reference and reads them at dispatch time, when both have been assigned.
    ListenerToken second = NO_LISTENER;
    ListenerToken self = NO_LISTENER;
    self = d->addEventListener("x", [&](Event&) {
        seen.push_back(1);
        d->removeEventListener(self);    // itself: its captures must survive the rest of the call
        d->removeEventListener(second);  // a later one: not called any more
        d->addEventListener("x", [&](Event&) { seen.push_back(4); });  // waits for the next dispatch
        seen.push_back(11);
    });
    second = d->addEventListener("x", [&](Event&) { seen.push_back(2); });
    d->addEventListener("x", [&](Event&) { seen.push_back(3); });
    d->dispatchEventWith("x");
    // The first listener runs to its end (1, 11) though it removed itself, 2 is removed before its
    // turn, 3 still runs, and the new 4 is not part of this dispatch.
    EXPECT_EQ(seen, (std::vector<int>{1, 11, 3}));
    seen.clear();
    d->dispatchEventWith("x");
    // The listener that added 4 is gone, so 4 was added once and comes after 3.
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    // A token that has already been removed is reported with false.
    EXPECT_FALSE(d->removeEventListener(self));
}

TEST(EventDispatcher, OwnerDroppedInsideItsOwnListener) {
    auto d = std::make_shared<EventDispatcher>();
    std::weak_ptr<EventDispatcher> weak = d;
    bool after = false;
    d->addEventListener("x", [&](Event&) { d.reset(); });
    d->addEventListener("x", [&](Event&) { after = !weak.expired(); });
    // The first listener empties d, the last outside owner, so the call goes through a raw
    // pointer. The dispatcher has to hold a reference to itself until the second listener has run,
    // and release it afterwards.
    EventDispatcher* raw = d.get();
    raw->dispatchEventWith("x");
    EXPECT_TRUE(after) << "the sender must live until its dispatch ends";
    EXPECT_TRUE(weak.expired());
}

TEST(EventDispatcher, ThrowingListenerEndsOnlyItself) {
    dolvek::test::expectCaughtErrors(1, "cannot load item");
    // The count is static and may include errors caught by earlier tests, so the comparison with 1
    // needs a reset first.
    ErrorBarrier::resetCount();
    auto d = std::make_shared<EventDispatcher>();
    int ran = 0;
    d->addEventListener("x", [&](Event&) { throw std::runtime_error("cannot load item"); });
    d->addEventListener("x", [&](Event&) { ++ran; });
    d->dispatchEventWith("x");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ErrorBarrier::caughtCount(), 1);
    EXPECT_EQ(ErrorBarrier::lastError(), "cannot load item");
}

TEST(EventDispatcher, BubblesUntilStopped) {
    auto root = std::make_shared<Node>();
    auto mid = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    mid->parent = root;
    leaf->parent = mid;
    std::vector<std::string> seen;
    // The phase is appended to the name: 2 for the node that dispatched the event, 3 for a parent
    // on the way up.
    leaf->addEventListener("t", [&](Event& e) { seen.push_back("leaf" + std::to_string(e.eventPhase())); });
    mid->addEventListener("t", [&](Event& e) {
        seen.push_back("mid" + std::to_string(e.eventPhase()));
        // While bubbling, target stays the leaf and currentTarget moves to the node whose listener
        // is running.
        EXPECT_EQ(e.target(), leaf.get());
        EXPECT_EQ(e.currentTarget(), mid.get());
        e.stopPropagation();
    });
    root->addEventListener("t", [&](Event&) { seen.push_back("root"); });
    Event bubbling("t", true);
    leaf->dispatchEvent(bubbling);
    Event flat("t", false);
    leaf->dispatchEvent(flat);
    // The bubbling event gives leaf2 and mid3, then stops before the root. The flat one stays on
    // the leaf and adds the second leaf2.
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf2", "mid3", "leaf2"}));
}

TEST(EventDispatcher, PreventDefaultOnlyWhenCancelable) {
    auto d = std::make_shared<EventDispatcher>();
    d->addEventListener("k", [](Event& e) { e.preventDefault(); });
    Event plain("k");
    Event cancelable("k", false, true);
    // dispatchEvent returns false when the default was prevented. The plain event ignores
    // preventDefault, so it still gives true.
    EXPECT_TRUE(d->dispatchEvent(plain));
    EXPECT_FALSE(d->dispatchEvent(cancelable));
}

TEST(EventDispatcher, TypedListenerSkipsOtherClasses) {
    struct Hit : Event {
        Hit() : Event("h") {}
        int v = 7;
    };
    auto d = std::make_shared<EventDispatcher>();
    int got = 0;
    d->on<Hit>("h", [&](Hit& h) { got += h.v; });
    Hit h;
    d->dispatchEvent(h);
    // This sends a plain Event under the same name. The typed listener must check the class before
    // its cast, so the sum stays 7 and does not become 14.
    d->dispatchEventWith("h");
    EXPECT_EQ(got, 7);
}

// Type names past the short-string limit and names put together at run time match their
// listeners like literals do, and only their own.
TEST(EventDispatcher, TypeNamesOfAnyLengthAndOriginMatchTheirListenersOnly) {
    const std::string longName = std::string("removedFrom") + "Stage";
    const std::string longer = "a type name well past the short-string limit of the library";
    auto d = std::make_shared<EventDispatcher>();
    std::vector<std::string> seen;
    // Two of these names have the same length and differ in their last letter, so a match on
    // length or on a leading part would call the wrong listener.
    for (const char* type :
         {"x", "removedFromStage", "removedFromStagf", "a type name well past the short-string limit of the library"})
        d->addEventListener(type, [&seen](Event& e) { seen.push_back(e.type()); });
    EXPECT_TRUE(d->hasEventListener(longName));
    EXPECT_FALSE(d->hasEventListener("removedFromStag"));
    d->dispatchEventWith(longName);
    Event e(longer);
    d->dispatchEvent(e);
    d->dispatchEventWith("x");
    d->dispatchEventWith("removedFromStag");  // a prefix of a listened name
    // One entry for each name that has a listener; the prefix sent last adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{longName, longer, "x"}));
    // One stored name per type, whatever it was made from.
    EXPECT_EQ(&Event(longName).type(), &Event("removedFromStage").type());
    EXPECT_EQ(Event(longName).toString(),
              "[Event type=\"removedFromStage\" bubbles=false cancelable=false eventPhase=0]");
    d->removeEventListeners(longName);
    EXPECT_FALSE(d->hasEventListener("removedFromStage"));
    EXPECT_TRUE(d->hasEventListener("removedFromStagf"));
    // Of the four listeners added, only the one for longName was removed.
    EXPECT_EQ(d->listenerCount(), 3u);
}
