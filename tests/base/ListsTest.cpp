/*
 * Tests the bounds-checked list helpers: reads outside the list return a fallback and writes
 * outside it are refused.
 */
#include "base/Lists.h"

#include <gtest/gtest.h>

using namespace qk;

TEST(Lists, OutOfRangeReadsGiveFallbackAndWritesAreIgnored)
{
    // MakeList1(3, 7) gives four elements, indices 0 to 3, all 7, so UpperBound is 3 and index 3
    // can be read.
    QList<int> list = MakeList1<int>(3, 7);
    EXPECT_EQ(UpperBound(list), 3);
    EXPECT_EQ(ListAt(list, 3), 7);
    EXPECT_EQ(ListAt(list, 4, -1), -1);
    EXPECT_EQ(ListAt(list, -1, -1), -1);
    EXPECT_FALSE(ListSet(list, 4, 1));
    EXPECT_FALSE(ListSet(list, -1, 1));
    EXPECT_TRUE(ListSet(list, 1, 9));
    EXPECT_EQ(list, (QList<int> { 7, 9, 7, 7 }));
    // InRange1 rejects index 0 but accepts the upper bound, so its indices run from 1.
    EXPECT_FALSE(InRange1(list, 0));
    EXPECT_TRUE(InRange1(list, 3));
}
