/*
 * Renders what the settings command read either as JSON with the device's raw codes or as aligned
 * text in which each code gets the catalogue's label in the chosen language. The device-wide
 * values come first, then one entry per input and per output, then the input reserve, infrared and
 * panel lock. The text form builds its input and output lines with the static inputText and
 * outputText, so the same lines can be produced one at a time.
 */
#include "SettingsReport.h"

#include "config/DeviceModel.h"
#include "config/OptionList.h"
#include "i18n/LanguageText.h"

#include <QJsonArray>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// "CODE (label)"; "-" for a value not read.
QString withLabel(const OptionList &options, const QString &code, const QString &language)
{
    // A code that FindOption gives 0 for is printed bare. So is a code whose label is blank or
    // equal to the code. Otherwise code "A" with label "Label" prints "A (Label)".
    if (code.isEmpty())
        return u"-"_s;
    if (FindOption(options, code) == 0)
        return code;
    const QString label = PickLanguageText(OptionLabelOf(options, code), language).trimmed();
    return label.isEmpty() || label == code ? code : u"%1 (%2)"_s.arg(code, label);
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

QJsonObject SettingsReport::toJson() const
{
    QJsonArray in;
    for (const SettingsReadValues &v : inputs)
        in.append(QJsonObject {
            { u"input"_s, v.input }, { u"audio"_s, v.inputAudio }, { u"signal"_s, v.inputSignal } });
    QJsonArray out;
    for (const SettingsReadValues &v : outputs)
        out.append(QJsonObject { { u"output"_s, v.output }, { u"resolution"_s, v.outputResolution },
            { u"userResolution"_s, v.userResolution }, { u"noSignal"_s, v.noSignal },
            { u"outputMode"_s, v.outputMode }, { u"rotation"_s, v.rotation },
            { u"testPattern"_s, v.testPattern } });
    QJsonArray pairs;
    // Each pair is stored by its first input only; the text form prints p and p + 1.
    for (int p : reserve.pairs)
        pairs.append(p);
    return QJsonObject {
        { u"model"_s, model },
        { u"version"_s, version },
        { u"serial"_s, serial },
        { u"inputs"_s, in },
        { u"outputs"_s, out },
        { u"reserve"_s,
            QJsonObject { { u"mode"_s, reserve.mode }, { u"backupInput"_s, reserve.backupInput },
                { u"pairs"_s, pairs } } },
        { u"infrared"_s, infrared },
        { u"panelLock"_s, panelLock },
    };
}

QString SettingsReport::toText(const DeviceModel &m, const QString &language) const
{
    QString text;
    QTextStream t(&text);
    t << "Device:      " << model << ", version " << orDash(version) << ", serial number " << orDash(serial)
      << '\n';
    for (const SettingsReadValues &v : inputs)
        t << inputText(v, m, language);
    for (const SettingsReadValues &v : outputs)
        t << outputText(v, m, language);
    t << "Reserve:     ";
    // Mode 1 names one backup input for every input. Mode 2 binds inputs in pairs, so an entry 3
    // prints "3+4". Any other mode prints "none".
    if (reserve.mode == 1) {
        t << "one backup input for all, IN" << reserve.backupInput;
    } else if (reserve.mode == 2) {
        QStringList names;
        for (int p : reserve.pairs)
            names.append(u"%1+%2"_s.arg(p).arg(p + 1));
        t << "inputs in pairs, bound: " << (names.isEmpty() ? u"none"_s : names.join(u", "_s));
    } else {
        t << "none";
    }
    t << '\n'
      << "Infrared:    " << (infrared ? "on" : "off") << '\n'
      << "Panel lock:  " << (panelLock ? "on" : "off") << '\n';
    t.flush();
    return text;
}

QString SettingsReport::inputText(const SettingsReadValues &v, const DeviceModel &m, const QString &language)
{
    // The padding makes each prefix 12 characters wide, so the values line up: "IN5:" gets 8
    // spaces and "IN12:" gets 7.
    return u"IN%1:"_s.arg(v.input) + QString(9 - QString::number(v.input).size(), u' ') + u"audio "_s
        + withLabel(m.inputaudiotype, v.inputAudio, language) + u", signal "_s
        + (v.inputSignal.isEmpty() ? u"none"_s : v.inputSignal) + u'\n';
}

QString SettingsReport::outputText(const SettingsReadValues &v, const DeviceModel &m, const QString &language)
{
    // The same 12-character alignment as inputText: "OUT5:" gets 7 spaces and "OUT12:" gets 6.
    return u"OUT%1:"_s.arg(v.output) + QString(8 - QString::number(v.output).size(), u' ') + u"resolution "_s
        + withLabel(m.outputresolution, v.outputResolution, language) + u", user "_s
        + orDash(v.userResolution) + u", no signal "_s + withLabel(m.nosignal, v.noSignal, language)
        + u", mode "_s + withLabel(m.outputmode, v.outputMode, language) + u", rotation "_s
        + withLabel(m.rotation, v.rotation, language) + u", test pattern "_s
        + withLabel(m.testpattern, v.testPattern, language) + u'\n';
}

} // namespace qk
