// The text lookup: a text is replaced by a translation found under its own "Module.kName" key
// only, and keeps its English default otherwise.
#include "platform/HVStrings.h"
#include "platform/UT.h"

#include <gtest/gtest.h>

namespace {

struct TranslationsGuard {
    ~TranslationsGuard() { hv::Texts::setTranslations({}); }
};

TEST(Texts, TranslationsAreFoundUnderTheirOwnKeysOnly)
{
    TranslationsGuard guard;
    hv::Texts::setTranslations({{QStringLiteral("UT.kTheErrorCode"), QStringLiteral("without blank")},
                                {QStringLiteral("HVStrings.sAppName"), QStringLiteral("Name")}});
    EXPECT_EQ(UT::kTheErrorCode(), QStringLiteral("Error code: "));
    EXPECT_EQ(HVStrings::sAppName(), QStringLiteral("Name"));
    EXPECT_EQ(HVStrings::kMainWindowTitle(), QStringLiteral("Harmovia"));

    hv::Texts::setTranslations({{QStringLiteral("UT.kTheErrorCode "), QStringLiteral("Code : ")}});
    EXPECT_EQ(UT::kTheErrorCode(), QStringLiteral("Code : "));
}

} // namespace
