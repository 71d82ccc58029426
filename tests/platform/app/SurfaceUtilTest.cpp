#include "platform/app/SurfaceUtil.h"

#include <gtest/gtest.h>

#include <vector>

using platform::app::SurfaceUtil;

TEST(SurfaceUtil, BandsAroundARectangleCoverTheRestOnce) {
    // Each pixel of the picture lies in exactly one band or in the rectangle, never both.
    const struct {
        const char* name;
        SDL_Rect inner;
        int bands;
    } cases[] = {
        {"centred column", {30, 0, 40, 50}, 2},
        {"centred band", {0, 10, 100, 30}, 2},
        {"inside", {10, 10, 20, 20}, 4},
        {"whole", {0, 0, 100, 50}, 0},
        {"past the edges", {-20, -5, 70, 200}, 1},
        {"outside", {200, 10, 20, 20}, 1},
        {"empty", {0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect bands[4];
        const int n = SurfaceUtil::around(c.inner, 100, 50, bands);
        EXPECT_EQ(n, c.bands);
        std::vector<int> covered(100 * 50, 0);
        for (int i = 0; i < n; ++i)
            for (int y = bands[i].y; y < bands[i].y + bands[i].h; ++y)
                for (int x = bands[i].x; x < bands[i].x + bands[i].w; ++x) {
                    ASSERT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 50);
                    ++covered[y * 100 + x];
                }
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool in = x >= c.inner.x && x < c.inner.x + c.inner.w && y >= c.inner.y &&
                                y < c.inner.y + c.inner.h;
                ASSERT_EQ(covered[y * 100 + x], in ? 0 : 1) << x << "," << y;
            }
    }
}
