#pragma once

#include "config/VideoWall.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace qk {

class CliSession;
struct SettingsReport;
struct CliOptions;

// The commands of quillon-cli. Results go to out, errors to err as one line each.
class CliCommands
{
public:
    CliCommands(QTextStream &out, QTextStream &err);

    // Runs the command line (program name first); returns the exit code.
    int run(const QStringList &arguments);

    // Set from a signal handler: watch stops at its next tick.
    static void requestStop();

private:
    int models(CliSession &session);
    int devices(CliSession &session);
    int state(CliSession &session, const CliOptions &options);
    int route(CliSession &session, const CliOptions &options);
    // lock, unlock and locks.
    int lock(CliSession &session, const CliOptions &options);
    int undo(CliSession &session, const CliOptions &options);
    // route, preset recall: why locked outputs keep it from going out, unless forced; empty when
    // nothing does.
    QString lockedRouteError(CliSession &session, const CliOptions &options);
    int send(CliSession &session, const CliOptions &options);
    int watch(CliSession &session, const CliOptions &options);
    int settings(CliSession &session, const CliOptions &options);
    int system(CliSession &session, const CliOptions &options);
    int input(CliSession &session, const CliOptions &options);
    int output(CliSession &session, const CliOptions &options);
    // One settings read of the input and output, as the settings command does it; kExitOk or
    // kExitNoLink with a message.
    // The report takes the version and serial number read.
    int readSettings(CliSession &session, int input, int output, int timeoutSeconds, SettingsReport &report,
        QString &error);
    int edidDecode(const CliOptions &options);
    int edid(CliSession &session, const CliOptions &options);
    int mv(CliSession &session, const CliOptions &options);
    int walls(CliSession &session, const CliOptions &options);
    int wallUpload(CliSession &session, const CliOptions &options, const QList<VideoWall> &fileWalls);
    int discover(CliSession &session, const CliOptions &options);
    int ip(CliSession &session, const CliOptions &options);
    int add(CliSession &session, const CliOptions &options);
    int relay(CliSession &session, const CliOptions &options);
    int rs232(CliSession &session, const CliOptions &options);
    int preset(CliSession &session, const CliOptions &options);
    int name(CliSession &session, const CliOptions &options);
    // A usage error of the peripheral, preset and name commands, found before anything is sent.
    QString peripheralUsageError(CliSession &session, const CliOptions &options);
    int fail(int code, const QString &message);

    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace qk
