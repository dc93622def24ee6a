// The key-signature rows: groups, separators, and accidentals that really are each key's.
#include "theory/KeySignatures.h"

#include "NoteNameHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Name of pitch class `pitch` on the given letter, with as many signs as it takes.
std::string Spell(char letter, int pitch)
{
    const int shift = hv::Mod(pitch - hvtest::NaturalPitchClass(letter) + 6, 12) - 6;
    std::string name(1, letter);
    for (int i = 0; i < (shift < 0 ? -shift : shift); ++i)
        name += shift < 0 ? hv::kFlatSign : hv::kSharpSign;
    return name;
}

// The accidentals of the major scale on the named root.
std::set<std::string> MajorScaleAccidentals(std::string_view root)
{
    constexpr int kMajorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
    const auto parsed = hvtest::ParseName(root);
    std::set<std::string> accidentals;
    const auto rootLetter = hvtest::kLetters.find(parsed->letter);
    for (int degree = 0; degree < 7; ++degree) {
        const auto name
            = Spell(hvtest::kLetters[(rootLetter + degree) % 7], parsed->pitchClass + kMajorSteps[degree]);
        if (name.size() > 1)
            accidentals.insert(name);
    }
    return accidentals;
}

std::string_view WithoutSuffix(const std::string& cell, std::string_view suffix)
{
    std::string_view text = cell;
    EXPECT_TRUE(text.ends_with(suffix)) << cell;
    text.remove_suffix(suffix.size());
    return text;
}

} // namespace

TEST(KeySignatures, SeventeenRowsInThreeGroups)
{
    const auto rows = hv::KeySignatureRows();
    ASSERT_EQ(rows.size(), 17u);
    for (const int separator : {1, 9}) {
        const auto& row = rows[separator];
        EXPECT_TRUE(row.separator);
        EXPECT_EQ(row.cells[0], " ");
        for (int column = 1; column < hv::kKeySignatureColumns; ++column)
            EXPECT_TRUE(row.cells[column].empty());
    }
    EXPECT_EQ(rows[0].cells[0], "C Major");
    EXPECT_EQ(rows[0].cells[1], "A Minor");
    EXPECT_EQ(rows[0].cells[2], "0");
    EXPECT_EQ(rows[8].cells[0], "C♯ Major");
    EXPECT_EQ(rows[8].cells[2], "7♯");
    EXPECT_EQ(rows[16].cells[0], "C♭ Major");
    EXPECT_EQ(rows[16].cells[1], "A♭ Minor");
    EXPECT_EQ(rows[16].cells[2], "7♭");
    EXPECT_EQ(rows[16].cells[9], "F♭");
}

TEST(KeySignatures, EachKeyRowListsItsOwnAccidentalsInSignatureOrder)
{
    const auto rows = hv::KeySignatureRows();
    const std::string sharpOrder[] = {"F♯", "C♯", "G♯", "D♯", "A♯", "E♯", "B♯"};
    const std::string flatOrder[] = {"B♭", "E♭", "A♭", "D♭", "G♭", "C♭", "F♭"};
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (r == 1 || r == 9)
            continue;
        SCOPED_TRACE("row " + std::to_string(r));
        const auto& cells = rows[r].cells;
        EXPECT_FALSE(rows[r].separator);
        const int count = r == 0 ? 0 : r < 9 ? r - 1 : r - 9;
        const auto& order = r < 9 ? sharpOrder : flatOrder;
        const std::string sign(r == 0 ? "" : r < 9 ? hv::kSharpSign : hv::kFlatSign);
        EXPECT_EQ(cells[2], std::to_string(count) + sign);

        std::set<std::string> listed;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(cells[3 + i], i < count ? order[i] : "");
            if (i < count)
                listed.insert(cells[3 + i]);
        }
        const auto major = WithoutSuffix(cells[0], " Major");
        const auto minor = WithoutSuffix(cells[1], " Minor");
        EXPECT_EQ(listed, MajorScaleAccidentals(major));
        // The relative minor lies a minor third below its major.
        const auto majorName = hvtest::ParseName(major);
        const auto minorName = hvtest::ParseName(minor);
        ASSERT_TRUE(majorName && minorName);
        EXPECT_EQ(minorName->pitchClass, hv::Mod12(majorName->pitchClass - 3));
    }
}
