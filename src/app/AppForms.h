#pragma once

namespace qk {

class AppContext;

// Registers every window of the application with the context's form registry, so the
// language template lists their texts.
void RegisterAppForms(AppContext &app);

}  // namespace qk
