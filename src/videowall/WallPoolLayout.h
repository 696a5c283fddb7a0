#pragma once

#include "config/OptionList.h"

#include <QRect>
#include <QString>

namespace qk {

// Where the cells of a wall lie in the editor's cell pool, in twips: cells of 1920 x 1080 units
// at a pitch of 1960 x 1120, scaled to fit the pool (at most twice), centred horizontally.
class WallPoolLayout
{
public:
    static constexpr int kPoolWidth = 7335;
    static constexpr int kPoolHeight = 7095;
    static constexpr int kBox = 75; // the margin
    static constexpr int kCellWidth = 1920;
    static constexpr int kCellHeight = 1080;
    static constexpr int kPitchX = 1960;
    static constexpr int kPitchY = 1120;
    static constexpr double kMaxScale = 2.0;
    static constexpr int kCaptionDrop = 100;
    static constexpr int kBadgeWidth = 350;
    static constexpr int kBadgeHeight = 330;

    // The picture a cell shows for its output's rotation.
    enum class Picture { Plain, Rotate90, Rotate180, Rotate270, MirrorHorizontal, MirrorVertical };

    WallPoolLayout(int cols, int rows);

    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    int cellCount() const { return m_cols * m_rows; }
    double scale() const { return m_scale; }
    // Cell k (1-based, row by row); an empty rectangle outside 1..cellCount.
    QRect cellRect(int k) const;
    QRect badgeRect(int k) const;
    // The cell under a point of the pool; 0 = none.
    int cellAt(const QPoint &twips) const;

    // The picture of the rotation entry that holds code (an output's rotation code).
    static Picture pictureOf(const OptionList &rotation, const QString &code);

private:
    int m_cols;
    int m_rows;
    double m_scale = 0;
    double m_offset = 0;
};

} // namespace qk
