#pragma once

class QTextStream;

namespace qk {

class CredentialStore;
struct CliOptions;

// quillon-cli credentials set|check on a credential store. set keeps the file's values only in a
// secret store that answers (kExitNoSecretStore otherwise: the client keeps nothing for later);
// check says whether values are kept. Neither ever prints the values.
int RunCredentialsCommand(
    const CliOptions &options, CredentialStore &store, QTextStream &out, QTextStream &err);

} // namespace qk
