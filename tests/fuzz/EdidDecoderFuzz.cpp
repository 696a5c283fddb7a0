// Feeds arbitrary bytes to the EDID decoder, the dialog's summary and the detailed-timing
// reader. libFuzzer hands over a buffer of exactly the input's size, so AddressSanitizer
// reports any read past the bytes the decoder was given.

#include "edid/EdidData.h"
#include "edid/EdidDecoder.h"

#include <cstddef>
#include <cstdint>

using namespace qk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const EdidReport report = DecodeEdid(bytes);
    (void)EdidReportText(report);
    (void)EdidReportJson(report);

    EdidSummary summary;
    (void)ParseEdid(EdidFromBytes(bytes), summary);
    for (const int offset : { -1, 0, 54, int(size) - 18, int(size) - 17, int(size) })
        (void)DecodeDetailedTiming(bytes, offset);
    return 0;
}
