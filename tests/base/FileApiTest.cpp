/*
 * Tests the thin file-system layer, which reports outcomes as numeric codes. It covers existence
 * and directory checks, folder creation and deletion, wildcard matching, and ListFiles, which
 * returns matching files in case-insensitive order.
 */
#include "base/FileApi.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

TEST(FileApi, PrimitivesReportTheirCodes)
{
    TempHome home;
    const QString file = home.file(u"f.ini"_s);
    ASSERT_TRUE(writeBytes(file, "x"));

    int error = -1;
    // FileExists returns attribute bits when the path exists and -1 when it does not; the reason
    // goes through the optional error pointer and is 0 on success.
    EXPECT_GT(FileExists(file, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FileExists(file) & kAttributeDirectory, 0);
    EXPECT_NE(FileExists(home.path()) & kAttributeDirectory, 0);
    EXPECT_EQ(FileExists(home.file(u"none"_s), &error), -1);
    EXPECT_EQ(error, kErrorFileNotFound);
    // A path that runs through a regular file counts as a missing path, not a missing file, so the
    // two codes tell a bad folder apart from an absent name.
    EXPECT_EQ(FileExists(file + u"/below"_s, &error), -1);
    EXPECT_EQ(error, kErrorPathNotFound);

    // Redundant trailing slashes still name the directory.
    EXPECT_TRUE(IsDirectory(home.path() + u"//"_s));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_FALSE(IsDirectory(home.file(u"none"_s)));

    const QString sub = home.file(u"sub"_s);
    EXPECT_EQ(MakeDirectory(sub), 0);
    EXPECT_EQ(MakeDirectory(sub), kErrorAlreadyExists);
    // MakeDirectory creates one level only: a missing parent gives kErrorPathNotFound, and an
    // existing folder gives kErrorAlreadyExists.
    EXPECT_EQ(MakeDirectory(home.file(u"a/b"_s)), kErrorPathNotFound);
    EXPECT_TRUE(IsDirectory(sub));

    // Deleting twice gives 0 and then kErrorFileNotFound.
    EXPECT_EQ(DeleteFile(file), 0);
    EXPECT_EQ(DeleteFile(file), kErrorFileNotFound);
    EXPECT_EQ(FileExists(file), -1);
}

TEST(FileApi, WildcardMatch)
{
    struct Case
    {
        QString pattern;
        QString name;
        bool matches;
    };
    // Matching ignores case, including Cyrillic letters. '*' may match nothing and '?' exactly one
    // character. Brackets are literal characters, not a set, and an empty pattern matches nothing.
    const Case cases[] = {
        { u"*.ini"_s, u"A.INI"_s, true },
        { u"*.ini"_s, u"a.ini.bak"_s, false },
        { u"*.*"_s, u"noext"_s, true },
        { u"?.lng"_s, u"r.lng"_s, true },
        { u"?.lng"_s, u"ru.lng"_s, false },
        { u"dev_*_*.ini"_s, u"DEV_1_x.ini"_s, true },
        { u"a*b*c"_s, u"aXbYbZc"_s, true },
        { u"a*b*c"_s, u"aXbYcZ"_s, false },
        { u"[ab].ini"_s, u"a.ini"_s, false },
        { u"[ab].ini"_s, u"[AB].ini"_s, true },
        { u"Ж*.ini"_s, u"жалюзи.ini"_s, true },
        { u""_s, u"x"_s, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches)
            << c.pattern.toStdString() << " " << c.name.toStdString();
}

TEST(FileApi, ListFilesInCaseInsensitiveOrder)
{
    TempHome home;
    for (const char *name : { "b.ini", "A.INI", "c.txt", "a2.ini", ".hidden.ini" })
        ASSERT_TRUE(writeBytes(home.file(QString::fromLatin1(name)), "x"));
    ASSERT_TRUE(QDir(home.path()).mkdir(u"d.ini"_s));
    const QString base = home.path();

    // The list starts with an empty string even when nothing matches. Hidden files are included,
    // the folder named d.ini is left out, and a trailing slash on the base is not doubled in the
    // results.
    EXPECT_EQ(ListFiles(base, u"*.ini"_s),
        (QStringList { QString(), base + u"/.hidden.ini"_s, base + u"/A.INI"_s, base + u"/a2.ini"_s,
            base + u"/b.ini"_s }));
    EXPECT_EQ(ListFiles(base + u"/"_s, u"?.txt"_s), (QStringList { QString(), base + u"/c.txt"_s }));
    EXPECT_EQ(ListFiles(base, u"*.lng"_s), QStringList { QString() });
    // A missing folder gives the same one-element list as a folder without matches.
    EXPECT_EQ(ListFiles(home.file(u"missing"_s), u"*"_s), QStringList { QString() });
}
