/*
 * Builds a fixed DeviceModel for the device tests. simTestModel takes its input, output and audio
 * output counts from its arguments (8, 16 and 1 by default) and fills every option list through
 * simOptions. simOptions starts a list from MakeOptionList with the given default code and appends
 * one item per key, each labelled "label". A QString printer is also placed in Qt's namespace so
 * that GoogleTest shows text in failed comparisons.
 */
#pragma once

// A small catalogue model built in code, so the device tests do not depend on
// the shipped catalogue's content.

#include "config/DeviceModel.h"

#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qk::test {

// Each key becomes an item's code exactly as written, so a key with a bar, such as
// "1920x1080p60|1080P60", is stored whole.
inline OptionList simOptions(const QString &defaultCode, std::initializer_list<const char16_t *> keys)
{
    OptionList list = MakeOptionList(defaultCode);
    for (const char16_t *key : keys)
        list.append(OptionItem { QString::fromUtf16(key), QStringLiteral("label"), {} });
    return list;
}

inline DeviceModel simTestModel(int inputs = 8, int outputs = 16, int audio = 1)
{
    DeviceModel m;
    m.model = QStringLiteral("SIM-TEST");
    m.signature = QStringLiteral("SIM-TEST,SIMT-16,SIMT-16B");
    m.inputs = inputs;
    m.outputs = outputs;
    m.audiooutputs = audio;
    m.presets = 4;
    m.inputaudiotype = simOptions(QStringLiteral("AUTO"), { u"AUTO", u"HDMI", u"ANALOG" });
    m.outputresolution = simOptions(
        QStringLiteral("1920x1080p60"), { u"1920x1080p60|1080P60", u"1280x720p60|720P60", u"USER" });
    m.rotation = simOptions(QStringLiteral("0"), { u"0", u"90", u"1" });
    m.nosignal = simOptions(QStringLiteral("BLUE"), { u"BLACK", u"BLUE" });
    m.nosignaleachout = true;
    m.nosignalcanread = true;
    m.outputmode = simOptions(QStringLiteral("HDMI"), { u"HDMI", u"DVI" });
    m.testpattern = simOptions(QString(), { u"0", u"1", u"2" });
    m.mvaudio = simOptions(QStringLiteral("WIN1"), { u"MUTE", u"WIN1", u"WIN2" });
    m.edidmode = simOptions(QStringLiteral("1"), { u"1", u"2", u"15" });
    m.useredidsupport = 3;
    m.mayaudiomute = true;
    m.mayoutputfreeze = true;
    m.mayoutputblank = true;
    m.perifrelay = simOptions(QString(), { u"1", u"2", u"3", u"4" });
    return m;
}

} // namespace qk::test
