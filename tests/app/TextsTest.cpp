// The text modules: defaults byte for byte, and keys that translations are found under.
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "platform/UT.h"

#include <gtest/gtest.h>

namespace {

struct TranslationsGuard {
    // The translation table is shared by the whole process, so it is emptied even when a test
    // leaves early; otherwise later tests would read translated texts instead of the defaults.
    ~TranslationsGuard() { hv::Texts::setTranslations({}); }
};

TEST(Texts, DefaultsKeepTheirBlanksLineBreaksAndAccents)
{
    // The accented literal is broken before the f because a hex escape takes in any hex digits
    // that follow it, and \xA9f would be one oversized character.
    const std::pair<QString, QString> cases[] = {
        {HVStrings::kKeyboard(), QStringLiteral(" Keyboard ")},
        {Strings::kPlayer(), QStringLiteral(" Player ")},
        {Strings::SLastCheck(), QStringLiteral("Last check : ")},
        {Strings::kTimeSignature(), QStringLiteral("Time Signature : ")},
        {UT::kTheErrorCode(), QStringLiteral("Error code: ")},
        {Strings::kPlayIt(), QStringLiteral("Play It !\rHold the shift key to play descending")},
        {Strings::kPrefWindowTitle(), QString::fromUtf8("Pr\xC3\xA9" "f\xC3\xA9" "rences...")},
        {Strings::MPref(), QStringLiteral("Preferences")},
        {Strings::kUseQT(), QStringLiteral("Use QuickTIme if present")},
        {HVStrings::kFavoriteFolderName(), QStringLiteral("Harmovia Favorites")},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(Texts, HelpAddressIsTheManualPageOnTheHomePage)
{
    // The address is joined by the compiler from adjacent literals, so HV_HOMEPAGE_URL has to be a
    // string literal.
    EXPECT_EQ(HVStrings::kHelpURL(), QStringLiteral(HV_HOMEPAGE_URL "/Harmovia/HVManual/HVManual.html"));
    EXPECT_TRUE(HVStrings::kHelpURL().startsWith(QStringLiteral("https://")));
}

TEST(Texts, TranslationsAreFoundUnderTheirOwnKeysOnly)
{
    TranslationsGuard guard;
    hv::Texts::setTranslations({{QStringLiteral("UT.kTheErrorCode"), QStringLiteral("without blank")},
                                {QStringLiteral("HVStrings.sAppName"), QStringLiteral("Name")}});
    // The key of this text ends in a blank, so the entry without one is not found and the default
    // stays.
    EXPECT_EQ(UT::kTheErrorCode(), QStringLiteral("Error code: "));
    EXPECT_EQ(HVStrings::sAppName(), QStringLiteral("Name"));
    // A key missing from the table falls back to its default even while other translations are
    // set.
    EXPECT_EQ(HVStrings::kMainWindowTitle(), QStringLiteral("Harmovia"));

    // This table replaces the previous one.
    hv::Texts::setTranslations({{QStringLiteral("UT.kTheErrorCode "), QStringLiteral("Code : ")}});
    EXPECT_EQ(UT::kTheErrorCode(), QStringLiteral("Code : "));
}

} // namespace
