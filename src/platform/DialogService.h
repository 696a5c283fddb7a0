#pragma once

#include <QString>

namespace qk {

// Modal message boxes. The application shows them with QtDialogService; tests
// use a fake whose next answer they set.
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
};

} // namespace qk
