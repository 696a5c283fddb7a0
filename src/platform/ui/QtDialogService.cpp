/*
 * Shows modal Qt dialogs over the parent window and maps their results to DialogService's types:
 * message boxes with a chosen icon and buttons, open and save file pickers, and a line of text
 * input. Each call blocks in the dialog's own event loop until the user answers.
 */
#include "platform/ui/QtDialogService.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace qk {

DialogService::Answer QtDialogService::message(
    const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    QMessageBox box(m_parent);
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // A result that is none of the four buttons maps to fallback: Cancel when it is offered, No
    // for YesNo, otherwise Ok.
    Answer fallback = Answer::Ok;
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        // Escape counts as Ok here and as No for YesNo. For the sets with Cancel, the box picks
        // its escape button itself.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        fallback = Answer::Cancel;
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        fallback = Answer::No;
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        fallback = Answer::Cancel;
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return fallback;
    }
}

QString QtDialogService::openFileName(const QString &title, const QString &startPath, const QString &filter)
{
    // The chooser is opened read-only. It returns an empty string when cancelled.
    return QFileDialog::getOpenFileName(m_parent, title, startPath, filter, nullptr, QFileDialog::ReadOnly);
}

QString QtDialogService::saveFileName(const QString &title, const QString &startPath, const QString &filter)
{
    // The dialog does not ask before replacing an existing file, so the caller must handle that
    // case.
    return QFileDialog::getSaveFileName(
        m_parent, title, startPath, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtDialogService::inputText(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel returns a null string, which is also empty, so it looks the same as an accepted empty
    // entry.
    return ok ? text : QString();
}

} // namespace qk
