/*
 * Numbers serial ports 1..63 by merging explicit paths from the settings with the ports the system
 * reports, and looks up a path by number. The static arrange() does the merging with no state of
 * its own. ports() passes it a fresh system list on every call, and pathFor() falls back to that
 * list when no explicit path is set. systemPorts() is the virtual hook that queries
 * QSerialPortInfo.
 */
#include "platform/SerialPortList.h"

#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

int groupOf(const QString &path)
{
    // The group is the index of the first prefix that matches, and anything else lands in group 3
    // after them. For example "/dev/ttyUSB0" gives 1 and "/dev/rfcomm0" gives 3.
    static const QString prefixes[] = { u"/dev/ttyS"_s, u"/dev/ttyUSB"_s, u"/dev/ttyACM"_s };
    for (int i = 0; i < 3; ++i) {
        if (path.startsWith(prefixes[i]))
            return i;
    }
    return 3;
}

QString describe(const QString &path, const QString &systemText)
{
    // Uses the last path component plus the system text in parentheses, e.g. "/dev/ttyUSB0" with
    // "FT232R" gives "ttyUSB0 (FT232R)". A path without '/' is used whole, because lastIndexOf
    // returns -1.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return systemText.isEmpty() ? name : name + u" ("_s + systemText + u')';
}

} // namespace

SerialPortList::~SerialPortList() = default;

void SerialPortList::setExplicitPaths(const QMap<int, QString> &paths)
{
    m_explicit = paths;
}

QList<SerialPortEntry> SerialPortList::ports() const
{
    return arrange(m_explicit, systemPorts());
}

QString SerialPortList::pathFor(int number) const
{
    if (number < 1 || number > kMaxNumber)
        return {};
    // An explicit path answers without asking the system. A blank or whitespace-only path counts
    // as none and falls through to the arranged list.
    const QString fixed = m_explicit.value(number).trimmed();
    if (!fixed.isEmpty())
        return fixed;
    // This builds the full list, system query included, just to find one number.
    for (const SerialPortEntry &entry : ports()) {
        if (entry.number == number)
            return entry.path;
    }
    return {};
}

QList<SerialPortEntry> SerialPortList::arrange(
    const QMap<int, QString> &explicitPaths, QList<SystemSerialPort> found)
{
    QList<SerialPortEntry> entries;
    QSet<QString> taken;
    // Explicit entries with a key outside 1..63 or a blank path are skipped. A valid entry uses
    // its path as its description too, and goes into taken so a system port with the same path is
    // not numbered twice.
    for (auto it = explicitPaths.cbegin(); it != explicitPaths.cend(); ++it) {
        const QString path = it.value().trimmed();
        if (it.key() < 1 || it.key() > kMaxNumber || path.isEmpty())
            continue;
        entries.append({ it.key(), path, path });
        taken.insert(path);
    }

    std::sort(found.begin(), found.end(), [](const SystemSerialPort &a, const SystemSerialPort &b) {
        const int ga = groupOf(a.path);
        const int gb = groupOf(b.path);
        return ga != gb ? ga < gb : pathLess(a.path, b.path);
    });
    int number = 1;
    for (const SystemSerialPort &port : std::as_const(found)) {
        if (port.path.isEmpty() || taken.contains(port.path))
            continue;
        // Skips the numbers held by non-blank explicit paths. With explicit numbers {1,3} and
        // system ports A and B, A gets 2 and B gets 4.
        while (number <= kMaxNumber && explicitPaths.contains(number)
            && !explicitPaths.value(number).trimmed().isEmpty())
            ++number;
        // Once number 63 is used, the remaining system ports stay unnumbered.
        if (number > kMaxNumber)
            break;
        entries.append({ number++, port.path, describe(port.path, port.description) });
        taken.insert(port.path);
    }

    // Sorting by number interleaves explicit and system entries, e.g. 1, 2, 3, 4 above. The
    // numbers are unique, so ties never occur.
    std::sort(entries.begin(), entries.end(),
        [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.number < b.number; });
    return entries;
}

bool SerialPortList::pathLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            QStringView da = QStringView(a).mid(i, ei - i);
            QStringView db = QStringView(b).mid(j, ej - j);
            // Leading zeros are stripped, keeping one digit, so "007" equals "7". A longer run of
            // digits is the bigger number; runs of equal length compare by character. "ttyS2" vs
            // "ttyS10": "2" is shorter than "10", so ttyS2 comes first.
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // After the shared part, the string with fewer characters left sorts first. A remaining tie
    // such as "ttyS07" vs "ttyS7" is decided by plain comparison, which keeps the order total.
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

QList<SystemSerialPort> SerialPortList::systemPorts() const
{
    QList<SystemSerialPort> result;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        result.append({ info.systemLocation(), info.description() });
    return result;
}

} // namespace qk
