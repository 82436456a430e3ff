/*
 * Tests the word rules of the store. Exactly one word counts as true. A flags text is thirteen
 * slash-separated words, and an item is granted only where its word is 假. Length is measured as in
 * a two-byte Chinese code page. Text converted to the local code page and back must come out
 * unchanged.
 */
#include "store/words.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

TEST(TruthWords, OnlyZhenIsTrue)
{
    EXPECT_TRUE(isTrueWord(u"真"_s));
    // The empty string, a leading space, a digit and an English word are each rejected, so only an
    // exact match is true.
    for (const QString& w : {u"假"_s, u""_s, u"true"_s, u"1"_s, u" 真"_s})
        EXPECT_FALSE(isTrueWord(w)) << w.toStdString();
}

TEST(Flags, ZhenDeniesJiaGrantsAndMissingWordsDeny)
{
    const QString allDenied = u"真/真/真/真/真/真/真/真/真/真/真/真/真"_s;
    EXPECT_EQ(allDeniedFlags(), allDenied);
    EXPECT_EQ(allGrantedFlags(), u"假/假/假/假/假/假/假/假/假/假/假/假/假"_s);
    for (int p = 1; p <= kFlagCount; ++p) {
        EXPECT_FALSE(flagGranted(allDenied, p));
        EXPECT_TRUE(flagGranted(allGrantedFlags(), p));
    }
    // "假" in positions 1 and 5 only.
    const QString some = u"假/真/真/真/假/真/真/真/真/真/真/真/真"_s;
    for (int p = 1; p <= kFlagCount; ++p)
        EXPECT_EQ(flagGranted(some, p), p == 1 || p == 5) << p;
    // An account without flags, or with too few words, gets nothing beyond its words.
    EXPECT_FALSE(flagGranted(u""_s, 1));
    // Positions are 1-based: with two words, position 2 reads the second word, and position 3 has
    // no word at all and is denied.
    EXPECT_TRUE(flagGranted(u"假/假"_s, 2));
    EXPECT_FALSE(flagGranted(u"假/假"_s, 3));
    EXPECT_FALSE(flagGranted(allGrantedFlags(), 0));
    EXPECT_FALSE(flagGranted(allGrantedFlags(), 14));
}

TEST(Flags, OnlyTheWordsTheStaffWindowWritesCount)
{
    // Any other word in a flags text (a damaged row, a hand-edited copy) denies its item.
    for (const QString& word : {u"是"_s, u"1"_s, u"false"_s, u" 假"_s, u"假 "_s, u"jia"_s, u"真假"_s}) {
        const QString flags = word + u"/假/真"_s;
        EXPECT_FALSE(flagGranted(flags, 1)) << word.toStdString();
        EXPECT_TRUE(flagGranted(flags, 2));
        EXPECT_FALSE(flagGranted(flags, 3));
    }
}

TEST(Flags, BuiltFromGrants)
{
    QList<bool> granted(kFlagCount, false);
    // Indexes 0 and 4 of the list become positions 1 and 5, so the text equals the mixed example
    // in the test above.
    granted[0] = granted[4] = true;
    EXPECT_EQ(flagsText(granted), u"假/真/真/真/假/真/真/真/真/真/真/真/真"_s);
}

TEST(GbkLength, ChineseCountsTwo)
{
    // CJK characters, full-width punctuation and full-width digits count two each, and ASCII
    // counts one: 可乐x3 is 2+2+1+1 = 6.
    const std::pair<QString, int> cases[] = {
        {u""_s, 0}, {u"abc"_s, 3}, {u"真"_s, 2}, {u"商品名称"_s, 8}, {u"可乐x3"_s, 6}, {u"，"_s, 2}, {u"１"_s, 2},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(gbkLength(text), length) << text.toStdString();
}

TEST(LocalCodePage, RoundTripsChineseAndBeyond)
{
    // The text mixes Chinese, ASCII, an emoji and an accented letter, and every one must come back
    // unchanged.
    const QString text = u"中国红.she 😀 ü"_s;
    EXPECT_EQ(fromLocal8(toLocal8(text)), text);
    // Pins the exact two bytes one character becomes, not only that the round trip works.
    EXPECT_EQ(toLocal8(u"真"_s), QByteArray("\xD5\xE6"));
}

} // namespace
} // namespace tavrin
