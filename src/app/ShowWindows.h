#pragma once

// The windows that --show pictures (with --screenshot): each is opened the way the user opens
// it, from the main window, after the first full read of the device. One row per window.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qk {

class AppContext;
class MainWindow;

struct ShowWindow
{
    QString name; // as given to --show
    // Opens the window (modally, as the menu or button does); empty for the main window itself.
    std::function<void(MainWindow &, AppContext &)> open;
    QStringList clicks; // buttons then clicked in turn, each in the window on top, once enabled
    QString form; // object name of the window pictured
    // A button of that window enabled only once the window's own read has finished; the picture
    // waits for it (empty: the settling time alone).
    QString readyWhen = {};
};

const QList<ShowWindow> &ShowWindows();
// The row of `name`; nullptr when there is none.
const ShowWindow *FindShowWindow(const QString &name);
QStringList ShowWindowNames();

} // namespace qk
