#pragma once

#include <QString>

namespace qk {

// Modal message boxes, file dialogs and input boxes. The application shows them with
// QtDialogService; tests use a fake whose next answers they set.
class DialogService
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~DialogService() = default;

    // Shows text titled title and waits for the answer. Closing the box without a
    // button counts as Cancel (or No for a box without Cancel, Ok for a plain box).
    virtual Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) = 0;

    // File dialogs: start in the folder of startPath with its file name filled in; filter as
    // Qt writes it ("EDID (*.bin *.edid)"). Empty when cancelled. The save dialog does not ask
    // about an existing file: the caller does.
    virtual QString openFileName(const QString &title, const QString &startPath, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &startPath, const QString &filter) = 0;

    // An input box with one line of text; empty when cancelled.
    virtual QString inputText(const QString &prompt, const QString &title, const QString &defaultText) = 0;
};

} // namespace qk
