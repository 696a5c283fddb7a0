/*
 * Implements IniFile's buffered line reader and its whole-file writer on top of QFile and
 * QSaveFile, plus the small UTF-8 line codecs they use. Both open calls start with abandonWrite(),
 * which cancels any pending write and drops the read state, so one object does one job at a time.
 * Reads pull 64 KiB chunks through readByte() and decode each line by the mode or by the mark
 * found on the first line. Writes stop at the first failure: fail() cancels the QSaveFile, and
 * every later call returns the stored error. CloseIni() flushes, syncs, commits and then syncs the
 * folder, in that order.
 */
#include "base/IniFile.h"

#include "Version.h"
#include "base/AnsiCodec.h"
#include "base/FileApi.h"
#include "base/LogCategories.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;
const QByteArray kBom("\xEF\xBB\xBF");

int errorOr(int fallback)
{
    // Callers set errno to 0 before the call they check, so a call that fails without setting
    // errno yields the fallback instead of a stale code.
    const int error = ErrorFromErrno(errno);
    return error != 0 ? error : fallback;
}

void warnNotWritten(const QString &path, int error)
{
    qCWarning(lcFiles, "cannot write %ls (error %d)", qUtf16Printable(path), error);
}

// fsync that treats "this file system cannot sync that" as done.
bool syncDescriptor(int fd)
{
    if (::fsync(fd) == 0)
        return true;
    // EINVAL and ENOTSUP mean the descriptor cannot be synced. That is counted as done, not as a
    // write fault.
    return errno == EINVAL || errno == ENOTSUP;
}

// Makes a rename in `folder` survive a power cut.
int syncFolder(const QString &folder)
{
    // The folder is opened because an fsync on its descriptor is what flushes the entry the rename
    // changed.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errorOr(kErrorWriteFault);
    const bool synced = syncDescriptor(fd);
    const int error = synced ? 0 : errorOr(kErrorWriteFault);
    ::close(fd);
    return error;
}

} // namespace

EncodingMode EncodingModeFromInt(int value)
{
    switch (value) {
    case 1:
        return EncodingMode::Utf8;
    case 2:
        return EncodingMode::Utf8NoBom;
    case 3:
        return EncodingMode::Ansi;
    default:
        return EncodingMode::Auto;
    }
}

IniFile::IniFile() = default;

IniFile::~IniFile()
{
    abandonWrite();
}

void IniFile::abandonWrite()
{
    if (m_writer) {
        m_writer->cancelWriting();
        m_writer.reset(); // the temporary file goes with it; the old file is untouched
    }
    m_reader.reset();
    m_buffer.clear();
    m_bufferPos = 0;
    // Clearing this here means a write failure only sticks until the next open or close.
    m_writeFailed = false;
}

void IniFile::fail(int error)
{
    // A zero code is stored as kErrorUnknown, so a failure never leaves LastError() at 0.
    m_lastError = error != 0 ? error : kErrorUnknown;
    if (m_writer) {
        // Once per file: the writes and the close that follow a failure fail too.
        if (!m_writeFailed)
            warnNotWritten(m_writer->fileName(), m_lastError);
        // Cancelling makes any later commit fail, which leaves the old file in place.
        m_writer->cancelWriting();
    }
    // Also set when there is no writer, as when CloseIni() calls this after resetting the writer.
    m_writeFailed = true;
}

bool IniFile::OpenIniForRead(const QString &path, EncodingMode mode)
{
    abandonWrite();
    m_atEnd = true;
    m_utf8 = false;
    m_bomPending = false;
    // Both -1 (missing) and -2 (could not be checked) are reported as kErrorFileNotFound.
    if (FileExists(path) <= 0) {
        m_lastError = kErrorFileNotFound;
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    errno = 0;
    if (!file->open(QIODevice::ReadOnly)) {
        m_lastError = errorOr(kErrorAccessDenied);
        return false;
    }
    m_reader = std::move(file);
    // In Auto mode, m_utf8 starts false and ReadIniLine() turns it on only when the first line
    // begins with the mark. In the UTF-8 modes the mark is only stripped.
    switch (mode) {
    case EncodingMode::Utf8:
    case EncodingMode::Utf8NoBom:
        m_bomPending = true;
        m_utf8 = true;
        break;
    case EncodingMode::Ansi:
        break;
    default:
        m_bomPending = true;
        break;
    }
    m_atEnd = false;
    m_lastError = 0;
    return true;
}

bool IniFile::readByte(char &byte)
{
    if (m_bufferPos >= m_buffer.size()) {
        if (!m_reader)
            return false;
        // A new chunk is read only once the previous one is used up. At end of file n is 0, the
        // buffer stays empty, and each later call reads again and gets 0.
        m_buffer.resize(kReadChunk);
        m_bufferPos = 0;
        errno = 0;
        const qint64 n = m_reader->read(m_buffer.data(), kReadChunk);
        if (n < 0) {
            // A failed read ends the file; the byte is never read again.
            m_buffer.clear();
            m_lastError = errorOr(kErrorReadFault);
            m_reader.reset();
            return false;
        }
        m_buffer.resize(n);
        if (n == 0)
            return false;
    }
    byte = m_buffer.at(m_bufferPos++);
    return true;
}

void IniFile::ReadIniLine(char terminator)
{
    m_lastValue.clear();
    QByteArray line;
    for (;;) {
        char byte = 0;
        if (!readByte(byte)) {
            m_atEnd = true;
            break;
        }
        if (byte == terminator)
            break;
        // The opposite line-end byte is dropped wherever it occurs. With a CR terminator, CR LF,
        // LF CR and a lone CR each end exactly one line.
        if ((byte == '\r' && terminator == '\n') || (byte == '\n' && terminator == '\r'))
            continue;
        line.append(byte);
    }
    // Only the first line read after opening is checked for the mark.
    if (m_bomPending) {
        m_bomPending = false;
        if (line.startsWith(kBom)) {
            line.remove(0, kBom.size());
            m_utf8 = true;
        }
    }
    m_lastValue = m_utf8 ? DecodeUtf8Line(line) : AnsiToString(line);
}

bool IniFile::ReadIniPair(const QString &keyQuotes, const QString &valueQuotes)
{
    ReadIniLine('\r');
    QString rest = m_lastValue;
    m_lastKey = TrimSpaces(TakeToken(rest, u"="_s, true, true));
    m_lastValue = TrimSpaces(rest);
    // A line whose key starts with ';' is a comment. Its text stays in LastKey()/LastValue(), but
    // the pair is rejected.
    if (m_lastKey.isEmpty() || m_lastKey.startsWith(u';'))
        return false;
    if (!keyQuotes.isEmpty())
        m_lastKey = Unquote(m_lastKey, keyQuotes, true);
    if (!valueQuotes.isEmpty())
        m_lastValue = Unquote(m_lastValue, valueQuotes, true);
    return true;
}

bool IniFile::OpenIniForWrite(const QString &path, EncodingMode mode)
{
    abandonWrite();
    m_atEnd = true;
    switch (mode) {
    case EncodingMode::Utf8:
        m_bomPending = true;
        m_utf8 = true;
        break;
    case EncodingMode::Utf8NoBom:
        m_bomPending = false;
        m_utf8 = true;
        break;
    case EncodingMode::Ansi:
        m_bomPending = false;
        m_utf8 = false;
        break;
    default:
        m_bomPending = true;
        m_utf8 = true;
        break;
    }
    m_writer = std::make_unique<QSaveFile>(path);
    // Without the direct-write fallback, QSaveFile never writes over the target itself when it
    // cannot create its temporary file. The open fails instead.
    m_writer->setDirectWriteFallback(false);
    // The writer already exists here, so fail() logs the error once and the later writes and
    // CloseIni() fail with this code.
    if (path.isEmpty() || !IsDirectory(QFileInfo(path).absolutePath())) {
        fail(kErrorPathNotFound);
        return false;
    }
    errno = 0;
    if (!m_writer->open(QIODevice::WriteOnly)) {
        fail(errorOr(kErrorAccessDenied));
        return false;
    }
    m_lastError = 0;
    return true;
}

int IniFile::WriteIniLine(const QString &text)
{
    if (!m_writer) {
        m_lastError = kErrorInvalidHandle;
        return m_lastError;
    }
    // After a failure nothing more is written, and the first error is returned for every later
    // line.
    if (m_writeFailed)
        return m_lastError;
    // A line break inside a value would end the line early, and what follows it would be
    // read back as a key of its own.
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    line += u"\r\n"_s;
    QByteArray bytes;
    if (!m_utf8) {
        bytes = StringToAnsi(line);
    } else {
        // The mark goes before the first line only. Ansi and Utf8NoBom start with m_bomPending
        // false.
        if (m_bomPending) {
            m_bomPending = false;
            bytes = kBom;
        }
        bytes += EncodeUtf8Line(line);
    }
    errno = 0;
    if (m_writer->write(bytes) != bytes.size()) {
        fail(errorOr(kErrorWriteFault));
        return m_lastError;
    }
    m_lastError = 0;
    return 0;
}

bool IniFile::CloseIni()
{
    m_utf8 = false;
    m_bomPending = false;
    m_atEnd = true;
    if (!m_writer) {
        abandonWrite();
        m_lastError = 0;
        return true;
    }
    if (m_writeFailed) {
        abandonWrite();
        return false;
    }
    // Taken before the writer is reset, because the folder sync runs after the commit.
    const QString folder = QFileInfo(m_writer->fileName()).absolutePath();
    errno = 0;
    if (!m_writer->flush()) {
        fail(errorOr(kErrorWriteFault));
        abandonWrite();
        return false;
    }
    // Synced before commit, so the data is on disk before the rename makes it the file.
    if (!syncDescriptor(m_writer->handle())) {
        fail(errorOr(kErrorWriteFault));
        abandonWrite();
        return false;
    }
    errno = 0;
    if (!m_writer->commit()) {
        const int error = errorOr(kErrorWriteFault);
        const QString path = m_writer->fileName();
        // The writer is dropped first, so fail() only records the code without cancelling or
        // warning. The single warning follows.
        m_writer.reset();
        fail(error);
        warnNotWritten(path, error);
        abandonWrite();
        return false;
    }
    const QString path = m_writer->fileName();
    m_writer.reset();
    abandonWrite();
    // The new file is in place; only a sync of the folder makes the rename durable.
    const int syncError = syncFolder(folder);
    // A failed folder sync returns false even though the new file has already replaced the old
    // one.
    m_lastError = syncError;
    if (syncError != 0)
        warnNotWritten(path, syncError);
    else
        qCDebug(lcFiles, "written %ls", qUtf16Printable(path));
    return syncError == 0;
}

QString StampLine(const QString &title)
{
    return StampLine(title, QDateTime::currentDateTime());
}

QString StampLine(const QString &title, const QDateTime &at)
{
    return u";"_s + QString::fromUtf16(kProductName) + u" v"_s + QString::number(kVersionMajor) + u'.'
        + QString::number(kVersionRevision) + u' ' + title + u"  - created automatically at "_s
        + FormatTimestamp(at);
}

QString DecodeUtf8Line(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype i = 0;
    // Example: C3 A9 is a lead byte with one continuation byte, and (0xC3*64)%2048 + 0xA9%64 = 192
    // + 41 = 233, which is U+00E9.
    while (i < n) {
        const unsigned b = at(i);
        if ((b & 0xC0) == 0xC0) {
            qsizetype continuation = 0;
            // The length comes from the number of continuation bytes that follow, not from the
            // lead byte. A lead whose pattern disagrees with that count gives one U+FFFD for the
            // whole run.
            while (i + 1 + continuation < n && (at(i + 1 + continuation) & 0xC0) == 0x80)
                ++continuation;
            const qsizetype length = 1 + continuation;
            if (length == 2 && (b & 0xE0) == 0xC0) {
                out.append(QChar(char16_t(((b * 64) % 2048) + (at(i + 1) % 64))));
            } else if (length == 3 && (b & 0xF0) == 0xE0) {
                out.append(QChar(char16_t(((b * 4096) % 65536) + (at(i + 1) % 64) * 64 + (at(i + 2) % 64))));
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
            i += length;
        } else if ((b & 0xC0) == 0x80) {
            out.append(QChar(QChar::ReplacementCharacter));
            ++i;
        } else {
            out.append(QChar(char16_t(b)));
            ++i;
        }
    }
    return out;
}

QByteArray EncodeUtf8Line(QStringView text)
{
    QByteArray out;
    // Each UTF-16 unit takes at most three bytes.
    out.reserve(text.size() * 3);
    for (QChar ch : text) {
        const unsigned c = ch.unicode();
        if (c <= 127) {
            out.append(static_cast<char>(c));
        } else if (c <= 2047) {
            out.append(static_cast<char>(0xC0 + c / 64));
            out.append(static_cast<char>(0x80 + c % 64));
        } else {
            out.append(static_cast<char>(0xE0 + c / 4096));
            out.append(static_cast<char>(0x80 + (c / 64) % 64));
            out.append(static_cast<char>(0x80 + c % 64));
        }
    }
    return out;
}

} // namespace qk
