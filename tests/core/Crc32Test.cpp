/*
 * Checks CRC-32 over raw bytes, narrow text and UTF-16 text, in a standard and a plain form,
 * including null and empty input.
 */
#include "core/crypto/Crc32.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc32, StandardAndPlainFormsGiveTheirKnownValues)
{
    // Expected values from an independent CRC-32 (zlib); the plain form is the same loop started
    // from 0 without the final inversion.
    EXPECT_EQ(CalcCrc32A("123456789"), 0xCBF43926u) << "the published check value";
    EXPECT_EQ(CalcCrc32A("123456789", false), 0x2DFD2D88u);
    EXPECT_EQ(CalcCrc32("123456789", 9, true), 0xCBF43926u);
    // The defaults differ: without the last argument CalcCrc32A gives the standard value, while
    // CalcCrc32 and CalcCrc32W give the plain one.
    EXPECT_EQ(CalcCrc32("123456789", 9), 0x2DFD2D88u);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(CalcCrc32(fox.data(), fox.size(), true), 0x414FA339u);
    EXPECT_EQ(CalcCrc32(fox.data(), fox.size()), 0xB9C60808u);
}

TEST(Crc32, WideTextIsTakenAsUtf16LeBytes)
{
    EXPECT_EQ(CalcCrc32W(u""), 0u);
    EXPECT_EQ(CalcCrc32W(nullptr), 0u);
    EXPECT_EQ(CalcCrc32W(u"A"), CalcCrc32("A\0", 2));
    EXPECT_EQ(CalcCrc32W(u"A"), 0xE9627E44u);
    EXPECT_EQ(CalcCrc32W(u"Grüße"), 0x96FE657Bu);
    EXPECT_EQ(CalcCrc32W(u"Grüße", true), 0x75740D0Du);
}

TEST(Crc32, EmptyInputs)
{
    EXPECT_EQ(CalcCrc32(nullptr, 0), 0u);
    // With no bytes, the standard form inverts its all-ones start value back to 0.
    EXPECT_EQ(CalcCrc32("x", 0, true), 0u);
    EXPECT_EQ(CalcCrc32A(""), 0u);
    EXPECT_EQ(CalcCrc32A(nullptr, false), 0u);
}
