/*
 * Hosts the crosspoint view in a scroll area above a ButtonBar and builds the file and help menus.
 * It drives the application through its session. load reads the configuration, places the window
 * and starts a full read, then starts two timers. unload stops them, closes the link and saves the
 * window's rectangle with the settings. The poll timer drives the sequencer's main poll. The
 * repaint timer counts down after resizes before re-laying the client. The settings, multiviewer
 * and search dialogs run with the main poll stopped, then ask for a full repaint and restart it.
 * RefreshMainWindow and RefreshMainMenus bring titles, history entries, admin-only items and the
 * preset list in line with the registry and settings.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/AppContext.h"
#include "app/ButtonBar.h"
#include "app/OperatorControls.h"
#include "app/ShortInfoDialog.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "base/Units.h"
#include "config/DeviceRegistry.h"
#include "config/ListPresentation.h"
#include "config/WindowPlacement.h"
#include "crosspoint/ui/CrosspointView.h"
#include "discovery/ui/DeviceSearch.h"
#include "i18n/ui/ApplyLanguageToForm.h"
#include "i18n/ui/FormControls.h"
#include "multiviewer/ui/MvDialog.h"
#include "operator/ui/SwitchLogWindow.h"
#include "platform/DialogService.h"
#include "platform/ShellService.h"
#include "platform/WaitService.h"
#include "presets/PresetEntries.h"
#include "presets/ui/NamesDialog.h"
#include "presets/ui/PresetsDialog.h"
#include "session/ShortDeviceText.h"
#include "settings/ui/SettingsDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

const QColor kClientColour(202, 206, 216);
// The crosspoint leaves this much of the client area free on the right and at the bottom.
constexpr int kClientMarginTwips = 300;

// The object name lets the action be found by name, apart from its caption.
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *separator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

// A value outside the listed cases falls back to the Off LED.
LedColour ledColour(LinkLed led)
{
    switch (led) {
    case LinkLed::Blue:
        return LedColour::Blue;
    case LinkLed::Off:
        return LedColour::Off;
    case LinkLed::Grey:
        return LedColour::Grey;
    case LinkLed::Green:
        return LedColour::Green;
    case LinkLed::Red:
        return LedColour::Red;
    case LinkLed::Yellow:
        return LedColour::Yellow;
    }
    return LedColour::Off;
}

// The virtual geometry spans all screens. Without a primary screen, a 1920 x 1080 pixel area at
// the origin is assumed.
WindowRect virtualScreenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return { 0, 0, PixelsToTwips(1920), PixelsToTwips(1080) };
    const QRect r = screen->virtualGeometry();
    return { PixelsToTwips(r.x()), PixelsToTwips(r.y()), PixelsToTwips(r.width()),
        PixelsToTwips(r.height()) };
}

} // namespace

MainWindow::MainWindow(AppContext &app, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_session(app.session)
{
    setObjectName(u"frmMAIN_MDI"_s);
    // The caption is made at run time (device name and title), so language files do not set it.
    SetControlTag(this, u"empty"_s);
    setWindowTitle(m_app.WindowTitle);
    setMinimumSize(TwipsSize(kMinWidthTwips, kMinHeightTwips));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QScrollArea(central);
    // The crosspoint keeps the size ArrangeMainWindow gives it instead of following the scroll
    // area's viewport.
    m_client->setWidgetResizable(false);
    m_client->setFrameShape(QFrame::NoFrame);
    m_client->setBackgroundRole(QPalette::Window);
    QPalette clientPalette = m_client->palette();
    clientPalette.setColor(QPalette::Window, kClientColour);
    m_client->setPalette(clientPalette);
    m_client->setAutoFillBackground(true);
    // The stretch gives the client all the height the bar's fixed height leaves.
    layout->addWidget(m_client, 1);
    m_bar = new ButtonBar(central);
    layout->addWidget(m_bar);
    setCentralWidget(central);
    // The operator controls need the bar at construction. They receive the take-mode and undo menu
    // items only after buildMenus has created them.
    m_operator = new OperatorControls(app, *this, *m_bar);

    buildMenus();
    m_operator->setMenuItems(m_takeMode, m_undo);

    // F1..F12 recall presets wherever the focus is in this window. A shortcut fires
    // only for the bare key, so Shift, Ctrl or Alt held never recalls.
    for (int i = 0; i < 12; ++i) {
        // Qt's function key codes are consecutive, so Key_F1 + i runs from F1 to F12. Each key
        // passes its preset number through PresetShortcut.
        auto *key = new QAction(this);
        key->setShortcut(QKeySequence(Qt::Key_F1 + i));
        key->setShortcutContext(Qt::WindowShortcut);
        connect(
            key, &QAction::triggered, this, [this, i] { PresetShortcut(Qt::Key_F1 + i, Qt::NoModifier); });
        addAction(key);
    }

    QComboBox *presets = m_bar->presetList();
    // activated is emitted only for a user's choice, not for setCurrentIndex. SelectPresetByNumber
    // therefore calls presetChosen itself.
    connect(presets, &QComboBox::activated, this, &MainWindow::presetChosen);
    connect(m_bar, &ButtonBar::aboutRequested, this, &MainWindow::showAbout);
    connect(m_bar->settingsButton(), &QToolButton::clicked, this, &MainWindow::openSettings);
    connect(m_bar->presetsButton(), &QToolButton::clicked, this, &MainWindow::openPresets);

    m_pollTimer.setObjectName(u"Timer_POLL"_s);
    m_pollTimer.setInterval(kPollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &MainWindow::pollTick);
    m_repaintTimer.setObjectName(u"timerREPAINT"_s);
    m_repaintTimer.setInterval(kRepaintInterval);
    connect(&m_repaintTimer, &QTimer::timeout, this, &MainWindow::repaintTick);

    connect(&m_session.link, &Link::indicationChanged, this, &MainWindow::showLinkIndication);
    // A switch is drawn as soon as its reply is stored, not at the next poll tick.
    connect(&m_session.parser, &ReplyParser::routingChanged, this, &MainWindow::routingReplied);
    // The exchange line shows the link's text as it changes, without going through this window.
    connect(&m_session.link, &Link::exchangeLineChanged, m_bar->exchangeLine(), &QLineEdit::setText);
    connect(&m_session.sequencer, &StateReadSequencer::refreshResultChanged, m_bar->diagnosticLabel(),
        [this](int value) { m_bar->diagnosticLabel()->setText(QString::number(value)); });
    connect(
        &m_session.sequencer, &StateReadSequencer::fullReadCompleted, this, &MainWindow::fullReadCompleted);
    // This shows the link's state before its first change signal arrives.
    showLinkIndication();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(u"&1 Файл"_s);
    m_fileMenu->setObjectName(u"mnuFILE"_s);
    m_search = menuItem(m_fileMenu, u"mnuSEARCH"_s, u"&1 Поиск приборов"_s);
    connect(m_search, &QAction::triggered, this, &MainWindow::openSearch);
    m_lastMenu = m_fileMenu->addMenu(u"&2 История работы с приборами"_s);
    m_lastMenu->setObjectName(u"mnuLAST"_s);
    // A fixed number of actions is made once, all with the same object name and told apart by
    // their control index. RefreshMainMenus later fills, shows or hides them.
    for (int i = 0; i < kHistoryEntries; ++i) {
        QAction *entry = menuItem(m_lastMenu, u"mnuLASTN"_s, {});
        SetControlIndex(entry, i);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { historyChosen(i); });
        m_history.append(entry);
    }
    // The separator and the admin-only items are kept as members so RefreshMainMenus can hide them
    // in user mode.
    m_sp1 = separator(m_fileMenu, u"mnuSP1"_s);
    m_clearHistory = menuItem(m_fileMenu, u"mnuLASTN_CLEAR"_s, u"Очистить историю"_s);
    connect(m_clearHistory, &QAction::triggered, this, &MainWindow::clearHistory);
    m_changeNames = menuItem(m_fileMenu, u"mnuCHANGE_NAMES"_s, u"Изменить условные имена"_s);
    connect(m_changeNames, &QAction::triggered, this, &MainWindow::openNames);
    m_short = menuItem(m_fileMenu, u"mnuSHORT"_s, u"Седения о приборе"_s);
    connect(m_short, &QAction::triggered, this, &MainWindow::showShortInfo);
    m_switchLog = menuItem(m_fileMenu, u"mnuSWITCH_LOG"_s, u"Журнал переключений"_s);
    connect(m_switchLog, &QAction::triggered, this, &MainWindow::openSwitchLog);
    // Take mode and undo are not connected here; OperatorControls receives them through
    // setMenuItems.
    m_takeMode = menuItem(m_fileMenu, u"mnuTAKE_MODE"_s, u"Режим предварительного выбора"_s);
    m_undo = menuItem(m_fileMenu, u"mnuUNDO"_s, u"Отменить переключение"_s);
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    m_settings = menuItem(m_fileMenu, u"mnuSETTINGS"_s, u"Настройки..."_s);
    connect(m_settings, &QAction::triggered, this, &MainWindow::openSettings);
    m_sp2 = separator(m_fileMenu, u"mnuSP2"_s);
    m_exit = menuItem(m_fileMenu, u"mnuEXIT"_s, u"Выход"_s);
    connect(m_exit, &QAction::triggered, this, &QWidget::close);

    m_helpMenu = bar->addMenu(u"&2 Помощь"_s);
    m_helpMenu->setObjectName(u"mnuHELP"_s);
    m_about = menuItem(m_helpMenu, u"mnuABOUT"_s, u"О программе"_s);
    connect(m_about, &QAction::triggered, this, &MainWindow::showAbout);
    m_site = menuItem(m_helpMenu, u"mnuSITE"_s, u"На сайт Quillon"_s);
    connect(m_site, &QAction::triggered, this, &MainWindow::openSite);
}

// The view may be set before or after load. If it comes after, the layout is applied at once; if
// it comes before, load arranges it.
void MainWindow::setCrosspoint(CrosspointView *view)
{
    m_crosspoint = view;
    m_client->setWidget(view);
    // The output menu's items are this window's menu items (mnuOUT), also for the language files.
    view->setOutputMenuOwner(this);
    m_operator->setCrosspoint(view);
    connect(this, &MainWindow::matrixClearRequested, view, &CrosspointView::requestClearMatrix);
    connect(view, &CrosspointView::multiviewerEditorRequested, this, &MainWindow::openMultiviewerEditor);
    if (m_loaded)
        ArrangeMainWindow();
}

// ---- start-up and shutdown ----

void MainWindow::load()
{
    // load runs only once; a second call returns at once.
    if (m_loaded)
        return;
    m_loaded = true;
    DeviceState &state = m_session.state;

    m_buttonBarHeight = ButtonBar::kHeightTwips;
    // The link starts closed and flagged as faulted before the configuration is read.
    m_session.link.CloseLink();
    m_session.link.parameters().LinkFaulted = true;
    state.ChangeCount = 0;
    setWindowTitle(m_app.WindowTitle);

    // The configuration is loaded before the language is applied, and the language before it is
    // applied to this form.
    m_session.loadConfiguration();
    m_app.applyLanguage();
    ApplyLanguageToForm(m_session.language, this);

    const Settings &s = m_session.settings;
    const WindowRect current { PixelsToTwips(x()), PixelsToTwips(y()), PixelsToTwips(width()),
        PixelsToTwips(height()) };
    // The saved rectangle, the current one and the screen area are all in twips. The window is
    // moved and resized only when the placement differs from where it is.
    const WindowRect placed
        = PlaceMainWindow({ s.MainX, s.MainY, s.MainLX, s.MainLY }, current, virtualScreenTwips());
    if (!(placed == current)) {
        move(TwipsToPixels(placed.left), TwipsToPixels(placed.top));
        resize(TwipsToPixels(placed.width), TwipsToPixels(placed.height));
    }

    ArrangeMainWindow();
    if (m_crosspoint) {
        ApplyLanguageToForm(m_session.language, m_crosspoint);
        m_crosspoint->show();
    }

    m_session.SelectLinkParameters({});
    state.RouteChanged = 0;
    // A full read starts only when a device is selected; otherwise the sequencer is stopped.
    if (m_session.deviceSelected())
        m_session.sequencer.startFullRead();
    else
        m_session.sequencer.stop();

    RefreshMainWindow();

    // The timers start last, after the first refresh. Setting m_mainPollOn lets routingReplied act
    // on replies from now on.
    m_pollTimer.start();
    m_mainPollOn = true;
    m_repaintTimer.start();
}

void MainWindow::unload()
{
    // Before load, or on a second close, unload does nothing.
    if (!m_loaded || m_unloaded)
        return;
    m_unloaded = true;
    m_pollTimer.stop();
    m_mainPollOn = false;
    m_repaintTimer.stop();
    m_session.link.CloseLink();
    // Pending events are handled after the link is closed and before the settings are written.
    m_app.services.wait.processEvents();
    // The window is closing: the failure goes to standard error rather than into a box.
    if (!saveSettingsWithRectangle())
        reportSettingsNotSaved();
}

void MainWindow::saveSession()
{
    // A session manager lets a program ask the user only when it allows interaction, so a
    // failure goes to standard error as at shutdown.
    if (m_loaded && !m_unloaded && !saveSettingsWithRectangle())
        reportSettingsNotSaved();
}

// The window's position and size are stored in twips in the settings. The return value is that of
// saveSettings.
bool MainWindow::saveSettingsWithRectangle()
{
    Settings &s = m_session.settings;
    s.MainX = PixelsToTwips(x());
    s.MainY = PixelsToTwips(y());
    s.MainLX = PixelsToTwips(width());
    s.MainLY = PixelsToTwips(height());
    return m_session.saveSettings();
}

void MainWindow::reportSettingsNotSaved() const
{
    // The path uses the platform's separators, and the line is encoded in the local 8-bit encoding
    // for the terminal.
    const QByteArray line = u"quillon-kestrelix: cannot write the settings file %1\n"_s
                                .arg(QDir::toNativeSeparators(m_session.settingsPath))
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    unload();
    // The close is accepted even when saving failed.
    event->accept();
}

// ---- layout ----

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The smallest size (5100 x 4700 twips) is the window's minimum size.
    m_repaintCountdown = kRepaintTicks;
}

void MainWindow::repaintTick()
{
    // Zero means no arrangement is pending.
    if (m_repaintCountdown == 0)
        return;
    // With a countdown of 3, the ticks leave 2, then 1, then 0. The third tick, which starts at 1,
    // arranges the window.
    const bool due = m_repaintCountdown == 1;
    --m_repaintCountdown;
    if (due)
        ArrangeMainWindow();
}

void MainWindow::ArrangeMainWindow()
{
    // Clearing the countdown stops a pending arrangement from running again after this direct
    // call.
    m_repaintCountdown = 0;
    if (isMinimized())
        return;
    if (m_crosspoint) {
        // With a client of 800 x 600 pixels and a margin of m pixels, the crosspoint is (800 - m)
        // x (600 - m). std::max keeps a small client from giving a negative size.
        const int margin = TwipsToPixels(kClientMarginTwips);
        m_crosspoint->move(0, 0);
        m_crosspoint->resize(
            std::max(0, m_client->width() - margin), std::max(0, m_client->height() - margin));
    }
    m_bar->arrangeGroups();
}

// ---- menus and the window's state ----

void MainWindow::RefreshMainMenus()
{
    const DeviceRegistry &registry = m_session.registry;
    const bool admin = m_app.AdminMode != 0;

    const DeviceRecord *selected = registry.selectedRecord();
    if (selected && !selected->Name.isEmpty())
        setWindowTitle(selected->Name + u" - "_s + m_app.WindowTitle);
    else
        setWindowTitle(m_app.WindowTitle);

    // Every entry is hidden first so that entries beyond the current history stay hidden.
    for (QAction *entry : std::as_const(m_history)) {
        entry->setEnabled(false);
        entry->setVisible(false);
        entry->setChecked(false);
    }
    // The history is kept oldest first; the menu lists it newest first.
    int c = 0;
    // Index 0 of the history is never listed. With five entries, h runs 4, 3, 2, 1 and menu item
    // &1 is entry 4.
    for (qsizetype h = registry.DeviceHistory.size() - 1; h >= 1 && c < kHistoryEntries; --h) {
        QString rest = registry.DeviceHistory.at(h);
        // After TakeToken removes the leading token, the number that follows is taken as the
        // device index.
        TakeToken(rest, u" "_s, true, true);
        const int index = LeadingInt(rest);
        // An index outside 1 to KnownDevices.size() - 1 gives an empty name.
        const QString name = (index >= 1 && index < registry.KnownDevices.size())
            ? registry.KnownDevices.at(index).Name
            : QString();
        QAction *entry = m_history.at(c);
        entry->setText(u"&%1 %2"_s.arg(c + 1).arg(MenuItemText(name)));
        entry->setEnabled(true);
        entry->setVisible(true);
        entry->setChecked(index == registry.SelectedDevice);
        ++c;
    }
    // The message uses the first entry, which stays disabled because the loop above disabled it.
    if (c == 0) {
        QAction *entry = m_history.at(0);
        entry->setText(m_session.messages.text(admin ? Msg::NoHistoryYet : Msg::AdminConfiguresConnections));
        entry->setVisible(true);
    }

    // Both items are enabled only while SelectedDevice is not 0.
    m_short->setEnabled(registry.SelectedDevice != 0);
    m_changeNames->setEnabled(registry.SelectedDevice != 0);
    for (QAction *adminOnly : { m_sp1, m_clearHistory, m_changeNames, m_switchLog, m_settings, m_search })
        adminOnly->setVisible(admin);
}

void MainWindow::RefreshMainWindow()
{
    const Settings &s = m_session.settings;
    const bool admin = m_app.AdminMode != 0;

    ArrangeMainWindow();
    // User mode follows USERShowLOG and admin mode follows USERShowAdminLOG.
    const bool logHidden = (!admin && s.USERShowLOG == 0) || (admin && s.USERShowAdminLOG == 0);
    m_bar->setExchangeLineShown(!logHidden);
    RefreshMainMenus();
    m_bar->settingsButton()->setVisible(admin);

    // The group needs a model with at least one preset, and in user mode also USERShowPresets.
    const bool presetsShown = m_session.selectedModel().presets >= 1 && (admin || s.USERShowPresets != 0);
    m_bar->presetsGroup()->setVisible(presetsShown);
    if (presetsShown) {
        FillPresetList();
        m_bar->presetsButton()->setVisible(admin || s.USERAllowAlterPresets != 0);
        // Raising puts the presets group above a group it overlaps in a narrow window.
        m_bar->presetsGroup()->raise();
    }
    m_operator->refresh();
}

void MainWindow::FillPresetList()
{
    QComboBox *list = m_bar->presetList();
    list->clear();
    const DeviceRecord *record = m_session.registry.selectedRecord();
    const QStringList names = record ? record->PresetName : QStringList();
    const QList<PresetEntry> entries = PresetEntries(m_session.selectedModel().presets, names,
        m_session.settings.USERAllowFNPresets != 0, m_session.messages);
    // The list shows the text; the item with its hidden key is kept beside it, because the
    // drop-down grows to the width of its items and would show the key.
    for (const PresetEntry &entry : entries)
        list->addItem(entry.text, PresetItemText(entry));
    // No item is left current, so the box shows no preset until one is chosen.
    list->setCurrentIndex(-1);
}

void MainWindow::presetChosen(int position)
{
    // A position outside 0 to presets - 1, including -1, is ignored.
    if (position < 0 || position >= m_session.selectedModel().presets)
        return;
    // The preset number comes from the item's stored key, not from its position in the list.
    const int n = LeadingInt(ItemKey(m_bar->presetList()->itemData(position).toString()));
    // After a failed recall the selection is cleared, so the box does not show a preset that was
    // not recalled.
    if (!m_operator->recallPreset(n))
        m_bar->presetList()->setCurrentIndex(-1);
}

void MainWindow::PresetShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0)
        return;
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return;
    // F1 gives preset 1 and F12 gives preset 12.
    const int n = key - Qt::Key_F1 + 1;
    const Settings &s = m_session.settings;
    // Admin mode needs only USERAllowFNPresets; user mode also needs USERShowPresets.
    const bool allowed = m_app.AdminMode != 0 ? s.USERAllowFNPresets != 0
                                              : (s.USERAllowFNPresets != 0 && s.USERShowPresets != 0);
    if (m_session.selectedModel().presets >= 1 && allowed)
        SelectPresetByNumber(n);
}

void MainWindow::SelectPresetByNumber(int n)
{
    // A number above the model's preset count is ignored. If no item has key n, the loop ends
    // without a recall.
    if (n > m_session.selectedModel().presets)
        return;
    QComboBox *list = m_bar->presetList();
    for (int i = 0; i < list->count(); ++i) {
        if (LeadingInt(ItemKey(list->itemData(i).toString())) == n) {
            list->setCurrentIndex(i);
            presetChosen(i);
            return;
        }
    }
}

void MainWindow::historyChosen(int index)
{
    DeviceRegistry &registry = m_session.registry;
    // Menu entry 0 is the newest, so it is the last history element. With five entries, index 0
    // gives position 4. A position below 1 is never a device.
    const qsizetype position = registry.DeviceHistory.size() - 1 - index;
    if (position < 1)
        return;
    QString rest = registry.DeviceHistory.at(position);
    TakeToken(rest, u" "_s, true, true);
    const int device = LeadingInt(rest);
    // The matrix is cleared before the new device is selected.
    emit matrixClearRequested();
    m_session.selectDevice(device);
    const bool saved = m_session.saveSelectedDevice();
    RefreshMainWindow();
    const DeviceRecord *record = m_session.registry.selectedRecord();
    // The error box appears only when saving failed and the record has a valid device key to name
    // the file.
    if (!saved && record && IsValidDeviceKey(record->MAC)) {
        m_app.services.dialogs.message(m_session.messages.text(Msg::FileWriteError) + u":\n"_s
                + QDir::toNativeSeparators(DeviceFilePath(m_session.settingsPath, record->MAC)),
            m_app.WindowTitle, DialogService::Buttons::Ok, DialogService::Icon::Exclamation);
    }
}

void MainWindow::clearHistory()
{
    const DialogService::Answer answer = m_app.services.dialogs.message(
        m_session.messages.text(Msg::ConfirmClearHistory), m_session.messages.text(Msg::ClearHistory),
        DialogService::Buttons::OkCancel, DialogService::Icon::Exclamation);
    // Only Cancel stops the clearing; any other answer goes on.
    if (answer == DialogService::Answer::Cancel)
        return;
    // The history becomes one empty entry. RefreshMainMenus lists from index 1 only, so the menu
    // shows the no-history text.
    m_session.registry.DeviceHistory = { QString() };
    RefreshMainMenus();
}

void MainWindow::showShortInfo()
{
    const DeviceRecord *record = m_session.registry.selectedRecord();
    if (!record)
        return;
    ShortInfoDialog box(this);
    ApplyLanguageToForm(m_session.language, &box);
    box.setText(ShortDeviceText(
        *record, m_session.selectedModel(), m_session.state, m_session.messages, m_session.settings.Tongue));
    box.exec();
}

void MainWindow::openSwitchLog()
{
    // The window is made once. It is reloaded on each opening and whenever the routing watcher
    // logs a switch.
    if (!m_switchLogWindow) {
        m_switchLogWindow
            = new SwitchLogWindow(m_app.switchLog, m_session.registry, m_session.messages, this);
        m_switchLogWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(&m_app.routingWatcher, &RoutingWatcher::logged, m_switchLogWindow, &SwitchLogWindow::load);
        ApplyLanguageToForm(m_session.language, m_switchLogWindow);
    }
    m_switchLogWindow->load();
    m_switchLogWindow->show();
    m_switchLogWindow->raise();
}

void MainWindow::openSettings()
{
    // Only admin mode opens the settings, and a second call while the dialog is open returns.
    if (m_app.AdminMode == 0 || m_settingsOpen)
        return;
    m_settingsOpen = true;
    QToolButton *button = m_bar->settingsButton();
    button->setEnabled(false);
    // The dialog owns the link while it is open.
    SetMainPollRunning(false);
    {
        // The block destroys the dialog before anything is saved and before the poll restarts.
        SettingsDialog dialog(m_session, m_app.services.dialogs, m_app.applicationFolder, this);
        dialog.setDeviceSearch(DeviceSearchServices::system(), m_app.ServiceMode);
        connect(&dialog, &SettingsDialog::matrixClearRequested, this, &MainWindow::matrixClearRequested);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    // The selected device's file is written only when the record has a valid device key; a failed
    // write is reported.
    const DeviceRecord *record = m_session.registry.selectedRecord();
    if (record && IsValidDeviceKey(record->MAC) && !m_session.saveSelectedDevice())
        m_app.services.dialogs.message(m_session.messages.text(Msg::DeviceFileNotSaved,
                                           DeviceFilePath(m_session.registry.settingsPath(), record->MAC)),
            m_session.messages.text(Msg::FileWriteError), DialogService::Buttons::Ok,
            DialogService::Icon::Exclamation);
    // The interface settings changed in memory; they are kept at once, not only at shutdown.
    m_session.saveSettings();
    // The language may have changed in the dialog, so it is applied again to this window and to
    // the crosspoint.
    m_app.applyLanguage();
    ApplyLanguageToForm(m_session.language, this);
    if (m_crosspoint)
        ApplyLanguageToForm(m_session.language, m_crosspoint);
    RefreshMainWindow();
    // The full-repaint flag and a full read bring the view up to date with what the dialog may
    // have changed on the device.
    m_session.state.ChangeCount = DeviceState::kFullRepaint;
    m_session.sequencer.startFullRead();
    SetMainPollRunning(true);
    button->setEnabled(true);
    m_settingsOpen = false;
}

void MainWindow::openMultiviewerEditor(int multiviewer, int window)
{
    // The editor does not open while the settings dialog or another editor is open.
    if (m_settingsOpen || m_multiviewerOpen)
        return;
    m_multiviewerOpen = true;
    SetMainPollRunning(false);
    {
        MvDialog dialog(m_session, m_app.services.dialogs, multiviewer, window, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec();
    }
    m_session.state.ChangeCount = DeviceState::kFullRepaint;
    SetMainPollRunning(true);
    m_multiviewerOpen = false;
}

void MainWindow::openSearch()
{
    // The search runs only in admin mode and never while the settings dialog is open.
    if (m_app.AdminMode == 0 || m_searchOpen || m_settingsOpen)
        return;
    m_searchOpen = true;
    SetMainPollRunning(false);
    RunDeviceSearch(m_session, m_app.services.dialogs, DeviceSearchServices::system(), m_app.ServiceMode,
        this, [this] { emit matrixClearRequested(); });
    m_session.saveSettings();
    RefreshMainWindow();
    m_session.state.ChangeCount = DeviceState::kFullRepaint;
    m_session.sequencer.startFullRead();
    SetMainPollRunning(true);
    m_searchOpen = false;
}

void MainWindow::openPresets()
{
    // There is nothing to edit when the model has no presets.
    if (m_session.selectedModel().presets < 1 || m_presetsOpen)
        return;
    m_presetsOpen = true;
    // The main poll keeps running: a recall's full read shows the device's new state.
    {
        PresetsDialog dialog(m_session, m_app.services.dialogs, this);
        dialog.setRecall([this](int n) { return m_operator->recallPreset(n); });
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        dialog.exec(); // writes the device's file as it closes
    }
    // The list is refilled because the dialog may have renamed presets.
    FillPresetList();
    RefreshMainMenus();
    m_presetsOpen = false;
}

void MainWindow::openNames()
{
    if (m_session.registry.SelectedDevice == 0 || m_namesOpen)
        return;
    m_namesOpen = true;
    int kept = 0;
    {
        NamesDialog dialog(m_session, m_app.services.dialogs, this);
        ApplyLanguageToForm(m_session.language, &dialog);
        dialog.load();
        // A non-zero result from exec means the names were kept; otherwise nothing is saved or
        // redrawn.
        kept = dialog.exec();
    }
    const DeviceRecord *record = m_session.registry.selectedRecord();
    if (kept != 0 && record) {
        if (IsValidDeviceKey(record->MAC) && !m_session.saveSelectedDevice())
            m_app.services.dialogs.message(
                m_session.messages.text(
                    Msg::DeviceFileNotSaved, DeviceFilePath(m_session.registry.settingsPath(), record->MAC)),
                m_session.messages.text(Msg::FileWriteError), DialogService::Buttons::Ok,
                DialogService::Icon::Exclamation);
        RefreshMainMenus();
        m_session.state.ChangeCount = DeviceState::kFullRepaint;
    }
    m_namesOpen = false;
}

void MainWindow::showAbout()
{
    AboutDialog box(MakeAboutTexts(m_session.messages, m_session.settings.Tongue, m_app.applicationFolder),
        m_app.services.shell, this);
    box.exec();
}

void MainWindow::openSite()
{
    m_app.services.shell.openUrl(QString::fromUtf16(kMakerWebAddress));
}

// ---- main poll ----

void MainWindow::pollTick()
{
    // The sequencer's tick runs first, so a change it stores is drawn on the same tick.
    m_session.sequencer.MainPollTick();
    drawRoutingChange();
    // If the link area is hidden, it is shown again.
    if (m_bar->linkArea()->isHidden())
        m_bar->linkArea()->show();
}

void MainWindow::routingReplied()
{
    // While the main poll is stopped a dialog reads the device and the matrix waits for it.
    if (!m_mainPollOn)
        return;
    // The display cells are refreshed from the stored reply before the matrix is drawn.
    m_session.sequencer.refreshDisplayCells();
    drawRoutingChange();
}

void MainWindow::drawRoutingChange()
{
    // Drawn at once rather than at the crosspoint's next own tick.
    if (m_crosspoint && (m_session.state.ChangeCount & DeviceState::kFullRepaint) != 0)
        m_crosspoint->tick();
}

// The timer, m_mainPollOn and the link's own flag are changed together so that they never
// disagree.
void MainWindow::SetMainPollRunning(bool on)
{
    if (on)
        m_pollTimer.start();
    else
        m_pollTimer.stop();
    m_mainPollOn = on;
    m_session.link.SetMainPollRunning(on);
}

void MainWindow::showLinkIndication()
{
    const LinkIndication indication = m_session.link.indication();
    m_bar->showLink(ledColour(indication.led), indication.text);
}

} // namespace qk
