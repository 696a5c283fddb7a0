/*
 * Checks the two credential sources. The session store starts with the default user, returns false
 * from save and is not persistent. The file reader accepts a file only when it holds a user line
 * and a password line that are both valid, and it reports a problem without quoting any value from
 * the file.
 */
#include "discovery/CredentialStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(CredentialStore, SessionStoreKeepsForTheSessionOnly)
{
    SessionCredentialStore store;
    EXPECT_EQ(CurrentCredentials(store).user, "admin");
    EXPECT_FALSE(store.save({ "op", "12345" }));
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(CurrentCredentials(store).password, "12345");
}

TEST(CredentialStore, CredentialsFileWantsTwoValidLines)
{
    QTemporaryDir dir;
    auto write = [&dir](const QByteArray &content) {
        const QString path = dir.filePath(u"c.txt"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return path;
    };
    QString error;
    // CRLF line ends are accepted and stripped from both values.
    const auto ok = ReadCredentialsFile(write("user\r\nsecr3\r\n"), error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->user, "user");
    EXPECT_EQ(ok->password, "secr3");
    // Rejected: a single line, a seven-character password, and an empty user line.
    for (const QByteArray &bad :
        { QByteArray("only-one"), QByteArray("user\ntoolong\n"), QByteArray("\nx\n") }) {
        error.clear();
        EXPECT_FALSE(ReadCredentialsFile(write(bad), error)) << bad.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(u"toolong"_s)) << "the error never quotes a value";
    }
    EXPECT_FALSE(ReadCredentialsFile(dir.filePath(u"missing"_s), error));
}

} // namespace
} // namespace qk
