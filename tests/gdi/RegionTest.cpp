/*
 * Checks Region against a plain set of pixels on a 24x24 grid through 600 random steps of add,
 * subtract and intersect, with rectangles and with regions of several rectangles, checking after
 * each step that every pixel, the area and the shape of its rectangles agree. The remaining tests
 * fix exact outcomes: equality by covered area whatever the cut, coalescing of stacked strips,
 * bounds, and how area and offset behave at the limits of int.
 */
#include "Region.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace gdi {
namespace {

// The region's pixels checked one by one against a plain pixel set on a small grid.
class RegionModelTest : public testing::Test {
protected:
    static constexpr int kGrid = 24;

    RECT randomRect()
    {
        // A little beyond the grid on each side, so rectangles also cross its edges; some are empty.
        std::uniform_int_distribution<int> coordinate(-3, kGrid + 3);
        int a = coordinate(m_random);
        int b = coordinate(m_random);
        int c = coordinate(m_random);
        int d = coordinate(m_random);
        // Sorted, so never inverted, but empty when a equals b or c equals d.
        return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    }

    static std::vector<bool> pixelsOf(const RECT& r)
    {
        std::vector<bool> set(kGrid * kGrid);
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
                set[y * kGrid + x] = contains(r, POINT {x, y});
        return set;
    }

    static void expectMatches(const Region& region, const std::vector<bool>& model, int step)
    {
        long long count = 0;
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                bool expected = model[y * kGrid + x];
                // Adds 0 or 1, so count ends as the number of pixels in the model.
                count += expected;
                // ASSERT stops at the first wrong pixel; the caller checks HasFatalFailure and
                // ends the test.
                ASSERT_EQ(region.contains(POINT {x, y}), expected)
                    << "pixel " << x << "," << y << " step " << step;
            }
        }
        // Disjoint, non-empty rectangles: the area counts each pixel once.
        EXPECT_EQ(region.area(), count) << "step " << step;
        // Every rectangle is non-empty and each pair is disjoint.
        for (std::size_t i = 0; i < region.rects().size(); ++i) {
            EXPECT_FALSE(isEmpty(region.rects()[i]));
            for (std::size_t j = i + 1; j < region.rects().size(); ++j)
                EXPECT_TRUE(isEmpty(intersect(region.rects()[i], region.rects()[j]))) << "step " << step;
        }
    }

    // A fixed seed makes every run the same.
    std::mt19937 m_random {20240611};
};

TEST_F(RegionModelTest, RandomOperationsKeepThePixelSet)
{
    // Only the grid is modelled, so rectangles are kept inside it for the model's sake.
    const RECT grid {0, 0, kGrid, kGrid};
    Region region;
    std::vector<bool> model(kGrid * kGrid);
    for (int step = 0; step < 600; ++step) {
        RECT r = intersect(randomRect(), grid);
        std::vector<bool> pixels = pixelsOf(r);
        // Steps cycle through add (0 to 2), subtract (3, 4), intersect (5) and a region form (6),
        // whose kind rotates with step / 7: step 6 adds, 13 subtracts, 20 intersects.
        int op = step % 7;
        if (op == 6) {
            // Region-with-region forms, with a second region of a few rectangles.
            Region other;
            std::vector<bool> otherPixels(kGrid * kGrid);
            for (int k = 0; k < 3; ++k) {
                RECT o = intersect(randomRect(), grid);
                other.add(o);
                std::vector<bool> p = pixelsOf(o);
                for (std::size_t i = 0; i < p.size(); ++i)
                    otherPixels[i] = otherPixels[i] || p[i];
            }
            int form = (step / 7) % 3;
            for (std::size_t i = 0; i < model.size(); ++i) {
                if (form == 0)
                    model[i] = model[i] || otherPixels[i];
                else if (form == 1)
                    model[i] = model[i] && !otherPixels[i];
                else
                    model[i] = model[i] && otherPixels[i];
            }
            if (form == 0)
                region.add(other);
            else if (form == 1)
                region.subtract(other);
            else
                region.intersect(other);
        } else if (op < 3) {
            region.add(r);
            for (std::size_t i = 0; i < model.size(); ++i)
                model[i] = model[i] || pixels[i];
        } else if (op < 5) {
            region.subtract(r);
            for (std::size_t i = 0; i < model.size(); ++i)
                model[i] = model[i] && !pixels[i];
        } else {
            region.intersect(r);
            for (std::size_t i = 0; i < model.size(); ++i)
                model[i] = model[i] && pixels[i];
        }
        expectMatches(region, model, step);
        if (HasFatalFailure())
            return;
        // Refilling an empty region keeps later steps from running on nothing, since subtracting
        // or intersecting would keep it empty.
        if (region.empty()) {
            region.add(grid);
            model.assign(model.size(), true);
        }
    }
}

TEST(RegionTest, SameAreaIgnoresHowTheRectanglesAreCut)
{
    Region a;
    a.add(RECT {0, 0, 10, 5});
    a.add(RECT {0, 5, 10, 10});
    Region b;
    b.add(RECT {0, 0, 5, 10});
    b.add(RECT {5, 0, 10, 10});
    EXPECT_TRUE(a.sameArea(b));
    EXPECT_TRUE(a.sameArea(Region(RECT {0, 0, 10, 10})));
    // Taking away the single corner pixel makes the areas differ.
    b.subtract(RECT {9, 9, 10, 10});
    EXPECT_FALSE(a.sameArea(b));
}

TEST(RegionTest, AddingAdjacentStripsCoalesces)
{
    Region r;
    for (int y = 0; y < 100; ++y)
        r.add(RECT {0, y, 50, y + 1});
    // A hundred one-pixel strips of the same span must merge into a single rectangle.
    ASSERT_EQ(r.rects().size(), 1u);
    EXPECT_TRUE(r.rects()[0] == (RECT {0, 0, 50, 100}));
}

TEST(RegionTest, BoundsOfEmptyAndOfSeveralRectangles)
{
    // An empty region's bounds are the all-zero rectangle.
    EXPECT_TRUE(Region().bounds() == (RECT {0, 0, 0, 0}));
    Region r;
    r.add(RECT {5, 6, 7, 8});
    r.add(RECT {-3, 10, 0, 12});
    EXPECT_TRUE(r.bounds() == (RECT {-3, 6, 7, 12}));
    EXPECT_TRUE(Region(RECT {5, 5, 5, 9}).empty());
}

TEST(RegionTest, ExtremeCoordinatesNeitherOverflowNorWrap)
{
    Region wide(RECT {INT_MIN, 0, INT_MAX, 1});
    // INT_MAX − INT_MIN is 2^32 − 1, which needs 64-bit arithmetic.
    EXPECT_EQ(wide.area(), 4294967295LL);
    Region plane(RECT {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    // (2^32 − 1)^2 exceeds LLONG_MAX, so the area is expected to stop there.
    EXPECT_EQ(plane.area(), LLONG_MAX);

    Region r(RECT {INT_MAX - 10, 0, INT_MAX, 10});
    // Both edges are held at INT_MAX, which leaves zero width.
    r.offset(100, 0);
    // Pinned against the edge: nothing left, not wrapped round to negative coordinates.
    EXPECT_TRUE(r.empty());
    EXPECT_FALSE(r.contains(POINT {INT_MIN, 5}));

    Region s(RECT {INT_MIN, 0, INT_MIN + 20, 10});
    s.offset(-10, 0);
    // The left edge is held at INT_MIN while the right moves to INT_MIN + 10, leaving 10 by 10
    // pixels.
    EXPECT_EQ(s.area(), 100);
    EXPECT_TRUE(s.rects()[0] == (RECT {INT_MIN, 0, INT_MIN + 10, 10}));
    // The same holding applies to the free offset: 1 + INT_MAX stays at INT_MAX, and 0 + INT_MIN
    // is INT_MIN exactly.
    EXPECT_TRUE(
        offset(RECT {0, 0, 1, 1}, INT_MAX, INT_MIN) == (RECT {INT_MAX, INT_MIN, INT_MAX, INT_MIN + 1}));
}

} // namespace
} // namespace gdi
