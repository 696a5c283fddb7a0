/*
 * Reads and writes the key=value settings file and runs the start-up load. Numeric keys are
 * described once in IntKey tables. Reading uses those tables through a lowercased lookup with
 * clamping, and writing walks them in a fixed order. The device history is a 1-based list whose
 * slot 0 is an empty placeholder; each later entry is "<MAC> <index>", and LoadSettings uses its
 * last entry to select a device. LoadSettings loads the known devices before reading, because
 * ReadSettingsFile keeps only MACs found among them.
 */
#include "config/SettingsFile.h"

#include "base/IniFile.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"

#include <QHash>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

// Highest pass-through speed accepted from the file.
constexpr int kMaxPassThroughBaud = 4000000;
constexpr int kMaxComPortPath = 63; // serial ports are numbered 1..63

// One numeric key: its spelling, the Settings member it fills and the inclusive range a read value
// is clamped to, e.g. MainLX "2000" becomes 5300.
struct IntKey
{
    const char16_t *name; // spelling in the file
    int Settings::*field;
    int low;
    int high;
};

// The numeric keys in the order the file lists them.
const IntKey kWindowKeys[] = {
    { u"MainX", &Settings::MainX, 0, 265535 },
    { u"MainY", &Settings::MainY, 0, 265535 },
    { u"MainLX", &Settings::MainLX, 5300, 265535 },
    { u"MainLY", &Settings::MainLY, 3500, 265535 },
};
const IntKey kComPortKey = { u"ComPort", &Settings::ComPort, 1, 63 };
const IntKey kPollKey = { u"PollConnection", &Settings::PollConnection, 0, 1 };
const IntKey kMvKeys[] = {
    { u"MVPreviewHidden", &Settings::MVPreviewHidden, 0, 1 },
    { u"MVAutoApply", &Settings::MVAutoApply, 0, 1 },
};
const IntKey kPassThroughFlags[] = {
    { u"LastRScr", &Settings::LastRScr, 0, 1 },
    { u"LastRSlf", &Settings::LastRSlf, 0, 1 },
};
const IntKey kUserFlags[] = {
    { u"USERShowAdminLOG", &Settings::USERShowAdminLOG, 0, 1 },
    { u"USERAllowFNPresets", &Settings::USERAllowFNPresets, 0, 1 },
    { u"USERCrossDoubleWidth", &Settings::USERCrossDoubleWidth, 0, 1 },
    { u"USERAllowAlterLayouts", &Settings::USERAllowAlterLayouts, 0, 1 },
    { u"USERShowPresets", &Settings::USERShowPresets, 0, 1 },
    { u"USERAllowAlterPresets", &Settings::USERAllowAlterPresets, 0, 1 },
    { u"USERShowLOG", &Settings::USERShowLOG, 0, 1 },
    { u"USERShowAudio", &Settings::USERShowAudio, 0, 1 },
};
// Written only when they differ from their defaults.
const IntKey kDiscoveryKeys[] = {
    { u"DiscoveryPort", &Settings::DiscoveryPort, 1, 65535 },
    { u"DiscoveryLocalPort", &Settings::DiscoveryLocalPort, 0, 65535 },
    { u"TakeMode", &Settings::TakeMode, 0, 1 },
};

// Four decimal numbers 0..255 joined by ".".
bool isDottedAddress(const QString &text)
{
    const QStringList items = text.split(u'.');
    if (items.size() != 4)
        return false;
    for (const QString &item : items) {
        bool ok = false;
        const int v = item.toInt(&ok);
        if (!ok || item.isEmpty() || item.size() > 3 || !item.front().isDigit() || v > 255)
            return false;
    }
    return true;
}

// Built once on first use. Names are lowercased so that reading matches a key in any letter case,
// e.g. "mainx" and "MAINX" both reach MainX.
const QHash<QString, const IntKey *> &intKeys()
{
    static const QHash<QString, const IntKey *> keys = [] {
        QHash<QString, const IntKey *> h;
        auto add = [&h](const IntKey &k) { h.insert(QString::fromUtf16(k.name).toLower(), &k); };
        for (const IntKey &k : kWindowKeys)
            add(k);
        add(kComPortKey);
        add(kPollKey);
        for (const IntKey &k : kMvKeys)
            add(k);
        for (const IntKey &k : kPassThroughFlags)
            add(k);
        for (const IntKey &k : kUserFlags)
            add(k);
        for (const IntKey &k : kDiscoveryKeys)
            add(k);
        return h;
    }();
    return keys;
}

// Produces e.g. "ComPort=3"; the name keeps the table's spelling, not the lowercased lookup form.
QString intLine(const Settings &s, const IntKey &k)
{
    return QString::fromUtf16(k.name) + u'=' + QString::number(s.*(k.field));
}

// A value like "3,/dev/ttyUSB0" stores "/dev/ttyUSB0" under port 3. A port outside 1..63 or an
// empty path drops the line, and a repeated port replaces the earlier path.
void readComPortPath(Settings &settings, const QString &value)
{
    QString rest = value;
    const QString number = TakeToken(rest, u","_s, false, true);
    const int port = LeadingInt(number);
    if (port < 1 || port > kMaxComPortPath || rest.isEmpty())
        return;
    settings.ComPortPaths.insert(port, rest);
}

} // namespace

void ReadSettingsFile(Settings &settings, QStringList &history, const QString &path,
    const QStringList &languageCodes, const QList<DeviceRecord> &knownDevices)
{
    // Slot 0 of the history is a placeholder, so real entries start at index 1.
    if (history.isEmpty())
        history.append(QString());
    IniFile file;
    file.OpenIniForRead(path, EncodingMode::Auto);
    while (!file.AtEnd()) {
        // Lines that do not parse as a key=value pair are skipped.
        if (!file.ReadIniPair())
            continue;
        const QString key = file.LastKey().toLower();
        const QString &value = file.LastValue();
        if (const auto it = intKeys().constFind(key); it != intKeys().cend()) {
            const IntKey &k = **it;
            // The numeric prefix is rounded half to even and then clamped, e.g. PollConnection
            // "1.5" rounds to 2 and is clamped to 1.
            settings.*(k.field) = ClampInt(k.low, k.high, LeadingInt(value));
        } else if (key == u"tongue") {
            // Index 0 of languageCodes is never matched. A code that matches nothing leaves Tongue
            // unchanged, and a match is stored in upper case.
            for (qsizetype i = 1; i < languageCodes.size(); ++i) {
                if (languageCodes.at(i).compare(value, Qt::CaseInsensitive) == 0) {
                    settings.Tongue = languageCodes.at(i).toUpper();
                    break;
                }
            }
        } else if (key == u"lastfileedid") {
            settings.LastFileEDID = value;
        } else if (key == u"lastrstxt") {
            settings.LastRSTxt = value;
        } else if (key == u"lastrsbaud") {
            // Stored back as a whole number in 0..4000000, e.g. "9600.7" becomes "9601" and "-5"
            // becomes "0".
            settings.LastRSBaud = QString::number(ClampInt(0, kMaxPassThroughBaud, LeadingInt(value)));
        } else if (key == u"lastdevicemac") {
            // Once kHistorySize entries follow the placeholder, further MAC lines are ignored.
            if (history.size() - 1 >= DeviceRegistry::kHistorySize)
                continue;
            // Only MACs of known devices (from index 1) are kept, each with that device's index
            // after a space.
            for (qsizetype k = 1; k < knownDevices.size(); ++k) {
                if (knownDevices.at(k).MAC == value) {
                    history.append(value + u' ' + QString::number(k));
                    break;
                }
            }
        } else if (key == u"comportpath") {
            readComPortPath(settings, value);
        } else if (key == u"discoverytarget") {
            // Taken only when the trimmed value is four dotted numbers 0..255; otherwise the
            // previous target stays.
            if (isDottedAddress(value.trimmed()))
                settings.DiscoveryTarget = value.trimmed();
        }
        // "usershowkvm", "userforcekvmmode" and unknown keys: no effect.
    }
    file.CloseIni();
}

void LoadSettings(Settings &settings, const QString &settingsPath, const QStringList &languageCodes,
    ModelCatalogue &catalogue, const QString &cataloguePath, DeviceRegistry &registry,
    DeviceSelectionTarget &target)
{
    LoadModelCatalogue(catalogue, cataloguePath);
    registry.setSettingsPath(settingsPath);
    registry.LoadKnownDevices();

    // Defaults are restored before reading so that keys missing from the file end at their
    // defaults rather than at earlier values. The history and selection are reset the same way.
    settings = Settings {};
    registry.DeviceHistory = { QString() };
    registry.SelectedDevice = 0;
    registry.SelectedModel = 0;
    target.ResetDeviceState();

    ReadSettingsFile(settings, registry.DeviceHistory, settingsPath, languageCodes, registry.KnownDevices);

    if (registry.DeviceHistory.size() > 1) {
        // The last history entry is the newest and its first word is the MAC. The first known
        // device with that MAC is selected; if none matches, nothing is selected.
        const QString newest = PeekToken(registry.DeviceHistory.last(), u" "_s, true, true);
        for (qsizetype k = 1; k < registry.KnownDevices.size(); ++k) {
            if (registry.KnownDevices.at(k).MAC == newest) {
                registry.SelectDevice(int(k), target);
                break;
            }
        }
    }
}

bool SaveSettings(const Settings &s, const QStringList &history, const QString &path, const QDateTime &stamp)
{
    IniFile file;
    if (!file.OpenIniForWrite(path, EncodingMode::Utf8))
        return false;
    // The first line is a stamp line, which carries the given time when it is valid.
    file.WriteIniLine(stamp.isValid() ? StampLine(u"user data"_s, stamp) : StampLine(u"user data"_s));
    file.WriteIniLine({});
    for (const IntKey &k : kWindowKeys)
        file.WriteIniLine(intLine(s, k));
    file.WriteIniLine(u"Tongue="_s + s.Tongue);
    file.WriteIniLine(intLine(s, kComPortKey));
    file.WriteIniLine(intLine(s, kPollKey));
    file.WriteIniLine(u"LastFileEDID="_s + s.LastFileEDID);
    for (const IntKey &k : kMvKeys)
        file.WriteIniLine(intLine(s, k));
    file.WriteIniLine(u"LastRSTxt="_s + s.LastRSTxt);
    file.WriteIniLine(u"LastRSBaud="_s + s.LastRSBaud);
    for (const IntKey &k : kPassThroughFlags)
        file.WriteIniLine(intLine(s, k));
    for (const IntKey &k : kUserFlags)
        file.WriteIniLine(intLine(s, k));
    for (auto it = s.ComPortPaths.cbegin(); it != s.ComPortPaths.cend(); ++it)
        file.WriteIniLine(u"ComPortPath="_s + QString::number(it.key()) + u',' + it.value());
    // A default-constructed Settings supplies the values compared against below, so unchanged
    // discovery keys stay out of the file.
    const Settings defaults;
    if (s.DiscoveryTarget != defaults.DiscoveryTarget)
        file.WriteIniLine(u"DiscoveryTarget="_s + s.DiscoveryTarget);
    for (const IntKey &k : kDiscoveryKeys) {
        if (s.*(k.field) != defaults.*(k.field))
            file.WriteIniLine(intLine(s, k));
    }
    file.WriteIniLine({});
    for (qsizetype i = 1; i < history.size(); ++i) {
        QString word = PeekToken(history.at(i), u" "_s, true, true);
        // A first word of at most three characters is written as a number 1..255 padded to three
        // digits, e.g. "7" becomes "007". Longer words are written unchanged.
        if (word.size() <= 3)
            word = QStringLiteral("%1").arg(ClampInt(1, 255, LeadingInt(word)), 3, 10, QLatin1Char('0'));
        file.WriteIniLine(u"LastDeviceMAC="_s + word);
    }
    file.WriteIniLine({});
    // The result reports whether closing the file succeeded after all the writes.
    return file.CloseIni();
}

} // namespace qk
