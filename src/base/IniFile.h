#pragma once

// The key=value text files every part of the program keeps: a sequential line
// reader (byte-order-mark detection, UTF-8 or Windows-1251) and a whole-file
// writer. Several IniFile objects may be open at once.
//
// Writing never touches the existing file until CloseIni() commits: the lines go
// to a temporary file in the same folder, which then replaces the old file in one
// rename, and the folder is synced. A writer that is destroyed (or reopened)
// without CloseIni(), or whose writes or commit fail, leaves the old file as it was.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>

class QSaveFile;

namespace qk {

enum class EncodingMode : int {
    Auto = 0, // read: UTF-8 when the file starts with EF BB BF, else ANSI; write: UTF-8 with mark
    Utf8 = 1, // read: UTF-8, a leading mark is dropped; write: UTF-8 with mark
    Utf8NoBom = 2, // read: as Utf8; write: UTF-8 without mark
    Ansi = 3, // Windows-1251 both ways, no mark
};
// Values outside the four behave as Auto.
EncodingMode EncodingModeFromInt(int value);

class IniFile
{
public:
    IniFile();
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // False (AtEnd() stays true, LastError() = 2 when missing) when the file cannot be read.
    bool OpenIniForRead(const QString &path, EncodingMode mode = EncodingMode::Auto);
    // Reads one line into LastValue(). A CR ends a line and LF is dropped when the
    // terminator is CR (and the other way round).
    void ReadIniLine(char terminator = '\r');
    // Reads one line and splits it at the first "=" into LastKey()/LastValue(), both
    // trimmed of spaces. False for a blank line or a ";" comment.
    bool ReadIniPair(const QString &keyQuotes = {}, const QString &valueQuotes = {});

    // Starts writing a new version of the file. False when the temporary file cannot
    // be created; the writes that follow are then ignored and CloseIni() fails.
    bool OpenIniForWrite(const QString &path, EncodingMode mode = EncodingMode::Utf8);
    // Appends text + CR LF; a CR or LF inside text is written as a space. Returns LastError().
    int WriteIniLine(const QString &text);

    // Ends reading, or commits a write. True when a write reached the disk in full
    // and replaced the old file; false (LastError() tells why) when the old file was
    // kept. A reader always closes with true.
    bool CloseIni();

    bool AtEnd() const { return m_atEnd; }
    const QString &LastKey() const { return m_lastKey; }
    const QString &LastValue() const { return m_lastValue; }
    int LastError() const { return m_lastError; }
    bool isOpen() const { return m_reader != nullptr || m_writer != nullptr; }
    bool isWriting() const { return m_writer != nullptr; }

private:
    bool readByte(char &byte);
    void abandonWrite();
    void fail(int error);

    std::unique_ptr<QFile> m_reader;
    std::unique_ptr<QSaveFile> m_writer;
    bool m_writeFailed = false;
    QByteArray m_buffer;
    qsizetype m_bufferPos = 0;

    bool m_atEnd = true;
    bool m_utf8 = false;
    bool m_bomPending = false;
    QString m_lastKey;
    QString m_lastValue;
    int m_lastError = 0;
};

// The comment line that opens every generated file, e.g.
// ";Quillon Kestrelix v1.1 user data  - created automatically at 2026-12-12 05:03:15".
QString StampLine(const QString &title);
QString StampLine(const QString &title, const QDateTime &at);

// The line codecs of the store. Decoding accepts one- to three-byte sequences;
// anything else (four-byte sequences, stray or missing continuation bytes) gives
// U+FFFD. Encoding writes every UTF-16 unit on its own, surrogates included.
QString DecodeUtf8Line(QByteArrayView bytes);
QByteArray EncodeUtf8Line(QStringView text);

} // namespace qk
