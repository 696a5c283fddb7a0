#pragma once

// One model of the device catalogue. Field names are the catalogue keys; the
// initializers are the values every new catalogue entry starts with.

#include "config/OptionList.h"

#include <QString>
#include <QStringList>

namespace qk {

struct DeviceModel
{
    QString model;
    QString brand;
    QString description;
    QString illustration;
    int inputs = 8;
    int outputs = 8;
    int audiooutputs = 0;
    int presets = 0;
    int vwpresets = 0;
    // Comma-separated factory names; the first piece is never compared.
    QString signature;
    OptionList inreserve = MakeOptionList(QStringLiteral("0"));
    OptionList inputaudiotype = MakeOptionList(QStringLiteral("0"));
    OptionList outputresolution = MakeOptionList(QStringLiteral("0"));
    OptionList rotation = MakeOptionList(QStringLiteral("0"));
    OptionList nosignal = MakeOptionList(QStringLiteral("0"));
    OptionList outputmode = MakeOptionList(QStringLiteral("0"));
    bool nosignaleachout = false;
    bool nosignalcanread = false;
    OptionList testpattern = MakeOptionList();
    OptionList mvaudio = MakeOptionList(QStringLiteral("MUTE"));
    bool mayaudiomute = false;
    bool mayoutputfreeze = false;
    bool mayoutputblank = false;
    OptionList communicationtype = MakeOptionList(QStringLiteral("tcp"));
    // Element 0 is the default speed, 1..n the choices.
    QStringList combauds = { QStringLiteral("9600") };
    // Empty: the device itself has no network port (a gateway is needed).
    QString ipsupport = QStringLiteral("tcp");
    // "transport,address,mask,gateway,port", lower-cased.
    QString defaultipparameters;
    OptionList edidmode = MakeOptionList();
    int useredidsupport = 0;
    OptionList perifrs232 = MakeOptionList();
    QStringList perifrs232combauds = { QStringLiteral("9600") };
    OptionList perifrs485 = MakeOptionList();
    QStringList perifrs485combauds = { QStringLiteral("9600") };
    int hasperifrs485 = 0;
    OptionList perifrelay = MakeOptionList();
    OptionList perifgpio = MakeOptionList();
    OptionList perifgpi = MakeOptionList();
    OptionList perifgpo = MakeOptionList();
    QString perifillustration;
};

} // namespace qk
