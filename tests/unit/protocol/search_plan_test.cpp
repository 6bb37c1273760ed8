#include "protocol/search_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace tx {
namespace {

// Every combination the search probes, in its order.
std::vector<int> Walk(const SearchPresets& presets) {
    std::vector<int> combos;
    for (int c = FirstComboIndex(presets); c < kComboCount; c = NextComboIndex(c, presets)) {
        combos.push_back(c);
        if (combos.size() > 200) break;  // a loop that never ends fails below instead of hanging
    }
    return combos;
}

TEST(ComboIndex, DigitsAndIndexAreOneNumber) {
    const ComboDigits d{4, 2, 1, 1, 1};
    EXPECT_EQ(ComboIndexOf(d), 4 + 10 + 15 + 30 + 60);
    EXPECT_EQ(DigitsOf(119), d);
    EXPECT_EQ(DigitsOf(5), (ComboDigits{0, 1, 0, 0, 0}));
    const LineSettings line = LineSettingsOfCombo(ComboIndexOf({3, 0, 1, 1, 0}));
    EXPECT_EQ(line.BaudRate, 4800);
    EXPECT_EQ(line.DataBits, 8);
    EXPECT_EQ(line.ParityCode, 2) << "odd";
    EXPECT_EQ(line.StopBits, 2);
    EXPECT_EQ(LineSettingsOfCombo(10).ParityCode, 0) << "none";
    EXPECT_FALSE(IsRtuCombo(59));
    EXPECT_TRUE(IsRtuCombo(60));
}

TEST(AddressRange, SixteenAddressesAnItemAndTheLastEndsAt247) {
    const std::pair<int, AddressRange> cases[] = {{0, {1, 247}}, {1, {1, 16}}, {2, {17, 32}}, {10, {145, 160}},
                                                  {15, {225, 240}}, {16, {241, 247}}};
    for (const auto& [item, range] : cases) {
        const AddressRange got = AddressRangeOf(item);
        EXPECT_EQ(got.Low, range.Low) << kAddrPresetItems[static_cast<std::size_t>(item)];
        EXPECT_EQ(got.High, range.High) << kAddrPresetItems[static_cast<std::size_t>(item)];
    }
}

TEST(SearchOrder, EverythingFixedIsOneCombinationOfSixteenProbes) {
    const SearchPresets presets{1, 1, 2, 3, 1, 2};  // 01H~10H, 9600, 8 BITS, NONE, 1 STOP BIT, RTU
    EXPECT_EQ(Walk(presets), (std::vector<int>{ComboIndexOf({0, 2, 1, 0, 1})}));
    EXPECT_EQ(TotalProbesOf(presets), 16);
}

TEST(SearchOrder, OnlyEvenParityStartsAtFiveAndKeepsEvenParity) {
    const SearchPresets presets{0, 0, 0, 2, 0, 0};
    const std::vector<int> combos = Walk(presets);
    ASSERT_GE(combos.size(), 7U);
    EXPECT_EQ(std::vector<int>(combos.begin(), combos.begin() + 7), (std::vector<int>{5, 6, 7, 8, 9, 20, 21}))
        << "the five baud rates of 7 data bits and 1 stop bit, then 8 data bits";
    for (int c : combos) EXPECT_EQ(DigitsOf(c).Parity, 1) << c;
    // ASCII: 5 baud x 2 lengths x 2 stops; RTU: 5 baud x 2 stops at 8 data bits.
    EXPECT_EQ(combos.size(), 30U);
    EXPECT_EQ(TotalProbesOf(presets), 30 * 247);
}

TEST(SearchOrder, NothingFixedTriesRtuWithEightDataBitsOnly) {
    const std::vector<int> combos = Walk({});
    ASSERT_EQ(combos.size(), 90U);
    for (std::size_t i = 0; i < combos.size(); ++i) {
        EXPECT_EQ(combos[i] < 60, i < 60) << "ASCII first";
        if (combos[i] >= 60) {
            EXPECT_EQ(DigitsOf(combos[i]).Length, 1) << combos[i];
        }
        if (i > 0) {
            EXPECT_GT(combos[i], combos[i - 1]);
        }
    }
    EXPECT_EQ(std::vector<int>(combos.begin(), combos.begin() + 6), (std::vector<int>{0, 1, 2, 3, 4, 5}))
        << "baud 9600, 19200, 38400, 4800, 2400 innermost, then parity";
    EXPECT_EQ(TotalProbesOf({}), 22230);
}

TEST(SearchOrder, SevenDataBitsFixedStillTriesEveryRtuCombinationAtEightBits) {
    const SearchPresets presets{0, 0, 1, 0, 0, 0};
    const std::vector<int> combos = Walk(presets);
    ASSERT_EQ(combos.size(), 60U);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(DigitsOf(combos[i]).Length, 0);
    const std::vector<int> all = Walk({});
    EXPECT_EQ(std::vector<int>(combos.begin() + 30, combos.end()), std::vector<int>(all.begin() + 60, all.end()))
        << "the RTU pass of an open search";
    EXPECT_EQ(TotalProbesOf(presets), 60 * 247);
}

// TotalProbes is the walk's length times the addresses for every way of fixing the settings that the
// preset boxes allow.
TEST(SearchOrder, TotalProbesCountsEveryProbeOfTheOrder) {
    for (int mask = 0; mask < 32; ++mask) {
        for (int variant = 0; variant < 2; ++variant) {
            SearchPresets p;
            p.Address = 16;
            if (mask & 1) p.Baud = 4 + variant;
            if (mask & 2) p.Length = 1 + variant;
            if (mask & 4) p.Parity = 3 - variant;
            if (mask & 8) p.Stop = 1 + variant;
            if (mask & 16) p.Protocol = 1 + variant;
            MakePresetsConsistent(p);
            const std::vector<int> combos = Walk(p);
            EXPECT_EQ(TotalProbesOf(p), static_cast<int>(combos.size()) * 7)
                << p.Baud << p.Length << p.Parity << p.Stop << p.Protocol;
            for (int c : combos) {
                const ComboDigits d = DigitsOf(c);
                if (p.Parity > 0) {
                    EXPECT_EQ(d.Parity, p.Parity - 1);
                }
                if (p.Stop > 0) {
                    EXPECT_EQ(d.Stop, p.Stop - 1);
                }
                if (p.Protocol > 0) {
                    EXPECT_EQ(d.Framing, p.Protocol - 1);
                }
                if (p.Length > 0 && d.Framing == 0) {
                    EXPECT_EQ(d.Length, p.Length - 1);
                }
                if (d.Framing == 1) {
                    EXPECT_EQ(d.Length, 1);
                }
            }
        }
    }
}

TEST(ComboLabel, FirstLabelAndLaterOnesByCharacterPosition) {
    EXPECT_EQ(FirstComboLabel(1, 5), "COM01, 9600,7,E,1,ASCII");
    EXPECT_EQ(FirstComboLabel(12, ComboIndexOf({0, 2, 1, 0, 1})), "COM12, 9600,8,N,1,  RTU");
    std::string label = FirstComboLabel(3, 5);
    FollowComboLabel(label, ComboIndexOf({1, 2, 1, 1, 1}));
    EXPECT_EQ(label, "COM03,19200,8,N,2,RTU  ");
    FollowComboLabel(label, ComboIndexOf({4, 0, 0, 0, 0}));
    EXPECT_EQ(label, "COM03, 2400,7,O,1,ASCII");
}

TEST(SearchTexts, EstimateCompletionAndResultRows) {
    EXPECT_EQ(EstimateText(684, 0), "Estimate time left : 2  min,,5 sec");  // 684 x 183 ms = 125 s
    EXPECT_EQ(EstimateText(100, 70), "Estimate time left : 5 sec");
    EXPECT_EQ(EstimateText(16, 16), "Estimate time left : 0 sec");
    EXPECT_EQ(EstimateText(22230, 0), "Estimate time left : 67  min,,48 sec");
    EXPECT_EQ(SearchCompletedText(2), "Search Completed,Found 2 items");
    EXPECT_EQ(SearchAbortText(0), "Search abort,Found 0 items");
    EXPECT_EQ(FoundAddressText(10), "0AH");
    EXPECT_EQ(FoundAddressText(247), "F7H");
    EXPECT_EQ(FoundProtocolText("COM01, 9600,7,E,1,ASCII"), " 9600,7,E,1,ASCII");
    EXPECT_EQ(FoundProtocolText("COM"), "");
}

TEST(SearchResult, ChoosingTakesTheCombinationAndSetFillsTheManualSettings) {
    const SearchPresets chosen = PresetsOfCombo(ComboIndexOf({3, 0, 1, 1, 1}), 7);
    EXPECT_EQ(chosen, (SearchPresets{7, 4, 2, 1, 2, 2}));
    const LineSelections line = SelectionsOfPresets(chosen, {});
    EXPECT_EQ(line.BaudIndex, 1) << "4800bps";
    EXPECT_EQ(line.ParityIndex, 2) << "Odd";
    EXPECT_EQ(line.DataIndex, 1);
    EXPECT_EQ(line.StopIndex, 1);
    EXPECT_EQ(line.FormatIndex, 1);
    const std::pair<int, int> bauds[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 0}};
    for (const auto& [preset, group] : bauds) {
        EXPECT_EQ(SelectionsOfPresets({0, preset, 1, 2, 1, 1}, {}).BaudIndex, group) << kBaudItems[group];
    }
    EXPECT_EQ(SelectionsOfPresets({0, 1, 1, 2, 1, 1}, {}).ParityIndex, 1) << "EVEN is Even";
    EXPECT_EQ(SelectionsOfPresets({0, 1, 1, 3, 1, 1}, {}).ParityIndex, 0) << "NONE is None";
    const LineSelections kept{4, 1, 0, 1, 0};
    EXPECT_EQ(SelectionsOfPresets({}, kept).BaudIndex, 4) << "an open preset leaves the dialog's choice";
}

TEST(PresetRules, RtuForcesEightBitsAndTheDataBitsChooseTheStopBits) {
    struct Case {
        SearchPresets Before, After;
    };
    const Case cases[] = {
        {{0, 0, 1, 0, 0, 2}, {0, 0, 2, 0, 0, 2}},  // RTU with 7 BITS: 8 BITS
        {{0, 0, 2, 1, 2, 0}, {0, 0, 2, 1, 1, 0}},  // 8 BITS, ODD: 1 STOP BIT
        {{0, 0, 2, 2, 2, 0}, {0, 0, 2, 2, 1, 0}},  // 8 BITS, EVEN: 1 STOP BIT
        {{0, 0, 1, 3, 1, 0}, {0, 0, 1, 3, 2, 0}},  // 7 BITS, NONE: 2 STOP BITS
        {{0, 0, 1, 3, 0, 2}, {0, 0, 2, 3, 0, 2}},  // RTU, 7 BITS, NONE: 8 BITS, stop left open
        {{0, 0, 2, 3, 2, 0}, {0, 0, 2, 3, 2, 0}},  // 8 BITS, NONE: as chosen
        {{0, 0, 0, 1, 2, 0}, {0, 0, 0, 1, 2, 0}},  // open data bits: nothing forced
    };
    for (const Case& c : cases) {
        SearchPresets p = c.Before;
        MakePresetsConsistent(p);
        EXPECT_EQ(p, c.After) << c.Before.Length << c.Before.Parity << c.Before.Stop << c.Before.Protocol;
    }
}

}  // namespace
}  // namespace tx
