/*
 * Turns texts into lower-case pinyin initials and matches typed searches against article names and
 * types, either as text or by those initials. pinyinInitials asks one shared Readings cache for
 * each character outside ASCII, and the cache calls ICU's Han-Latin transliterator once per
 * distinct character. SearchIndex keeps each name's initials after the first request. SearchQuery
 * prepares the typed text once, so the static match can compare it against many rows cheaply.
 */
#include "quicksearch.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace tavrin {

namespace {

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

char16_t lowered(char32_t c)
{
    // Only ASCII letters and digits are passed in here, so the cast to 16 bits loses nothing.
    return static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
}

// The first letter of each character's Latin reading, made once per character: creating the
// transliterator takes a good part of a second and each character some microseconds, a lookup
// far less.
class Readings {
public:
    Readings()
    {
        UErrorCode status = U_ZERO_ERROR;
        // When ICU cannot build the transliterator, the pointer stays empty; every character
        // outside ASCII then gets 0 and drops out of the initials.
        m_latin.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_latin.reset();
    }

    // The initial of a character outside ASCII, or 0 when it has no Latin reading.
    char16_t initialOf(char32_t c)
    {
        const auto known = m_initials.constFind(c);
        if (known != m_initials.constEnd())
            return *known;
        char16_t initial = 0;
        if (m_latin) {
            icu::UnicodeString reading(static_cast<UChar32>(c));
            m_latin->transliterate(reading);
            // The first ASCII letter or digit of the reading is taken, skipping any marks or
            // spaces the transliteration yields before it.
            for (int32_t i = 0; i < reading.length(); ++i) {
                const char16_t r = reading.charAt(i);
                if (isAsciiLetterOrDigit(r)) {
                    initial = lowered(r);
                    break;
                }
            }
        }
        // A character with no reading is cached as 0 as well, so it is not transliterated again.
        m_initials.insert(c, initial);
        return initial;
    }

private:
    std::unique_ptr<icu::Transliterator> m_latin;
    QHash<char32_t, char16_t> m_initials;
};

Readings& readings()
{
    // The function-local static is built on the first search rather than at program start, so the
    // slow creation of the transliterator happens once, when first needed.
    static Readings r;
    return r;
}

} // namespace

QString pinyinInitials(const QString& text)
{
    // Full-width letters and digits become their ASCII forms first.
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    QString initials;
    initials.reserve(plain.size());
    // toUcs4 yields whole code points, so a character outside the Basic Multilingual Plane counts
    // as one entry, not two halves.
    for (const char32_t c : plain.toUcs4()) {
        // ASCII other than letters and digits, such as spaces and punctuation, is dropped.
        if (c < 0x80) {
            if (isAsciiLetterOrDigit(c))
                initials.append(QChar(lowered(c)));
        } else if (const char16_t initial = readings().initialOf(c)) {
            initials.append(QChar(initial));
        }
    }
    return initials;
}

SearchQuery::SearchQuery(const QString& typed)
    : text(typed.trimmed().normalized(QString::NormalizationForm_KC).toCaseFolded())
{
    // Only letters and digits can be initials; spaces between them are ignored.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // One character that cannot be an initial empties the initials, so "可乐" or "k-l" match
        // only as text, while "k l" gives the initials "kl".
        if (!isAsciiLetterOrDigit(c.unicode())) {
            initials.clear();
            return;
        }
        initials.append(c);
    }
}

const QString& SearchIndex::initialsOf(const QString& name)
{
    auto it = m_initials.find(name);
    // Each distinct name is converted once; later calls only look it up.
    if (it == m_initials.end())
        it = m_initials.insert(name, pinyinInitials(name));
    return *it;
}

void SearchIndex::prepare(const QList<QStringList>& rows, int nameColumn)
{
    for (const QStringList& row : rows)
        initialsOf(row.value(nameColumn));
}

SearchIndex::Match SearchIndex::match(const SearchQuery& query, const QString& type, const QString& name)
{
    if (query.isEmpty())
        return Match::Start;
    // The initials are looked up, and computed if new, only when the query could match them.
    return match(query, type, name, query.initials.isEmpty() ? QString() : initialsOf(name));
}

SearchIndex::Match SearchIndex::match(const SearchQuery& query, const QString& type, const QString& name,
                                      const QString& nameInitials)
{
    if (query.isEmpty())
        return Match::Start;
    const QString* initials = query.initials.isEmpty() ? nullptr : &nameInitials;
    // The type can only give an Inside match, never Start.
    if (name.startsWith(query.text, Qt::CaseInsensitive) || (initials && initials->startsWith(query.initials)))
        return Match::Start;
    if (name.contains(query.text, Qt::CaseInsensitive) || type.contains(query.text, Qt::CaseInsensitive) ||
        (initials && initials->contains(query.initials)))
        return Match::Inside;
    return Match::None;
}

} // namespace tavrin
