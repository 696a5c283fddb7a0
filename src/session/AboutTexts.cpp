/*
 * Fills the texts of the about box. A single language choice decides both the product line and the
 * licence file: a tongue equal to EN in any letter case picks English, and any other value picks
 * Russian. The caption comes from Messages, the version line from the build constants, and the web
 * field joins a fixed address and display text.
 */
#include "session/AboutTexts.h"

#include "Version.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

bool isEnglish(const QString &tongue)
{
    // Compares without regard to case, so "en" and "En" both count as English.
    return tongue.compare(u"EN"_s, Qt::CaseInsensitive) == 0;
}

QString thirdPartyNotices()
{
    // Fixed English text, the same whatever the interface language.
    return uR"(Third-party software

This program uses the Qt toolkit (Qt Core, Qt Gui, Qt Widgets, Qt Network and Qt Serial Port), version 6, Copyright (C) The Qt Company Ltd. and other contributors.

Qt is used under the GNU Lesser General Public License version 3 (LGPL-3.0). The program links to the Qt libraries dynamically; you may replace them with your own build of Qt. The full licence text is at https://www.gnu.org/licenses/lgpl-3.0.html, and the GNU General Public License it builds on at https://www.gnu.org/licenses/gpl-3.0.html.

The complete source code of Qt is available from https://download.qt.io/official_releases/qt/ and from the source packages of your distribution (for example "apt-get source qt6-base qt6-serialport" on Debian).

No other third-party library is shipped with this program.)"_s;
}

} // namespace

QString EulaPath(const QString &applicationFolder, const QString &tongue)
{
    return applicationFolder + (isEnglish(tongue) ? u"/EULA.txt"_s : u"/EULA_RU.txt"_s);
}

AboutTexts MakeAboutTexts(const Messages &messages, const QString &tongue, const QString &applicationFolder)
{
    AboutTexts texts;
    texts.caption = messages.text(Msg::AboutProgram);
    // With major 3 and revision 1 this gives the product name, then " v3.1", a line break and the
    // notice.
    texts.top = u"%1 v%2.%3\n%4"_s.arg(QString::fromUtf16(kProductName))
                    .arg(kVersionMajor)
                    .arg(kVersionRevision)
                    .arg(u"© 2026 The Quillon Kestrelix authors"_s);
    // Only this line and the licence file depend on the language; the caption comes from Messages.
    texts.mid = isEnglish(tongue)
        ? u"Control of Quillon HDMI matrix switchers over RS-232, TCP and UDP"_s
        : u"Управление матричными коммутаторами HDMI Quillon по RS-232, TCP и UDP"_s;
    texts.other = thirdPartyNotices();
    // Follows the web field's format: the address, a bar, then the text displayed.
    texts.web = QString::fromUtf16(kMakerWebAddress) + u"|quillon.example/switchers"_s;
    // Uses the same language test as the product line, so the licence matches the texts shown.
    texts.eulaPath = EulaPath(applicationFolder, tongue);
    return texts;
}

} // namespace qk
