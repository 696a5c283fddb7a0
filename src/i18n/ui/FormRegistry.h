#pragma once

// The translatable windows of the application. Each window is registered with a way to
// build it, so the language template can list the texts of every window, also of those
// that are not open. Owned by the application context and passed to whoever needs it.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "i18n/FormTexts.h"
#include "i18n/LanguageTemplate.h"

class QWidget;

namespace qk {

class FormRegistry
{
public:
    // Builds the window, not shown; it must not start talking to the device on construction.
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    // A second registration of the same form name replaces the first.
    void registerForm(const QString &formName, Factory factory);
    bool contains(const QString &formName) const;
    // Registration order.
    QStringList formNames() const;
    std::unique_ptr<QWidget> createForm(const QString &formName) const;

    // The current texts of every registered window (each built and dropped in turn).
    QList<FormTexts> describeForms() const;

private:
    struct Entry
    {
        QString name;
        Factory factory;
    };
    QList<Entry> m_forms;
};

// Writes the language template for the registered windows into `folder`.
LanguageTemplateResult WriteLanguageTemplate(const QString &folder, const FormRegistry &registry);

} // namespace qk
