#pragma once

#include "discovery/DiscoveryDatagrams.h"

#include <QString>

#include <optional>

namespace qk {

// Where the network modules' credentials are kept: a desktop secret store where one is
// reachable, else memory for this session only. Never a file of the program, never a log.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    // Nothing when no value was kept (the module's factory values apply).
    virtual std::optional<ModuleCredentials> load() = 0;
    // False when the value is kept for this session only.
    virtual bool save(const ModuleCredentials &credentials) = 0;
    virtual bool persistent() const = 0;
    // True when the last load() had an answer from a secret store, so that "nothing" means
    // nothing is kept there; false when no store answered and nothing can be told.
    virtual bool answered() const = 0;
};

class SessionCredentialStore : public CredentialStore
{
public:
    std::optional<ModuleCredentials> load() override { return m_value; }
    bool save(const ModuleCredentials &credentials) override
    {
        m_value = credentials;
        return false;
    }
    bool persistent() const override { return false; }
    bool answered() const override { return false; }

private:
    std::optional<ModuleCredentials> m_value;
};

// The kept credentials, or the module's factory values.
ModuleCredentials CurrentCredentials(CredentialStore &store);
// A file of two lines, the user name and the password. Nothing (and why) when it cannot be
// read or a line is not 1..5 printable ASCII characters; the error never quotes the values.
std::optional<ModuleCredentials> ReadCredentialsFile(const QString &path, QString &error);

} // namespace qk
