/*
 * Declares the Qt dialog service with an optional parent window. m_parent is a QPointer, so if
 * that window is destroyed the pointer becomes null and dialogs then open without a parent.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/DialogService.h"

namespace qk {

class QtDialogService : public DialogService
{
public:
    explicit QtDialogService(QWidget *parent = nullptr)
        : m_parent(parent)
    { }

    // The window the boxes are centred on and modal to.
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    QString openFileName(const QString &title, const QString &startPath, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &startPath, const QString &filter) override;
    QString inputText(const QString &prompt, const QString &title, const QString &defaultText) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace qk
