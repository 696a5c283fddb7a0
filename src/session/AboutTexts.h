#pragma once

#include <QString>

namespace qk {

class Messages;

// The web page the program points to (about box, help menu).
inline constexpr char16_t kMakerWebAddress[] = u"https://quillon.example/switchers";

// What the about box shows; the main window prepares it before the box opens.
struct AboutTexts
{
    QString caption; // window caption
    QString top; // product, version, line break, legal notice
    QString mid; // what the product is, in one line
    QString other; // third-party notices
    QString web; // address, "|", display text
    QString eulaPath; // licence file in the interface language
};

// The licence file beside the program: EULA.txt for the English interface, else EULA_RU.txt.
QString EulaPath(const QString &applicationFolder, const QString &tongue);

AboutTexts MakeAboutTexts(const Messages &messages, const QString &tongue, const QString &applicationFolder);

} // namespace qk
