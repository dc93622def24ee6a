#include "platform/Texts.h"

#include <gtest/gtest.h>

namespace SampleStrings {
HV_TEXT(SampleStrings, kGreeting, "Chords : ")
}

TEST(Texts, DefaultIsReturnedExactlyAndTranslationReplacesIt)
{
    hv::Texts::setTranslations({});
    EXPECT_EQ(SampleStrings::kGreeting(), QStringLiteral("Chords : "));
    hv::Texts::setTranslations({{QStringLiteral("SampleStrings.kGreeting"), QStringLiteral("Accords : ")}});
    EXPECT_EQ(SampleStrings::kGreeting(), QStringLiteral("Accords : "));
    hv::Texts::setTranslations({});
}
