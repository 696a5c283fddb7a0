/*
 * Asks the user before an existing file is overwritten, using the message table for the dialog's
 * texts.
 */
#include "i18n/ui/FileQuestions.h"

#include "i18n/Messages.h"
#include "platform/DialogService.h"

#include <QFile>

namespace qk {

bool ConfirmReplaceFile(DialogService &dialogs, const Messages &messages, const QString &path)
{
    // The dialog only appears when the file exists. Cancel, or any answer other than Ok, returns
    // false.
    return !QFile::exists(path)
        || dialogs.message(messages.text(Msg::ConfirmReplaceFile), messages.text(Msg::FileExists),
               DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation)
        == DialogService::Answer::Ok;
}

} // namespace qk
