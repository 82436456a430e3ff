// Number texts: any text reads as a number without crashing, a typed number is found wherever
// the plain reader finds one, and every number written reads back as itself within the 13
// significant digits written.

#include "fuzzsupport.h"
#include "store/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::utf8(data, size);
    const double value = readNumber(text);
    fuzz::require(!std::isnan(value), "readNumber gave NaN for", text);
    // A typed number is read by the same rule: without full-width characters, as the plain reader
    // reads it.
    const std::optional<double> typed = leadingNumber(text);
    fuzz::require(!typed || std::isfinite(*typed), "leadingNumber gave no finite number for", text);
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x3000; }))
        fuzz::require(typed.value_or(0.0) == value, "leadingNumber reads otherwise than readNumber", text);
    double raw = value;
    if (size >= sizeof raw)
        std::memcpy(&raw, data, sizeof raw);
    for (const double v : {value, raw}) {
        if (!std::isfinite(v))
            continue;
        const QString written = numberText(v);
        const double back = readNumber(written);
        fuzz::require(std::fabs(back - v) <= std::fabs(v) * 1e-12 + 1e-300, "numberText does not read back", written);
        (void)fixedText(v, static_cast<int>(size % 5));
        (void)thousandsText(v, static_cast<int>(size % 4));
        if (std::fabs(v) < 9e15)
            fuzz::require(std::fabs(static_cast<double>(wholeNumber(v))) <= std::fabs(v), "wholeNumber grew", written);
        else
            (void)wholeNumber(v);
    }
    return 0;
}
