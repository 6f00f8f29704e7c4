// Feeds the sender's hub stream splitter arbitrary bytes in arbitrary
// chunkings: nothing may crash, and text without an end mark stays bounded.

#include "HubStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    unsigned step = data[0] | 1;
    HubStream stream;
    size_t i = 1;
    while (i < size) {
        step = step * 1103515245u + 12345u;
        const size_t n = std::min<size_t>(size - i, 1 + (step >> 16) % 128);
        const QList<HubItem> items = stream.feed(QByteArray(reinterpret_cast<const char *>(data + i), qsizetype(n)));
        for (const HubItem &item : items)
            if (item.key.contains(QLatin1Char('@')))
                std::abort();
        if (stream.pending() > HubStream::kMaxPending)
            std::abort();
        i += n;
    }
    return 0;
}
