#pragma once

#include "edid/EdidData.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qk {

// Everything a base block and its CTA-861 extension blocks say, as far as it could be read.
// Whatever the decoder could not read is named in `problems` instead of being guessed.
struct EdidReport
{
    struct Timing
    {
        int block = 0; // 0 the base block, 1.. the extension blocks
        EdidDetailedTiming timing;
    };
    struct Checksum
    {
        int block = 0;
        bool valid = false;
    };
    struct RangeLimits
    {
        int vMinHz = 0, vMaxHz = 0, hMinKHz = 0, hMaxKHz = 0, maxPixelClockMHz = 0;
    };
    struct VideoMode
    {
        int vic = 0;
        bool native = false;
        QString mode; // empty for a VIC the decoder does not know
    };
    struct AudioFormat
    {
        int code = 0;
        QString format;
        int channels = 0;
        QList<double> ratesKHz;
    };

    int size = 0; // bytes given
    bool headerValid = false;
    QString manufacturer; // three letters
    int productCode = 0;
    quint32 serialNumber = 0;
    int week = 0;
    int year = 0;
    bool modelYear = false; // week 255: the year is the model year
    int version = 0;
    int revision = 0;
    int widthCm = 0;
    int heightCm = 0;
    int extensionCount = 0;
    QList<Checksum> checksums;
    QStringList establishedTimings;
    QStringList standardTimings;
    QList<Timing> detailedTimings;
    QString monitorName;
    QString serialText;
    std::optional<RangeLimits> rangeLimits;
    QString preferredMode;

    bool ctaPresent = false;
    int ctaRevision = 0;
    bool basicAudio = false;
    QList<VideoMode> videoModes;
    QList<AudioFormat> audioFormats;
    bool hdmiVendorBlock = false;
    QString physicalAddress; // "a.b.c.d"
    int maxTmdsClockMHz = 0; // 0 when the block does not say

    QStringList problems;
};

// Decodes the bytes as given (any length; nothing outside them is read).
EdidReport DecodeEdid(QByteArrayView bytes);

// The report as lines of text, and as JSON.
QString EdidReportText(const EdidReport &report);
QJsonObject EdidReportJson(const EdidReport &report);

// The mode of a CTA-861 video identification code ("1920x1080p60"); empty when unknown.
QString CtaVicMode(int vic);

} // namespace qk
