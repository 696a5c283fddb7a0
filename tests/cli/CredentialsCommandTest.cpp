/*
 * Drives the credentials command of the command-line client from the arguments to the exit code.
 * The arguments go through ParseCliOptions, then RunCredentialsCommand runs against a
 * CredentialStore that the test supplies and writes to text streams captured in strings. The tests
 * cover usage errors found while parsing, values that come only from a file and never reach the
 * output, malformed files that are refused without being stored, and the separate exit code used
 * when no secret store answers.
 */
#include "support/TestFiles.h"

#include "CliOptions.h"
#include "CredentialsCommand.h"

#include "discovery/CredentialStore.h"

#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// A store that answers like a working secret store; tests never reach the real one.
class PersistentStore : public CredentialStore
{
public:
    // Returns whatever save last stored, and nothing until then.
    std::optional<ModuleCredentials> load() override { return m_value; }
    bool save(const ModuleCredentials &credentials) override
    {
        m_value = credentials;
        return true;
    }
    // Both report true, for a store that keeps values; SessionCredentialStore is used where the
    // other answers are needed.
    bool persistent() const override { return true; }
    bool answered() const override { return true; }

private:
    // Empty until the first save, which lets the tests check that a refused file stored nothing.
    std::optional<ModuleCredentials> m_value;
};

// ParseCliOptions takes the first element as the program name, so one is prepended.
bool parse(const QStringList &arguments, CliOptions &options, QString &error)
{
    return ParseCliOptions(QStringList { u"quillon-cli"_s } + arguments, options, error);
}

struct Outcome
{
    // Starts at -1 so an outcome whose command never ran can be told apart.
    int code = -1;
    QString out;
    QString err;
};

Outcome run(const QStringList &arguments, CredentialStore &store)
{
    Outcome r;
    CliOptions options;
    QString error;
    // A parse failure is recorded but the command still runs, so the error message appears beside
    // any later failures.
    EXPECT_TRUE(parse(arguments, options, error)) << error.toStdString();
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = RunCredentialsCommand(options, store, out, err);
    // QTextStream buffers its writes, so without the flush the captured strings could miss output.
    out.flush();
    err.flush();
    return r;
}

TEST(CliCredentials, UsageErrorsAreFoundBeforeAnyStoreIsAsked)
{
    // Every row must fail while parsing, and the message must contain the given text; no store
    // exists at this point.
    const struct
    {
        QStringList arguments;
        const char *error;
    } cases[] = {
        { { u"credentials"_s }, "credentials wants set or check" },
        { { u"credentials"_s, u"show"_s }, "credentials wants set or check" },
        { { u"credentials"_s, u"set"_s }, "credentials set wants --credentials-file" },
        // The values never come from the command line.
        { { u"credentials"_s, u"set"_s, u"admin"_s, u"admin"_s }, "credentials wants set or check" },
        { { u"credentials"_s, u"set"_s, u"--password"_s, u"x"_s }, "Unknown option" },
        { { u"credentials"_s, u"check"_s, u"--credentials-file"_s, u"f"_s },
            "credentials check takes no file" },
    };
    for (const auto &c : cases) {
        CliOptions options;
        QString error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    CliOptions options;
    QString error;
    // The one accepted form, whose action and file must reach CliOptions unchanged.
    ASSERT_TRUE(
        parse({ u"credentials"_s, u"set"_s, u"--credentials-file"_s, u"/x/c.txt"_s }, options, error));
    EXPECT_EQ(options.credentialsAction, u"set"_s);
    EXPECT_EQ(options.credentialsFile, u"/x/c.txt"_s);
}

TEST(CliCredentials, SetKeepsValidValuesAndCheckNeverPrintsThem)
{
    test::TempHome home;
    const QString path = home.file(u"module.txt"_s);
    // The first line is the user and the second the password, here with CR LF endings.
    ASSERT_TRUE(test::writeBytes(path, "oper\r\nS3c!t\r\n"));
    PersistentStore store;

    // Before any set, check fails and says that none are kept.
    Outcome check = run({ u"credentials"_s, u"check"_s }, store);
    EXPECT_EQ(check.code, kExitFailure);
    EXPECT_TRUE(check.out.contains(u"none kept"_s));

    const Outcome set = run({ u"credentials"_s, u"set"_s, u"--credentials-file"_s, path }, store);
    EXPECT_EQ(set.code, kExitOk) << set.err.toStdString();
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.load()->user, "oper");
    EXPECT_EQ(store.load()->password, "S3c!t");

    check = run({ u"credentials"_s, u"check"_s }, store);
    EXPECT_EQ(check.code, kExitOk);
    // Neither the set nor the check output may contain the user or the password.
    for (const Outcome &r : { set, check }) {
        const QString all = r.out + r.err;
        EXPECT_FALSE(all.contains(u"oper"_s) || all.contains(u"S3c!t"_s)) << all.toStdString();
    }
}

TEST(CliCredentials, InvalidFilesAreRefusedWithoutQuotingThem)
{
    test::TempHome home;
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        { "one line", "admin" },
        { "empty user", "\nadmin\n" },
        { "long password", "admin\nsecret\n" },
        { "not ASCII", "adm\xC3\xA9\nadmin\n" },
        { "control character", "ad\tm\nadmin\n" },
    };
    for (const auto &c : cases) {
        // The same path is rewritten for each row, and a fresh store means a save from an earlier
        // row cannot hide a wrong one.
        const QString path = home.file(u"c.txt"_s);
        ASSERT_TRUE(test::writeBytes(path, c.content));
        PersistentStore store;
        const Outcome r = run({ u"credentials"_s, u"set"_s, u"--credentials-file"_s, path }, store);
        EXPECT_EQ(r.code, kExitUsage) << c.name;
        EXPECT_FALSE(store.load()) << c.name;
        EXPECT_FALSE(r.err.contains(u"admin"_s) || r.err.contains(u"secret"_s)) << c.name;
    }
    // A missing file is a usage error too, and nothing is stored.
    PersistentStore store;
    const Outcome missing
        = run({ u"credentials"_s, u"set"_s, u"--credentials-file"_s, home.file(u"none.txt"_s) }, store);
    EXPECT_EQ(missing.code, kExitUsage);
    EXPECT_FALSE(store.load());
}

TEST(CliCredentials, WithoutASecretStoreSetSaysSoAndExitsThree)
{
    test::TempHome home;
    const QString path = home.file(u"module.txt"_s);
    ASSERT_TRUE(test::writeBytes(path, "oper\nS3c!t\n"));
    SessionCredentialStore store; // as where no secret store answers
    const Outcome r = run({ u"credentials"_s, u"set"_s, u"--credentials-file"_s, path }, store);
    EXPECT_EQ(r.code, kExitNoSecretStore);
    // The exit code is fixed at 3, so scripts can rely on it.
    EXPECT_EQ(kExitNoSecretStore, 3);
    EXPECT_TRUE(r.err.contains(u"no secret store"_s));
    EXPECT_TRUE(r.out.isEmpty());

    // Nor can check tell "none kept" from a store that never answered.
    SessionCredentialStore unanswered;
    // A store that never answered must not be reported as empty: check also exits with the
    // no-store code and prints nothing on standard output.
    const Outcome check = run({ u"credentials"_s, u"check"_s }, unanswered);
    EXPECT_EQ(check.code, kExitNoSecretStore);
    EXPECT_TRUE(check.err.contains(u"cannot tell"_s));
    EXPECT_TRUE(check.out.isEmpty());
}

} // namespace
} // namespace qk
