#pragma once

#include "config/DeviceModel.h"
#include "link/VideoWall.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

namespace qk {

struct DeviceState;
class ReplyWords;

// What the parser reads besides the device state, supplied by the application.
struct ReplyContext
{
    // The selected device's model; the catalogue's defaults entry when none is selected.
    std::function<const DeviceModel &()> selectedModel;
    // The walls stored for the selected device (1-based); nullptr when no device is selected.
    std::function<const QList<VideoWall> *()> storedWalls;
};

// Cuts the text received on the link into replies and stores what they say in the device
// state and its reply slots. Never sends and never fails: what it cannot read it skips.
class ReplyParser : public QObject
{
    Q_OBJECT

public:
    // A text without a complete frame, or an unterminated binary block, is dropped once it
    // grows beyond this many characters.
    static constexpr qsizetype kBufferLimit = 2000;

    ReplyParser(DeviceState &state, ReplyContext context, QObject *parent = nullptr);

    // Takes one piece of received text; every complete reply in it is processed at once.
    void ParseReplies(QStringView received);
    // Forgets received text not yet processed (the link was opened anew).
    void ClearReceiveBuffer();
    // Received text not yet processed.
    QStringView ReceiveBuffer() const { return QStringView(m_buffer).sliced(m_pos); }
    // The bytes of the last "{{...}}" block, without its braces.
    const QByteArray &LastBinaryBlock() const { return m_lastBinaryBlock; }

signals:
    // Any frame arrived: the device is alive.
    void frameReceived();
    // A reply line (as received) to show in the exchange line and write to the exchange log.
    // The factory-name and version replies are not reported.
    void replyEchoed(const QString &line);

private:
    bool nextFrame();
    void handleReply(QStringView line);
    bool dispatch(QStringView normalised);  // false: the reply is not echoed
    void systemReply(ReplyWords &words, bool &echo);
    void inputReply(ReplyWords &words);
    void outputReply(ReplyWords &words);
    void fillSlotOnly(QStringView keyword, const QString &rest);
    bool multiviewerReply(QStringView keyword, int o, ReplyWords &words);
    void tvWallReply(int o, ReplyWords &words);
    void bezelReply(int o, ReplyWords &words);
    void wallInterfaceReply(ReplyWords &words);
    void edidPartReply(ReplyWords &words);
    void peripheralReply(ReplyWords &words);
    void routeReply(int input, ReplyWords &words);
    void storeBezels(int o, VideoWall &wall, ReplyWords &words);
    void lendWallNames();
    int replyInput(ReplyWords &words) const;
    const DeviceModel &model() const;

    DeviceState &m_state;
    ReplyContext m_context;

    // Received text; everything before m_pos is consumed.
    QString m_buffer;
    qsizetype m_pos = 0;
    // Where the next search for "!" and for "{{" resumes: the text before holds none.
    qsizetype m_bangScan = 0;
    qsizetype m_braceScan = 0;
    QByteArray m_lastBinaryBlock;
    QString m_normalised;
};

}  // namespace qk
