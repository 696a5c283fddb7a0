/*
 * Keeps the translatable windows as an ordered list of name and factory pairs, searched linearly
 * by name. describeForms builds each window through its factory, reads its texts and lets the
 * unique_ptr destroy it before the next one is built. The free WriteLanguageTemplate feeds those
 * descriptions to the template writer.
 */
#include "i18n/ui/FormRegistry.h"

#include <QWidget>

#include "i18n/ui/FormControls.h"

namespace qk {

void FormRegistry::registerForm(const QString &formName, Factory factory)
{
    // Replacing in place keeps the form at its first registration position, so formNames() order
    // does not change.
    for (Entry &e : m_forms) {
        if (e.name == formName) {
            e.factory = std::move(factory);
            return;
        }
    }
    m_forms.append({ formName, std::move(factory) });
}

bool FormRegistry::contains(const QString &formName) const
{
    // This copies every name into a list on each call.
    return formNames().contains(formName);
}

QStringList FormRegistry::formNames() const
{
    QStringList names;
    for (const Entry &e : m_forms)
        names.append(e.name);
    return names;
}

std::unique_ptr<QWidget> FormRegistry::createForm(const QString &formName) const
{
    for (const Entry &e : m_forms) {
        // An entry without a factory cannot build a window; the loop then ends with nullptr,
        // because names are unique.
        if (e.name == formName && e.factory)
            return e.factory();
    }
    return nullptr;
}

QList<FormTexts> FormRegistry::describeForms() const
{
    QList<FormTexts> forms;
    for (const Entry &e : m_forms) {
        // A form whose factory is empty or returns null is left out. Each window is destroyed at
        // the end of its iteration, so only one built window exists at a time.
        std::unique_ptr<QWidget> window = e.factory ? e.factory() : nullptr;
        if (!window)
            continue;
        FormTexts texts = DescribeForm(window.get());
        // The registered name is the form's name even if the window forgot to set it.
        texts.name = e.name;
        forms.append(texts);
    }
    return forms;
}

LanguageTemplateResult WriteLanguageTemplate(const QString &folder, const FormRegistry &registry)
{
    return WriteLanguageTemplate(folder, registry.describeForms());
}

} // namespace qk
