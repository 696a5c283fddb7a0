/*
 * Keeps the module credentials in the desktop secret store through QtKeychain when the build
 * defines KESTRELIX_HAVE_KEYCHAIN, and always keeps a SessionCredentialStore copy, which every
 * load() answers from. The first load() reads the secret store once, blocking on a local event
 * loop for at most kWaitMs, and copies a valid user and password into the session copy. save()
 * updates the session copy first and then tries the secret store, so a failed or slow store still
 * leaves the value usable for this session, with persistent() false. Without the build flag, both
 * calls reduce to the session store.
 */
#include "discovery/KeychainCredentialStore.h"

#include <QEventLoop>
#include <QTimer>

#ifdef KESTRELIX_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#include <memory>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

#ifdef KESTRELIX_HAVE_KEYCHAIN
const QString kService = u"Quillon Kestrelix"_s;
const QString kKey = u"network-module"_s;

// Runs the job and waits for its end; false when it did not end in time.
bool finishJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack and the caller still reads error() and textData() after
    // this returns, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    // Both this lambda and the timeout below quit the loop, but only this one sets the flag, which
    // is how a real finish is told from a timeout. The captured locals outlive the connection's
    // use because loop.exec() returns before the function does.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The single shot has the loop as its context, so it is dropped with the loop if the job
    // finishes first.
    QTimer::singleShot(KeychainCredentialStore::kWaitMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finished synchronously inside start() has already set the flag; entering exec()
    // then would sit out the full timeout.
    if (!finished)
        loop.exec();
    return finished;
}

// Runs the job; false when it failed or did not end in time.
bool runJob(QKeychain::Job &job)
{
    return finishJob(job) && job.error() == QKeychain::NoError;
}
#endif

} // namespace

std::optional<ModuleCredentials> KeychainCredentialStore::load()
{
#ifdef KESTRELIX_HAVE_KEYCHAIN
    // The store is asked only on the first call, and m_loaded is set before the job, so a failed
    // or timed-out read is not retried; later calls answer from the session copy alone.
    if (!m_loaded) {
        m_loaded = true;
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(kKey);
        // A store without the entry answers too: nothing is kept.
        const bool finished = finishJob(job);
        m_answered
            = finished && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
        if (finished && job.error() == QKeychain::NoError) {
            // The entry holds the user on the first line and the password on the second; a missing
            // line yields an empty string, and a pair failing isValid() is dropped, leaving the
            // session copy unchanged.
            const QStringList lines = job.textData().split(u'\n');
            const ModuleCredentials c { lines.value(0).toLatin1(), lines.value(1).toLatin1() };
            if (c.isValid())
                m_session.save(c);
        }
    }
#endif
    return m_session.load();
}

bool KeychainCredentialStore::save(const ModuleCredentials &credentials)
{
    m_session.save(credentials);
    // Reset before the attempt, so persistent() reflects only this save.
    m_persistent = false;
#ifdef KESTRELIX_HAVE_KEYCHAIN
    QKeychain::WritePasswordJob job(kService);
    job.setKey(kKey);
    job.setTextData(
        QString::fromLatin1(credentials.user) + u'\n' + QString::fromLatin1(credentials.password));
    m_persistent = runJob(job);
    // A successful write shows that the store answers, even when the earlier load did not.
    m_answered = m_answered || m_persistent;
#endif
    return m_persistent;
}

std::unique_ptr<CredentialStore> MakeCredentialStore()
{
#ifdef KESTRELIX_HAVE_KEYCHAIN
    return std::make_unique<KeychainCredentialStore>();
#else
    return std::make_unique<SessionCredentialStore>();
#endif
}

} // namespace qk
