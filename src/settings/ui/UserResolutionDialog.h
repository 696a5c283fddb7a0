#pragma once

// frmUSERRESO: the user resolution of an output, H and V in pixels. Its result tells the
// caller what to do: 0 nothing (cancelled), 1 load the size, 2 load it and apply it.

#include "settings/DevicePages.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qk {

class UserResolutionDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result { kCancelled = 0, kLoad = 1, kLoadAndApply = 2 };

    explicit UserResolutionDialog(QWidget *parent = nullptr);

    // The load: the boxes show the size held to 480..4096 (a size never read shows 480).
    void setSize(UserResolution size);
    // The remembered size; after a load button, the boxes' values held to 480..4096.
    UserResolution size() const { return m_size; }
    Result choice() const { return m_choice; }

private:
    // Leaving a box: its number, rounded and held to 480..4096, is remembered and shown.
    void boxLeft(QLineEdit *box, int UserResolution::*value);
    void finish(Result result);

    QLineEdit *m_txtH = nullptr;
    QLineEdit *m_txtV = nullptr;
    UserResolution m_size;
    Result m_choice = kCancelled;
};

} // namespace qk
