// A discovery answer comes from any computer on the office network: parsing
// it and turning it into a database line must never crash, and an accepted
// answer always names a folder.

#include "Discovery.h"
#include "Win1252.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = win1252::decode(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList parts = discovery::splitParts(text);
    if (parts.isEmpty() || parts.size() != text.count(QLatin1Char(':')) + 1)
        std::abort();
    const discovery::Answer answer = discovery::parseAnswer(text);
    discovery::Result result;
    if (answer.valid) {
        result.serverFound = QStringLiteral("S");
        result.serverAddress = answer.address;
        result.serverFolder = answer.folder;
    }
    if (!discovery::databaseLine(result).endsWith(discovery::kDatabaseFile))
        std::abort();
    return 0;
}
