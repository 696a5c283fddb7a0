/*
 * Runs the credentials command on the given store. "check" loads from the store and reports one of
 * three outcomes, each with its own exit code: values kept, no store answered, or nothing kept.
 * Any other action reads the credentials file and saves its values in the store. Only fixed
 * messages and the file reader's error text are printed.
 */
#include "CredentialsCommand.h"

#include "CliOptions.h"

#include "discovery/CredentialStore.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace qk {

int RunCredentialsCommand(
    const CliOptions &options, CredentialStore &store, QTextStream &out, QTextStream &err)
{
    if (options.credentialsAction == u"check"_s) {
        if (store.load()) {
            out << "credentials: kept" << Qt::endl;
            return kExitOk;
        }
        // load() returning false can mean either that no store answered or that nothing is kept;
        // answered() tells the two apart.
        if (!store.answered()) {
            err << "quillon-cli: no secret store answered: cannot tell whether credentials are kept"
                << Qt::endl;
            return kExitNoSecretStore;
        }
        // Having nothing kept is not an error of the store, yet it returns kExitFailure so that a
        // script can tell it from a kept set of values.
        out << "credentials: none kept (the module's factory values apply)" << Qt::endl;
        return kExitFailure;
    }
    QString error;
    const std::optional<ModuleCredentials> read = ReadCredentialsFile(options.credentialsFile, error);
    if (!read) {
        err << "quillon-cli: " << error << Qt::endl;
        return kExitUsage;
    }
    if (!store.save(*read)) {
        err << "quillon-cli: no secret store answered: the credentials were not kept" << Qt::endl;
        return kExitNoSecretStore;
    }
    out << "credentials: kept in the secret store" << Qt::endl;
    return kExitOk;
}

} // namespace qk
