#pragma once

#include "discovery/CredentialStore.h"

#include <memory>

namespace qk {

// The module credentials in the desktop's secret store (QtKeychain), with a copy for the
// session: where no secret store answers, save() says so and the value lives for this session
// only. Every call waits for the store's answer (at most kWaitMs) while events run.
class KeychainCredentialStore : public CredentialStore
{
public:
    static constexpr int kWaitMs = 3000;

    std::optional<ModuleCredentials> load() override;
    bool save(const ModuleCredentials &credentials) override;
    bool persistent() const override { return m_persistent; }
    bool answered() const override { return m_answered; }

private:
    SessionCredentialStore m_session;
    bool m_persistent = false;
    bool m_loaded = false;
    bool m_answered = false;
};

// The secret store where this build has one, else the session store.
std::unique_ptr<CredentialStore> MakeCredentialStore();

} // namespace qk
