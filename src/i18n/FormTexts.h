#pragma once

#include <QList>
#include <QString>

#include "i18n/ControlTexts.h"

namespace qk {

// One window with its current texts, its controls in the window's own order.
struct FormTexts
{
    QString name; // frmMAIN_MDI, frmSETTINGS, ...
    QString caption;
    QString tag;
    QList<ControlTexts> controls;
};

} // namespace qk
