#pragma once

// The settings dialog's geometry (twips), colours and the small control makers its layout
// and its logic share.

#include "platform/SerialPortList.h"

#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qk::settingsform {

inline constexpr int kWidth = 13320;
inline constexpr int kHeight = 7425;
inline constexpr int kPageLeft = 2760;
inline constexpr int kPageWidth = kWidth - kPageLeft;
inline constexpr int kStripHeight = 915;
inline constexpr int kComPorts = SerialPortList::kMaxNumber;

// The language built into the program, offered before the language files.
QString builtinLanguage();
QString builtinLanguageName();
QString dialogColour();
QString highlightColour();

QString background(const QString &colour);
QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold = false);
QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place);
QComboBox *dropDown(QWidget *parent, const QString &name, const QRect &place);
QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place);
QLineEdit *readOnlyText(QWidget *parent, const QString &name, const QRect &place);

} // namespace qk::settingsform
