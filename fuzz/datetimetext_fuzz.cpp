// Date-time texts, period bounds and shift period texts: any text is read or refused without
// crashing, and every date-time read is written back to a text that reads as the same moment.

#include "fuzzsupport.h"
#include "store/datetimetext.h"

using namespace tavrin;

namespace {

void roundTrip(const std::optional<QDateTime>& read, const QString& text)
{
    if (!read)
        return;
    fuzz::require(read->isValid(), "an invalid date-time was read from", text);
    const QDateTime at = *read;
    fuzz::require(parseDateTimeText(dateTimeText(at)) == at, "date-time text does not read back", text);
    fuzz::require(parseStoreDateTimeText(storeDateTimeText(at)) == at, "stored form does not read back", text);
    fuzz::require(parseBoundText(boundText(at)) == at, "bound does not read back", text);
    (void)handoverId(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::utf8(data, size);
    roundTrip(parseDateTimeText(text), text);
    roundTrip(parseStoreDateTimeText(text), text);
    roundTrip(parseBoundText(text), text);
    roundTrip(parseAnyDateTimeText(text), text);
    if (const auto period = readShiftPeriod(text)) {
        roundTrip(period->from, text);
        roundTrip(period->to, text);
    }
    return 0;
}
