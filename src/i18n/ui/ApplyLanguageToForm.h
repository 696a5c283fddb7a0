#pragma once

class QWidget;

namespace qk {

class Language;

// Gives the window and each of its controls (FormControls) the texts of the first
// language entry for them: caption, tool tip, tag and text, each where the entry has
// one and the object has such a property. Texts without an entry stay as they are.
void ApplyLanguageToForm(const Language &language, QWidget *form);

} // namespace qk
