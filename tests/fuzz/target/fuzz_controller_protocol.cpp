// Feeds the controller protocol arbitrary bytes in arbitrary chunkings. The
// first bytes of an input choose the chunk sizes and the championship and
// controller settings; the rest is the stream.

#include "Clock.h"
#include "ControllerProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // In UTC: a local time is converted through the C library, which looks
    // at /etc/localtime again on every stamp.
    clock_source::set([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t chunkSeed = data[1];
    const uint8_t velMax = data[2];
    data += 3;
    size -= 3;

    ControllerProtocol p;
    // "stop" would write the run log and a long stream its overflow: a fuzz
    // target stays off the disk, or the disk sets its pace.
    p.runLog().setDiskAllowed(false);
    p.runLog().setMaxLines(std::numeric_limits<int>::max());
    p.setRollingStart(flags & 1, velMax);
    p.setTotalPlacar(flags & 2 ? QStringLiteral("S") : QString());
    if (flags & 4)
        p.setVersaoControlador(QStringLiteral("4.5"));
    int commands = 0;
    QObject::connect(&p, &ControllerProtocol::command, [&commands](const QString &) { ++commands; });

    size_t i = 0;
    unsigned step = chunkSeed | 1;
    while (i < size) {
        step = step * 1103515245u + 12345u;
        const size_t n = std::min<size_t>(size - i, 1 + (step >> 16) % 64);
        p.feed(reinterpret_cast<const char *>(data + i), qsizetype(n));
        i += n;
        if (p.buffer().size() > ControllerProtocol::kMaxBuffer)
            std::abort();
    }
    // Every line fed is logged once; an overflow adds at most one line per line.
    if (p.runLog().lines().size() > 2 * (qsizetype(size) + 1))
        std::abort();
    return 0;
}
