#pragma once

#include <QString>

namespace qk {

// What a control is, as far as its translatable texts go.
enum class ControlKind {
    // caption, tooltip, tag
    Label,
    Frame,
    CheckBox,
    CommandButton,
    OptionButton,
    // tooltip, tag
    ComboBox,
    ListBox,
    // text, tooltip, tag
    TextBox,
    // tooltip
    Image,
    // caption
    MenuItem,
    // nothing of it goes into a template
    Other,
};

// One control of a window with its current texts.
struct ControlTexts
{
    QString name;
    int index = -1; // element of a control array, -1 otherwise
    ControlKind kind = ControlKind::Other;
    QString caption;
    QString text;
    QString tooltip;
    QString tag;
};

} // namespace qk
