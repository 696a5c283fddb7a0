#pragma once

// A CrosspointContext held in plain fields, with the default captions of the
// message table: for tests, benchmarks and hosts that copy their values in.

#include <QStringList>

#include "config/DeviceModel.h"
#include "crosspoint/CrosspointContext.h"

namespace qk {

class Messages;

class SimpleCrosspointContext : public CrosspointContext
{
public:
    explicit SimpleCrosspointContext(const Messages &messages)
        : m_messages(messages)
    { }

    bool admin = true;
    bool doubleWidthCells = false;
    bool alterLayouts = true;
    DeviceModel deviceModel;
    int outputCount = 0; // outputs above this are audio outputs (default caption)
    // User names, 1-based like the per-device lists; empty = none.
    QStringList inputNames;
    QStringList outputNames;
    QStringList mvNames; // by multiviewer m
    QStringList mvWindowNames; // by (m - 1) * 4 + w

    bool adminMode() const override { return admin; }
    bool doubleWidth() const override { return doubleWidthCells; }
    bool allowAlterLayouts() const override { return alterLayouts; }
    const DeviceModel &model() const override { return deviceModel; }
    QString InputDisplayName(int i, bool withDefault) const override;
    QString OutputDisplayName(int o, bool withDefault) const override;
    QString MvDisplayName(int m, int w, bool withDefault) const override;

private:
    const Messages &m_messages;
};

} // namespace qk
