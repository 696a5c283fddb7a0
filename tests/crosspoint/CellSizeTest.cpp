#include <gtest/gtest.h>

#include "crosspoint/CrosspointMetrics.h"

namespace qk {
namespace {

TEST(RoundDivHalfEven, RoundsHalvesToEvenOnBothSides)
{
    struct Case
    {
        long long a, b, expected;
    };
    const Case cases[] = {
        { 7397, 7, 1057 },
        { 1845, 2, 922 },
        { 1847, 2, 924 },
        { 1846, 4, 462 },
        { 1850, 4, 462 }, // 462.5 -> 462
        { 1854, 4, 464 }, // 463.5 -> 464
        { -5, 2, -2 },
        { -7, 2, -4 },
        { -8, 3, -3 },
        { 0, 5, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundDivHalfEven(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

struct SizeCase
{
    const char *what;
    int frameWidth, frameHeight, inputs, rows;
    bool doubleWidth;
    CellSize expected;
};

class CellSizeRule : public testing::TestWithParam<SizeCase>
{
};

TEST_P(CellSizeRule, GivesTheExpectedCell)
{
    const SizeCase &c = GetParam();
    EXPECT_EQ(ComputeCellSize(c.frameWidth, c.frameHeight, c.inputs, c.rows, c.doubleWidth), c.expected);
}

// Heights: (Hf - 525 - 180) / R rounded, minus 90, lowest bit cleared, then 495..1335.
// Hf = 705 + R * 790 gives 790 - 90 = 700.
INSTANTIATE_TEST_SUITE_P(Layout, CellSizeRule,
    testing::Values(
        // 7397 / 7 = 1056.7 -> 1057 -> 1056, then squared down to H = 700.
        SizeCase { "square, height limits", 10007, 705 + 4 * 790, 7, 4, false, { 700, 700 } },
        // Tall frame: H = 1335 max (odd stays), W 1056 < H so H follows W.
        SizeCase { "square, width limits", 10007, 20000, 7, 4, false, { 1056, 1056 } },
        // (4455 - 2610) / 2 = 922.5 -> 922 (even); already even.
        SizeCase { "half rounds to even", 4455, 20000, 2, 1, false, { 922, 922 } },
        // (4457 - 2610) / 2 = 923.5 -> 924.
        SizeCase { "half rounds up to even", 4457, 20000, 2, 1, false, { 924, 924 } },
        // Many rows: the quotient falls below the minimum, raised to 495.
        SizeCase { "many outputs", 20000, 3000, 4, 64, false, { 495, 495 } },
        // A frame smaller than the margins gives negative sizes: the minimum, not a wrap-around.
        SizeCase { "tiny frame", 100, 100, 4, 4, false, { 495, 495 } },
        SizeCase { "huge frame", 100000, 100000, 2, 2, false, { 1335, 1335 } },
        // Double width: H = 600, W = 2000 -> W = 2H = 1200.
        SizeCase { "double width capped at 2H", 2610 + 4 * 2000, 705 + 2 * 690, 4, 2, true, { 1200, 600 } },
        // Double width: W = 1000 < 2H = 1334 -> H = 500.
        SizeCase { "double width narrows height", 2610 + 4 * 1000, 20000, 4, 2, true, { 1000, 500 } },
        // Double width: W raised to 990, H = 495 from W div 2 (truncating).
        SizeCase { "double width minimum", 3000, 20000, 8, 2, true, { 990, 495 } },
        SizeCase { "no columns counts as one", 2610 + 800, 705 + 890, 0, 0, false, { 800, 800 } }),
    [](const testing::TestParamInfo<SizeCase> &info) {
        std::string name = info.param.what;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
} // namespace qk
