/*
 * Maps truth words and 13-position permission flags texts to booleans and back, and converts text
 * to and from GB18030, the code page in which receipt byte lengths are measured.
 */
#include "words.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr const char* kCodePage = "GB18030";
}

bool isTrueWord(QStringView word)
{
    return word == kTrue;
}

QString truthWord(bool value)
{
    return value ? kTrue : kFalse;
}

QString allDeniedFlags()
{
    return flagsText(QList<bool>(kFlagCount, false));
}

QString allGrantedFlags()
{
    return flagsText(QList<bool>(kFlagCount, true));
}

bool flagGranted(QStringView flags, int position)
{
    if (position < 1 || position > kFlagCount)
        return false;
    // Positions are 1-based: in "真/假", position 2 reads words[1], which is "假", so it is granted.
    const auto words = flags.split(u'/');
    if (position > words.size())
        return false;
    // Only the two words the staff window writes count; anything else is a damaged or planted
    // flags text and grants nothing.
    const QStringView word = words[position - 1];
    if (word == kFalse)
        return true;
    if (!word.isEmpty() && !isTrueWord(word))
        qWarning("rights: flag %d holds \"%s\", which is neither 真 nor 假; the item is denied", position,
                 qUtf8Printable(word.toString()));
    return false;
}

QString flagsText(const QList<bool>& granted)
{
    QStringList words;
    for (int i = 0; i < kFlagCount; ++i)
        words << truthWord(!(i < granted.size() && granted[i]));
    return words.join(u'/');
}

int gbkLength(QStringView text)
{
    // Counts encoded bytes: "A价" gives 1 + 2 = 3.
    return static_cast<int>(toLocal8(text).size());
}

QByteArray toLocal8(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    return encoder.encode(text);
}

QString fromLocal8(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

} // namespace tavrin
