#pragma once

#include <QString>

namespace qk {

class DialogService;
class Messages;

// True when path does not exist yet or the user agrees to replace it.
bool ConfirmReplaceFile(DialogService &dialogs, const Messages &messages, const QString &path);

} // namespace qk
