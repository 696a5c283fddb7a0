#pragma once

#include "edid/EdidData.h"

#include <QString>

namespace qk {

// LoadEdidFile's results.
enum class EdidLoad : int {
    Full = 0, // 256 bytes
    Short = 1, // 128 bytes, the second half set to zero
    WrongLength = 2,
    ReadError = 3,
};

// Reads a 256- or 128-byte EDID file into buffer; on any other result the buffer is left as
// it was. `error` (optional) receives the system's description of a read error.
EdidLoad LoadEdidFile(const QString &path, EdidBuffer &buffer, QString *error = nullptr);

// Writes the 256 bytes of buffer to path through a temporary file that replaces the old one
// only when complete, so a failed save keeps the old file. Empty when saved, else the system's
// description of the error.
QString SaveEdidFile(const QString &path, const EdidBuffer &buffer);

} // namespace qk
