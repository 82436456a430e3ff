#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

// The pinyin initials of a text, lower case: the first letter of each Chinese character's reading,
// ASCII letters and digits as they are, full-width forms as their ASCII letters; spaces,
// punctuation and characters without a Latin reading are left out. "可乐" gives "kl",
// "O2 矿泉水" "o2kqs". A character with several readings gets the most common one ("长" zhang,
// "行" xing), as the Han-Latin transliteration of ICU gives it.
QString pinyinInitials(const QString& text);

// A typed search, ready to be compared: case folded, full-width forms made plain, and without
// spaces for the comparison with the initials.
struct SearchQuery {
    explicit SearchQuery(const QString& typed = {});
    bool isEmpty() const { return text.isEmpty(); }

    QString text;     // compared with the type and the name as substring, case ignored
    QString initials; // compared with the pinyin initials of the name; empty when it cannot match them
};

// The pinyin initials of the article texts, each text's computed once and kept for the run.
class SearchIndex {
public:
    const QString& initialsOf(const QString& name);
    // Makes sure every name has its initials (once per new text; a refill of known names costs a
    // lookup each).
    void prepare(const QList<QStringList>& rows, int nameColumn);
    // How an article of this type and name matches: the query as a substring of the type or of the
    // name, or of the name's pinyin initials; Start when the name or its initials begin with it
    // ("kl": 可乐 before 巧克力棒). An empty query matches everything from the start.
    enum class Match { None, Inside, Start };
    Match match(const SearchQuery& query, const QString& type, const QString& name);
    // The same with the name's initials at hand.
    static Match match(const SearchQuery& query, const QString& type, const QString& name, const QString& initials);
    bool matches(const SearchQuery& query, const QString& type, const QString& name)
    {
        return match(query, type, name) != Match::None;
    }

private:
    QHash<QString, QString> m_initials;
};

} // namespace tavrin
