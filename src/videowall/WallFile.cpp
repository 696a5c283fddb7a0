/*
 * Turns the editor's 1-based wall list into key=value lines and back. toText writes nine keys per
 * wall. fromText starts a new wall at each "VideoWall" key and gives every later recognised key to
 * the most recent wall. Numeric keys go through the numberKeys table and are clamped, and frs and
 * fcs are finally copied from rows and cols.
 */
#include "videowall/WallFile.h"

#include "base/TextNumbers.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kNumberMax = 255;

// One table drives the parser for all six numeric keys, so adding a numeric key means adding one
// pair here.
const QList<std::pair<QString, int VideoWall::*>> &numberKeys()
{
    static const QList<std::pair<QString, int VideoWall::*>> keys = {
        { u"VideoWall_cols"_s, &VideoWall::cols },
        { u"VideoWall_rows"_s, &VideoWall::rows },
        { u"VideoWall_bezel_left"_s, &VideoWall::bezel_left },
        { u"VideoWall_bezel_right"_s, &VideoWall::bezel_right },
        { u"VideoWall_bezel_top"_s, &VideoWall::bezel_top },
        { u"VideoWall_bezel_bottom"_s, &VideoWall::bezel_bottom },
    };
    return keys;
}

} // namespace

QString WallFile::toText(const QList<VideoWall> &walls)
{
    QString text;
    // Element 0 is skipped. A free slot is written like any wall, with its id -1.
    for (qsizetype k = 1; k < walls.size(); ++k) {
        const VideoWall &w = walls.at(k);
        text += u"VideoWall="_s + QString::number(w.id) + u'\n';
        text += u"VideoWall_name="_s + w.name + u'\n';
        text += u"VideoWall_cols="_s + QString::number(w.cols) + u'\n';
        text += u"VideoWall_rows="_s + QString::number(w.rows) + u'\n';
        text += u"VideoWall_outputs="_s + w.outputs + u'\n';
        text += u"VideoWall_bezel_left="_s + QString::number(w.bezel_left) + u'\n';
        text += u"VideoWall_bezel_right="_s + QString::number(w.bezel_right) + u'\n';
        text += u"VideoWall_bezel_top="_s + QString::number(w.bezel_top) + u'\n';
        text += u"VideoWall_bezel_bottom="_s + QString::number(w.bezel_bottom) + u'\n';
    }
    return text;
}

QList<VideoWall> WallFile::fromText(const QString &text)
{
    // The empty first element keeps the result 1-based, like the editor's list.
    QList<VideoWall> walls { VideoWall {} };
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // A line with no '=' or with nothing before it is skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(u"VideoWall"_s, Qt::CaseInsensitive) == 0) {
            VideoWall wall;
            const int id = LeadingInt(value);
            // Any negative id becomes -1, the free-slot id, so the wall reads back as undefined.
            wall.id = id < 0 ? -1 : id;
            walls.append(wall);
            continue;
        }
        // Wall keys before the first "VideoWall=" line have no wall to belong to and are dropped.
        if (walls.size() < 2)
            continue;
        VideoWall &wall = walls.last();
        if (key.compare(u"VideoWall_name"_s, Qt::CaseInsensitive) == 0) {
            wall.name = value;
        } else if (key.compare(u"VideoWall_outputs"_s, Qt::CaseInsensitive) == 0) {
            wall.outputs = value;
        } else {
            for (const auto &[name, field] : numberKeys()) {
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    wall.*field = ClampInt(0, kNumberMax, LeadingInt(value));
            }
        }
    }
    for (qsizetype k = 1; k < walls.size(); ++k) {
        // The file carries no frs or fcs keys, so they follow the read rows and cols.
        walls[k].frs = walls[k].rows;
        walls[k].fcs = walls[k].cols;
    }
    return walls;
}

} // namespace qk
