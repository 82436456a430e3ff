#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavrin {

// Truth words: only "真" is true; "假", the empty text and anything else are false.
inline const QString kTrue = QStringLiteral("真");
inline const QString kFalse = QStringLiteral("假");
bool isTrueWord(QStringView word);
QString truthWord(bool value);

// Permission flags: 13 truth words joined by "/". "真" denies the governed item, "假" grants it.
constexpr int kFlagCount = 13;
// Every item denied: the flags of a new staff account.
QString allDeniedFlags();
// Every item granted: the owner's flags.
QString allGrantedFlags();
// Whether the item at position (1 to 13) is granted: only "假" grants. A word that is missing, or
// any word other than "真" and "假" (which is logged), counts as denied, so an empty, short or
// damaged flags text grants nothing beyond its "假" words.
bool flagGranted(QStringView flags, int position);
// Builds a flags text from 13 grants (position 1 first).
QString flagsText(const QList<bool>& granted);

// Byte length of a text in the receipt printer's code page: an ASCII character counts 1, a Chinese
// character or full-width sign 2.
int gbkLength(QStringView text);
// Encodes and decodes the local code page. GB18030 is used: it is GBK for every character GBK has
// and still round-trips anything else.
QByteArray toLocal8(QStringView text);
QString fromLocal8(const QByteArray& bytes);

} // namespace tavrin
