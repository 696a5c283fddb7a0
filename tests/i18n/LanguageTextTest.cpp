#include <gtest/gtest.h>

#include "i18n/LanguageText.h"

using namespace Qt::StringLiterals;
using namespace qk;

TEST(PickLanguageText, PicksThePartOfTheCurrentLanguage)
{
    struct Case
    {
        QString text;
        QString tongue;
        QString expected;
    };
    const Case cases[] = {
        { u"<!--RU-->Вход<!--EN-->Input"_s, u"EN"_s, u"Input"_s },
        { u"<!--RU-->Вход<!--EN-->Input"_s, u"RU"_s, u"Вход"_s },
        { u"Вход<!--EN-->Input<!--DE-->Eingang"_s, u"EN"_s, u"Input"_s },
        // A language without a part gets the part before the first marker...
        { u"Вход<!--EN-->Input"_s, u"DE"_s, u"Вход"_s },
        // ...which is empty when the text starts with a marker.
        { u"<!--RU-->Вход<!--EN-->Input"_s, u"DE"_s, QString() },
        // Markers compare exactly: a lower-case marker is not the EN marker.
        { u"Вход<!--en-->Input"_s, u"EN"_s, u"Вход"_s },
        { u"No markers at all"_s, u"EN"_s, u"No markers at all"_s },
        { u"<!--RU-->Вход<!--EN-->Input"_s, QString(), u"<!--RU-->Вход<!--EN-->Input"_s },
        { u"<!--EN-->"_s, u"EN"_s, QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickLanguageText(c.text, c.tongue), c.expected)
            << c.text.toStdString() << " / " << c.tongue.toStdString();
}

TEST(LanguageTextEscapes, CaptionValuesAndBack)
{
    EXPECT_EQ(UnescapeLanguageText(u"a\\|b"_s), u"a|b"_s);
    EXPECT_EQ(UnescapeLanguageText(u"a|b"_s), u"a\r\nb"_s);
    EXPECT_EQ(UnescapeLanguageText(u"|\\|\\x\\"_s), u"\r\n|\\x\\"_s);

    // Whatever a window shows survives a round trip through one line of the file.
    for (const QString &text : { u"a|b\nc"_s, u"x\r\ny"_s, u"\\|"_s, u"plain"_s }) {
        const QString escaped = EscapeLanguageText(text);
        EXPECT_FALSE(escaped.contains(u'\n') || escaped.contains(u'\r'));
        QString back = UnescapeLanguageText(escaped);
        back.replace(u"\r\n"_s, u"\n"_s);
        QString expected = text;
        expected.replace(u"\r\n"_s, u"\n"_s);
        EXPECT_EQ(back, expected) << text.toStdString();
    }
}
