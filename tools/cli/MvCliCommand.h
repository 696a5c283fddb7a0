#pragma once

#include "multiviewer/MvWindow.h"

#include <QJsonObject>
#include <QString>

class QTextStream;

namespace qk {

class CliSession;
struct CliOptions;

// quillon-cli mv: changes one multiviewer with the editor's own functions (the same model,
// clamps and MvApply), then reads it back with MvRead and prints it.
class MvCliCommand
{
public:
    MvCliCommand(CliSession &session, const CliOptions &options, QTextStream &out);

    // What can be refused before anything is sent: the multiviewer's number on this model, the
    // input, the audio code.
    static bool check(const CliSession &session, const CliOptions &options, QString &error);
    // Returns an exit code; on failure error holds the line.
    int run(QString &error);

    // The multiviewer as read, in text or JSON.
    static QString text(const CliSession &session, int mv);
    static QJsonObject json(const CliSession &session, int mv);

private:
    bool groupCarriesWall(QString &error);
    int edit(int firstOutput, QString &error);
    int read(int firstOutput, QString &error);

    CliSession &m_session;
    const CliOptions &m_options;
    QTextStream &m_out;
};

} // namespace qk
