/*
 * Fills a pool of integers, then cycles, drains and refills it, checking first-in, first-out order
 * and a buffer that keeps its size.
 */
#include "tambrisk/general/FifoPool.h"

#include <gtest/gtest.h>

#include <vector>

using tambrisk::general::FifoPool;

TEST(FifoPool, HandsItemsBackInTheOrderTheyCameWithinItsBuffer) {
    FifoPool<int> pool;
    pool.reserve(4);
    for (int i = 1; i <= 4; ++i) pool.put(i);
    const std::size_t buffer = pool.capacity();
    std::vector<int> taken;
    // Take one, put one, many times over: the list packs itself in its buffer and keeps the order.
    for (int next = 5; next <= 40; ++next) {
        // Taking before putting holds the count at or below the reserved four, so 36 rounds fit
        // only if freed room is used again.
        taken.push_back(pool.take());
        pool.put(next);
        ASSERT_EQ(pool.size(), 4u);
        ASSERT_EQ(pool.capacity(), buffer) << "after putting " << next;
    }
    while (!pool.empty()) taken.push_back(pool.take());
    EXPECT_EQ(pool.capacity(), buffer) << "emptied, the pool keeps its buffer";
    std::vector<int> want;
    for (int i = 1; i <= 40; ++i) want.push_back(i);
    EXPECT_EQ(taken, want);
    pool.put(7);
    EXPECT_TRUE(pool.contains(7));
    EXPECT_FALSE(pool.contains(5));
    EXPECT_EQ(pool.front(), 7);
}
