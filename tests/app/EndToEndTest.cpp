// The application against the simulated device over real loopback sockets: the
// window reads the device, a click on a cell switches it, and the end of the
// program (also by SIGTERM) saves the settings.

#include "AppRig.h"

#include "SimApp.h"
#include "SimCatalogue.h"
#include "app/AppContext.h"
#include "app/AppForms.h"
#include "app/ButtonBar.h"
#include "app/MainWindow.h"
#include "config/ModelCatalogue.h"
#include "crosspoint/CrosspointLayout.h"
#include "crosspoint/ui/CrosspointView.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "support/EventWait.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const QString kModel = u"QK-HM1616A"_s;
const QString kMac = u"02:51:4B:00:00:01"_s;

// The device file the application reads: a UTF-8 byte-order mark, a comment line, then the keys.
// LastCONN points at the simulator's TCP port on loopback, so the application connects there.
QByteArray deviceFile(int port)
{
    return "\xEF\xBB\xBF;device data\r\n\r\nName=Sim\r\nTyp=" + kModel.toUtf8() + "\r\nMAC=" + kMac.toUtf8()
        + "\r\nIP=127.0.0.1\r\ncom=0\r\nversion=\r\nLastCONN=tcp 127.0.0.1 " + QByteArray::number(port)
        + "\r\n";
}

// The settings file the application writes, after the stamp line.
const char kSettingsBody[] = "\r\n"
                             "MainX=1500\r\n"
                             "MainY=1200\r\n"
                             "MainLX=9000\r\n"
                             "MainLY=6000\r\n"
                             "Tongue=RU\r\n"
                             "ComPort=1\r\n"
                             "PollConnection=1\r\n"
                             "LastFileEDID=\r\n"
                             "MVPreviewHidden=1\r\n"
                             "MVAutoApply=0\r\n"
                             "LastRSTxt=\r\n"
                             "LastRSBaud=0\r\n"
                             "LastRScr=0\r\n"
                             "LastRSlf=0\r\n"
                             "USERShowAdminLOG=1\r\n"
                             "USERAllowFNPresets=1\r\n"
                             "USERCrossDoubleWidth=0\r\n"
                             "USERAllowAlterLayouts=1\r\n"
                             "USERShowPresets=1\r\n"
                             "USERAllowAlterPresets=1\r\n"
                             "USERShowLOG=0\r\n"
                             "USERShowAudio=1\r\n"
                             "\r\n"
                             "LastDeviceMAC=02:51:4B:00:00:01\r\n"
                             "\r\n";

// The keys are written in mixed case (mainx, MAINY). The saved body must still show MainX and
// MainY, so keys are matched without regard to case and written back in one spelling. Keys not
// given here are saved with their defaults.
QStringList settingsLines()
{
    return { u"mainx=1500"_s, u"MAINY=1200"_s, u"MainLX=9000"_s, u"MainLY=6000"_s, u"USERShowAdminLOG=1"_s,
        u"LastDeviceMAC="_s + kMac };
}

TEST(EndToEnd, ClickingACellSwitchesTheSimulatedDevice)
{
    DeviceModel model;
    QString error;
    // The simulated device takes its inputs, outputs and commands from the shipped catalogue's
    // entry for this model.
    ASSERT_TRUE(LoadSimModel(test::shippedDataPath(CatalogueFileName()), kModel, &model, &error))
        << error.toStdString();
    SimOptions options;
    // Port 0 lets the system pick a free loopback port, which tcpPort() reports afterwards.
    options.tcp = SimEndpoint { true, QHostAddress(QHostAddress::LocalHost), 0 };
    options.configUdp.enabled = false;
    // Neither the UDP configuration endpoint nor standard input is used, so nothing else can reach
    // the simulator.
    options.readStdin = false;
    SimApp sim(model, options);
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();

    test::TempHome home;
    const QString settings = home.file(u"demo.ini"_s);
    ASSERT_TRUE(test::writeBytes(DeviceFilePath(settings, kMac), deviceFile(sim.tcpPort())));
    ASSERT_TRUE(test::AppRig::writeSettingsFile(settings, settingsLines()));

    QtTransportFactory transports;
    QtWaitService wait;
    SerialPortList serialPorts;
    test::FakeDialogService dialogs;
    test::FakeShellService shell;
    // Real socket transports and a real wait service talk to the simulator; only the dialogs and
    // the shell are fakes.
    AppContext app(ParseCommandLine({ u"--settings"_s, settings }),
        AppServices { transports, wait, serialPorts, dialogs, shell }, test::shippedDataPath(QString()));
    const std::unique_ptr<MainWindow> windowOwner = MakeMainWindow(app);
    MainWindow &window = *windowOwner;
    CrosspointView *view = window.crosspoint();
    bool fullRead = false;
    // Connected before load(), so a full read that ends early still sets the flag.
    QObject::connect(&window, &MainWindow::fullReadCompleted, &window, [&fullRead] { fullRead = true; });
    window.load();
    window.show();

    // The full read may take up to 20 seconds; on failure the current exchange line is printed.
    ASSERT_TRUE(test::waitUntil([&] { return fullRead; }, 20000))
        << app.session.link.exchangeLine().toStdString();
    // The matrix is complete once it has a row for each of the 16 outputs.
    ASSERT_TRUE(test::waitUntil([&] { return view->layout().rows.size() >= 16; }));
    EXPECT_EQ(window.buttonBar()->linkText()->text(), u"Связь в норме"_s);

    // Output 3 shows input 3 (the simulator starts with a diagonal); switch it to input 7.
    const CrosspointLayout &layout = view->layout();
    const int row = layout.rowOfOutput(3);
    const int column = layout.columnOfInput(7);
    // A negative row or column means the output or input is missing from the layout.
    ASSERT_GE(row, 0);
    ASSERT_GE(column, 0);
    ASSERT_EQ(sim.device().state().route.value(3), 3);
    EXPECT_EQ(layout.picture(layout.columnOfInput(3), row), CellPicture::On);

    // Clicks at the centre of the cell that crosses output 3's row with input 7's column.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->cellRect(column, row).center());
    EXPECT_EQ(sim.device().state().route.value(3), 7); // the click waits for the device's answer

    // The matrix follows: the new route drawn, the old one gone.
    ASSERT_TRUE(test::waitUntil([&] {
        const CrosspointLayout &l = view->layout();
        return l.picture(l.columnOfInput(7), l.rowOfOutput(3)) == CellPicture::On;
    }));
    EXPECT_EQ(app.session.state.Route.value(3), 7);
    EXPECT_EQ(view->layout().picture(view->layout().columnOfInput(3), view->layout().rowOfOutput(3)),
        CellPicture::Empty);

    // Closing the window writes the settings file; only the part after the stamp line is compared.
    window.close();
    const QByteArray saved = test::readBytes(settings);
    EXPECT_TRUE(saved.endsWith(kSettingsBody)) << saved.constData();
}

// ---- the programs themselves ----

QString program(const QString &name)
{
    // The programs come from the runtime folder the build passes in.
    return QStringLiteral(KESTRELIX_RUNTIME_DIR "/") + name;
}

QProcessEnvironment offscreenEnvironment(const test::TempHome &home)
{
    // The offscreen platform lets the programs run without a display. The XDG data and config
    // folders point at the temporary home, so nothing lands in the user's folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_DATA_HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    return env;
}

// Starts quillon-sim on a free loopback port; returns the port, 0 when it did not start.
int startSim(QProcess &sim, const QProcessEnvironment &env)
{
    sim.setProcessEnvironment(env);
    // Port 0 in the --tcp argument lets the system choose; the simulator prints the port it got.
    sim.start(program(u"quillon-sim"_s),
        { u"--model"_s, kModel, u"--mac"_s, kMac, u"--tcp"_s, u"127.0.0.1:0"_s, u"--no-config-udp"_s,
            u"--no-stdin"_s });
    if (!sim.waitForStarted())
        return 0;
    int port = 0;
    QByteArray out;
    // With the multiline option, ^ and $ match each printed line, not just the whole output.
    const QRegularExpression portLine(u"^tcp 127\\.0\\.0\\.1:(\\d+)$"_s, QRegularExpression::MultilineOption);
    // Output is collected across reads because the port line may arrive in pieces. The port stays
    // 0 if the line never shows up before waitUntil gives up.
    test::waitUntil([&] {
        sim.waitForReadyRead(50);
        out += sim.readAllStandardOutput();
        const auto m = portLine.match(QString::fromUtf8(out));
        port = m.hasMatch() ? m.captured(1).toInt() : 0;
        return port != 0;
    });
    return port;
}

TEST(EndToEnd, SigtermClosesTheProgramAsTheUserWouldAndSavesTheSettings)
{
    test::TempHome home;
    const QProcessEnvironment env = offscreenEnvironment(home);

    QProcess sim;
    const int port = startSim(sim, env);
    ASSERT_NE(port, 0);

    const QString settings = home.file(u"Quillon_Kestrelix.ini"_s);
    const QString log = home.file(u"exchange.log"_s);
    ASSERT_TRUE(test::writeBytes(DeviceFilePath(settings, kMac), deviceFile(port)));
    ASSERT_TRUE(test::AppRig::writeSettingsFile(settings, settingsLines()));

    QProcess app;
    app.setProcessEnvironment(env);
    app.start(program(u"quillon-kestrelix"_s), { u"--settings"_s, settings, u"--log"_s, log });
    ASSERT_TRUE(app.waitForStarted());
    // The full read of a 16-output device ends with the multiviewer group of output 13.
    const bool read
        = test::waitUntil([&] { return test::readBytes(log).contains("send: GET OUT13 MV-ENABLE"); }, 30000);
    app.terminate(); // SIGTERM
    const bool finished = app.waitForFinished(10000);
    // A program that did not end is killed, and the simulator is stopped before any assertion, so
    // a failure leaves no process running.
    if (!finished)
        app.kill();
    sim.kill();
    sim.waitForFinished();
    // On failure, prints the last 2000 bytes of the log and the program's error output.
    ASSERT_TRUE(read) << test::readBytes(log).right(2000).constData()
                      << app.readAllStandardError().constData();
    ASSERT_TRUE(finished);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QByteArray saved = test::readBytes(settings);
    // The stamp line follows the byte-order mark: the program name and version, then the time of
    // writing, ending in CRLF.
    const QRegularExpression stamp(u"^;Quillon Kestrelix v1\\.\\d+ user data  - created automatically at "
                                   u"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\r\\n"_s);
    ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(stamp.match(QString::fromUtf8(saved.mid(3))).hasMatch()) << saved.left(120).constData();
    // Everything after the first CRLF, the end of the stamp line, must equal the expected body
    // byte for byte.
    EXPECT_EQ(saved.mid(saved.indexOf("\r\n") + 2), QByteArray(kSettingsBody)) << saved.constData();
}

TEST(EndToEnd, ScreenshotShowsTheWindowAfterTheFullReadAndQuits)
{
    test::TempHome home;
    const QProcessEnvironment env = offscreenEnvironment(home);
    QProcess sim;
    const int port = startSim(sim, env);
    ASSERT_NE(port, 0);
    const QString settings = home.file(u"Quillon_Kestrelix.ini"_s);
    ASSERT_TRUE(test::writeBytes(DeviceFilePath(settings, kMac), deviceFile(port)));
    ASSERT_TRUE(test::AppRig::writeSettingsFile(settings, settingsLines()));
    const QString picture = home.file(u"shot.png"_s);

    QProcess app;
    app.setProcessEnvironment(env);
    // With --screenshot the program saves a picture of its window and quits by itself, so the test
    // only waits for it to end.
    app.start(program(u"quillon-kestrelix"_s), { u"--settings"_s, settings, u"--screenshot"_s, picture });
    ASSERT_TRUE(app.waitForStarted());
    const bool finished = app.waitForFinished(30000);
    if (!finished)
        app.kill();
    sim.kill();
    sim.waitForFinished();
    ASSERT_TRUE(finished);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().constData();
    // The program reports the saved picture on standard output.
    EXPECT_TRUE(app.readAllStandardOutput().contains("Screenshot saved to"));

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // At 15 twips per pixel, 9000 by 6000 twips gives 600 by 400 pixels.
    EXPECT_EQ(image.size(), QSize(600, 400)); // MainLX 9000, MainLY 6000 twips
    // The settings were saved on the way out.
    EXPECT_TRUE(test::readBytes(settings).endsWith(kSettingsBody));
}

// --show pictures a dialog opened the user's way: its picture is the dialog's size, not the main
// window's, and the program still quits by itself. A page of the settings is reached by its
// button, the preset dialog straight from the main window.
TEST(EndToEnd, ShowPicturesOneWindowAndQuits)
{
    struct Row
    {
        QString window;
        QString form;
    };
    // Each row pairs the --show argument with the form name used for the picture's file name.
    const Row rows[] = { { u"settings:outputs"_s, u"frmSETTINGS"_s }, { u"presets"_s, u"frmPRESETSETUP"_s } };
    test::TempHome home;
    const QProcessEnvironment env = offscreenEnvironment(home);
    QProcess sim;
    const int port = startSim(sim, env);
    ASSERT_NE(port, 0);
    const QString settings = home.file(u"Quillon_Kestrelix.ini"_s);
    ASSERT_TRUE(test::writeBytes(DeviceFilePath(settings, kMac), deviceFile(port)));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window.toStdString());
        // Each run saves the settings on its way out, so the file is written afresh before the
        // next one.
        ASSERT_TRUE(test::AppRig::writeSettingsFile(settings, settingsLines()));
        const QString picture = home.file(row.form + u".png"_s);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(program(u"quillon-kestrelix"_s),
            { u"--settings"_s, settings, u"--show"_s, row.window, u"--screenshot"_s, picture });
        ASSERT_TRUE(app.waitForStarted());
        const bool finished = app.waitForFinished(60000);
        if (!finished)
            app.kill();
        ASSERT_TRUE(finished);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().constData();
        const QImage image(picture);
        ASSERT_FALSE(image.isNull());
        // 600 by 400 is the main window's size from the settings, so a different size means the
        // dialog was pictured.
        EXPECT_NE(image.size(), QSize(600, 400)) << "the main window was pictured";
    }
    sim.kill();
    sim.waitForFinished();
}

TEST(EndToEnd, ShowRefusesAnUnknownWindowAndAMissingScreenshot)
{
    struct Row
    {
        QStringList args;
        const char *inError;
    };
    // An unknown window name fails with an error that names a valid one; --show without
    // --screenshot fails with an error that names the missing option.
    const Row rows[] = {
        { { u"--show"_s, u"nowhere"_s, u"--screenshot"_s, u"x.png"_s }, "settings:outputs" },
        { { u"--show"_s, u"about"_s }, "--screenshot" },
    };
    for (const Row &row : rows) {
        QProcess app;
        app.start(program(u"quillon-kestrelix"_s), row.args);
        ASSERT_TRUE(app.waitForFinished(10000));
        // Both cases end with exit code 2 without any device or settings.
        EXPECT_EQ(app.exitCode(), 2);
        EXPECT_TRUE(app.readAllStandardError().contains(row.inError));
    }
}

} // namespace
} // namespace qk
