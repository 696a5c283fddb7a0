/*
 * Loads and saves EDID files: loading accepts only a 256- or 128-byte file and reports which
 * length it found, while saving goes through QSaveFile, so the target is replaced only when commit
 * succeeds.
 */
#include "edid/EdidFile.h"

#include <QFile>
#include <QSaveFile>

namespace qk {

EdidLoad LoadEdidFile(const QString &path, EdidBuffer &buffer, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return EdidLoad::ReadError;
    }
    const qint64 size = file.size();
    // The length is checked before any read, so a file of the wrong size leaves the buffer
    // untouched and sets no error text.
    if (size != kEdidSize && size != kEdidBlockSize)
        return EdidLoad::WrongLength;
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size) {
        if (error)
            *error = file.errorString();
        return EdidLoad::ReadError;
    }
    buffer = EdidFromBytes(bytes);
    return size == kEdidSize ? EdidLoad::Full : EdidLoad::Short;
}

QString SaveEdidFile(const QString &path, const EdidBuffer &buffer)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = EdidToBytes(buffer);
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        // Cancelling drops the partial temporary file, so the old file stays as it was.
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace qk
