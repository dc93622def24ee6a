// Texts whose header was renamed keep their translation keys under the old module name: a
// translation written for a key must still reach the text the code asks for.
#pragma once

#include "platform/Texts.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace hv::test {

struct KeyedText {
    const char* key;
    QString (*text)();
};

// Installs a marked translation for every key, expects each text to give its own, and takes
// the translations away again.
inline void ExpectTranslatedUnderKeys(std::initializer_list<KeyedText> cases)
{
    const auto marked = [](const char* key) { return QStringLiteral("<%1>").arg(QString::fromLatin1(key)); };
    QHash<QString, QString> translations;
    for (const KeyedText& c : cases)
        translations.insert(QString::fromLatin1(c.key), marked(c.key));
    hv::Texts::setTranslations(translations);
    for (const KeyedText& c : cases)
        EXPECT_EQ(c.text(), marked(c.key)) << c.key;
    hv::Texts::setTranslations({});
}

} // namespace hv::test
