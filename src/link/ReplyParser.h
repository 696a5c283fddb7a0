#pragma once

#include "config/DeviceModel.h"
#include "config/VideoWall.h"
#include "link/ReplySink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

namespace qk {

struct DeviceState;
class Link;
struct LinkParameters;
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
// Text not yet cut into replies waits in the link's ReceiveBuffer; every frame clears the
// link's ProbeOutstanding.
class ReplyParser : public QObject, public ReplySink
{
    Q_OBJECT

public:
    // A text without a complete frame, or an unterminated binary block, is dropped once it
    // grows beyond this many characters.
    static constexpr qsizetype kBufferLimit = 2000;

    ReplyParser(DeviceState &state, LinkParameters &link, ReplyContext context, QObject *parent = nullptr);

    // Makes this parser the link's reply sink and echoes every reply in the link's exchange
    // line and exchange log. The parser must have been made with link.parameters().
    void AttachTo(Link &link);

    // Takes one piece of received text; every complete reply in it is processed at once.
    void ParseReplies(const QString &received) override { ParseReplies(QStringView(received)); }
    void ParseReplies(QStringView received);
    // The bytes of the last "{{...}}" block, without its braces.
    const QByteArray &LastBinaryBlock() const { return m_lastBinaryBlock; }

    // The exchange line after a reply: the end of the current text, " · ", the reply line.
    static QString ExchangeLineWithReply(const QString &current, const QString &line);

signals:
    // A reply line (as received) for the exchange line and the exchange log. The factory-name
    // and version replies are not reported; a binary block reports "{{binary N bytes}}".
    void replyEchoed(const QString &line);
    // The replies of one received text changed Route; sent once they are all stored.
    void routingChanged();

private:
    bool nextFrame();
    void handleReply(QStringView line);
    bool dispatch(QStringView normalised); // false: the reply is not echoed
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
    // ListSet on Route that notes a change for routingChanged.
    bool setRoute(int o, int input);
    void storeBezels(int o, VideoWall &wall, ReplyWords &words);
    void lendWallNames();
    int replyInput(ReplyWords &words) const;
    const DeviceModel &model() const;

    DeviceState &m_state;
    LinkParameters &m_link;
    ReplyContext m_context;

    // Position of the first character of the link's ReceiveBuffer not yet consumed.
    qsizetype m_pos = 0;
    // Where the next search for "!" and for "{{" resumes: the text before holds none. Kept
    // across calls while the buffer is left as the last call left it.
    qsizetype m_bangScan = 0;
    qsizetype m_braceScan = 0;
    qsizetype m_closeScan = 0; // the same for the "}}" of an open block
    qsizetype m_leftSize = 0;
    QByteArray m_lastBinaryBlock;
    bool m_routingChanged = false;
    QString m_normalised;
};

} // namespace qk
