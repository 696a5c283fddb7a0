#pragma once

// The main window (frmMAIN_MDI): menus above, the crosspoint in the client area,
// the button bar below. It owns the two timers that drive the application: the
// 50 ms main poll and the 200 ms layout countdown. Start-up and shutdown run in
// load() and when the window closes.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QAction;
class QComboBox;
class QMenu;
class QScrollArea;

namespace qk {

class AppContext;
class DeviceSession;
class ButtonBar;
class CrosspointView;
class OperatorControls;
class SwitchLogWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kPollInterval = 50; // ms, Timer_POLL
    static constexpr int kRepaintInterval = 200; // ms, timerREPAINT
    static constexpr int kRepaintTicks = 5; // layout about one second after the last resize
    static constexpr int kMinWidthTwips = 5100;
    static constexpr int kMinHeightTwips = 4700;
    static constexpr int kHistoryEntries = 8;

    // Builds the window with its built-in texts; nothing is read or sent until load().
    explicit MainWindow(AppContext &app, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up: reads the configuration, applies the language, places the window,
    // prepares the link and starts the main poll. The caller shows the window.
    void load();
    // Shutdown (runs once): stops the poll, closes the link, stores the window's
    // rectangle and saves the settings. Closing the window runs it. A settings file that
    // cannot be written is reported in one line on standard error.
    void unload();
    // A session manager saves the session: the settings are saved as at shutdown (the
    // window's rectangle included) and the program goes on; the session's end closes it.
    void saveSession();

    // The crosspoint to show in the client area; the window keeps it placed, owns its
    // output menu and empties it when another device is chosen.
    void setCrosspoint(CrosspointView *view);
    CrosspointView *crosspoint() const { return m_crosspoint; }

    void ArrangeMainWindow();
    void RefreshMainMenus();
    void RefreshMainWindow();
    void FillPresetList();
    // F1..F12 without Shift, Ctrl or Alt recall presets 1..12 when allowed.
    void PresetShortcut(int key, Qt::KeyboardModifiers modifiers);
    void SelectPresetByNumber(int n);

    // The settings dialog (administrator only): the poll stops while it is open; afterwards
    // the device's file and the settings are saved, the language is applied, the window
    // refreshed and a full read started.
    void openSettings();
    // The multiviewer editor on a multiviewer and window (each 0 when none is meant): the poll
    // stops while it owns the link, and the crosspoint is redrawn afterwards.
    void openMultiviewerEditor(int multiviewer, int window);
    // The device search (administrator only), with the IP dialog it opens: the poll stops
    // while it is open; afterwards the selected device is saved, the window refreshed and a
    // full read started.
    void openSearch();
    // cmdPRESETS: the preset dialog; afterwards the preset list and the menus again.
    void openPresets();
    // mnuCHANGE_NAMES: the names editor; kept names are saved and the matrix redrawn.
    void openNames();
    // mnuSWITCH_LOG: the switching log window (not modal; read again whenever a line is logged).
    void openSwitchLog();
    // mnuABOUT: the about box.
    void showAbout();

    // Hands the link to a dialog (off: the poll stops, the link closes, the indicator shows
    // the setting-up state) and takes it back (on).
    void SetMainPollRunning(bool on);

    // One tick of each timer (the timers call them; tests may too).
    void pollTick();
    void repaintTick();
    int mainRepaintCountdown() const { return m_repaintCountdown; }
    QTimer &pollTimer() { return m_pollTimer; }

    ButtonBar *buttonBar() const { return m_bar; }
    OperatorControls *operatorControls() const { return m_operator; }
    QScrollArea *clientArea() const { return m_client; }
    QAction *historyEntry(int index) const { return m_history.value(index); }

signals:
    // Another device was chosen: the crosspoint empties itself at once.
    void matrixClearRequested();
    // A full read of the device ended (the link indicator is back to green).
    void fullReadCompleted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void routingReplied();
    // Rebuilds the crosspoint at once when the display cells say the routing changed.
    void drawRoutingChange();
    void buildMenus();
    void presetChosen(int position);
    void historyChosen(int index);
    void clearHistory();
    void showShortInfo();
    void openSite();
    void showLinkIndication();
    // Stores the window's rectangle in the settings and writes them; false when that failed.
    bool saveSettingsWithRectangle();
    void reportSettingsNotSaved() const;

    AppContext &m_app;
    DeviceSession &m_session;
    ButtonBar *m_bar = nullptr;
    OperatorControls *m_operator = nullptr;
    QScrollArea *m_client = nullptr;
    CrosspointView *m_crosspoint = nullptr;
    QTimer m_pollTimer;
    // The main poll owns the link (not a dialog); tests stop the timer and tick it themselves.
    bool m_mainPollOn = false;
    QTimer m_repaintTimer;
    int m_repaintCountdown = 0; // MainRepaintCountdown
    int m_buttonBarHeight = 0; // ButtonBarHeight, twips
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_settingsOpen = false;
    bool m_multiviewerOpen = false;
    bool m_searchOpen = false;
    bool m_presetsOpen = false;
    bool m_namesOpen = false;

    QMenu *m_fileMenu = nullptr;
    QAction *m_search = nullptr;
    QMenu *m_lastMenu = nullptr;
    QList<QAction *> m_history;
    QAction *m_sp1 = nullptr;
    QAction *m_clearHistory = nullptr;
    QAction *m_changeNames = nullptr;
    QAction *m_short = nullptr;
    QAction *m_switchLog = nullptr;
    QPointer<SwitchLogWindow> m_switchLogWindow;
    QAction *m_settings = nullptr;
    QAction *m_takeMode = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_sp2 = nullptr;
    QAction *m_exit = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_site = nullptr;
};

} // namespace qk
