/*
 * Yields the credentials for the network module: a store's kept value when it passes isValid(),
 * else the default-constructed values, or a pair read from a two-line file with a reason when it
 * is refused.
 */
#include "discovery/CredentialStore.h"

#include <QFile>

namespace qk {

using namespace Qt::StringLiterals;

ModuleCredentials CurrentCredentials(CredentialStore &store)
{
    const std::optional<ModuleCredentials> kept = store.load();
    // A kept value that fails isValid() also falls back to the defaults.
    return kept && kept->isValid() ? *kept : ModuleCredentials {};
}

std::optional<ModuleCredentials> ReadCredentialsFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"cannot read the credentials file %1: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    // Only the first 4096 bytes are read, and a trailing CR is cut from each line so CRLF files
    // split the same way.
    const QByteArray content = file.read(4096);
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.size() < 2) {
        error = u"the credentials file %1 wants two lines: the user name and the password"_s.arg(path);
        return std::nullopt;
    }
    // Lines after the second are ignored; a file "user\n" splits into two items and fails on the
    // empty password.
    const ModuleCredentials c { lines.at(0), lines.at(1) };
    if (!c.isValid()) {
        error = u"the credentials in %1 are not 1..5 printable ASCII characters each"_s.arg(path);
        return std::nullopt;
    }
    return c;
}

} // namespace qk
