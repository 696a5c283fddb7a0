#pragma once

#include <memory>

namespace qk {

class AppContext;
class MainWindow;

// Registers every window of the application with the context's form registry, so the
// language template lists their texts.
void RegisterAppForms(AppContext &app);

// The main window with its crosspoint, ready for load(). The program and the test rigs
// assemble it the same way.
std::unique_ptr<MainWindow> MakeMainWindow(AppContext &app);

} // namespace qk
