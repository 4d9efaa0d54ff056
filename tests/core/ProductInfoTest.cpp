/*
 * Checks that the support address has an @ after its first character.
 */
#include "core/log/ProductInfo.h"

#include <gtest/gtest.h>

TEST(ProductInfo, SupportAddressIsAnEmailAddress)
{
    EXPECT_GT(product::SupportEmail().Find(u'@'), 0);
}
