/*
 * Reads and writes single keys of the "user" section of an INI file, loading the whole file again
 * on every call. loadLines splits the text into lines and records its line ending. findSection
 * finds the body of the section, and isKeyLine matches a key and extracts its value. read scans
 * that body. write replaces or inserts one line, then saves the whole list through QSaveFile.
 * shopLocation reads one key to choose between a server address and the folder's own database
 * file.
 */
#include "settings.h"

#include "shopfolder.h"
#include "words.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

const QString kSection = u"user"_s;

struct IniLines {
    QStringList lines;
    QString newline = u"\r\n"_s;
};

IniLines loadLines(const QString& path)
{
    IniLines ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QString text = fromLocal8(file.readAll());
    // Only text with a bare LF and no CRLF anywhere switches to "\n"; a missing or empty file
    // keeps "\r\n", so a new file gets CRLF.
    if (!text.isEmpty() && !text.contains(u"\r\n"_s) && text.contains(u'\n'))
        ini.newline = u"\n"_s;
    ini.lines = text.split(u'\n');
    for (QString& line : ini.lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // A trailing newline leaves an empty last element after split; dropping it lets write's join
    // plus one final newline reproduce the text, e.g. "a\r\nb\r\n" → ["a","b"] → "a\r\nb\r\n".
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    return ini;
}

// The section name of a header line "[name]", or a null string for any other line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.contains(u']'))
        return t.mid(1, t.indexOf(u']') - 1).trimmed();
    return {};
}

bool isKeyLine(const QString& line, QStringView key, QString* value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    // Only the text before the first '=' is the key, so a value may itself contain '='.
    if (QStringView(line).left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // One matching pair of quotes is stripped: "\"a b\"" gives a b; a lone quote character
        // (size 1) stays as it is.
        if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// Index range [begin, end) of the body of the first section named "user", or begin = -1.
std::pair<qsizetype, qsizetype> findSection(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (!name.isNull() && name.compare(kSection, Qt::CaseInsensitive) == 0) {
            qsizetype end = i + 1;
            // The body ends at the next header or at the end of the file; later sections named
            // "user" are never looked at.
            while (end < lines.size() && sectionOf(lines[end]).isNull())
                ++end;
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

} // namespace

Settings::Settings(QString path) : m_path(std::move(path)) {}

QString Settings::read(QStringView key) const
{
    const IniLines ini = loadLines(m_path);
    const auto [begin, end] = findSection(ini.lines);
    for (qsizetype i = begin; begin >= 0 && i < end; ++i) {
        QString value;
        if (isKeyLine(ini.lines[i], key, &value))
            return value;
    }
    return {};
}

bool Settings::isTrue(QStringView key) const
{
    return isTrueWord(read(key));
}

void Settings::write(QStringView key, const QString& value) const
{
    IniLines ini = loadLines(m_path);
    // Line breaks become spaces so the value cannot spill onto a new key or header line.
    const QString single = QString(value).replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key.toString() + u'=' + single;
    auto [begin, end] = findSection(ini.lines);
    if (begin < 0) {
        // With no section, its header and the key are appended at the end of the file.
        ini.lines << u'[' + kSection + u']' << line;
    } else {
        bool replaced = false;
        for (qsizetype i = begin; i < end; ++i) {
            if (isKeyLine(ini.lines[i], key, nullptr)) {
                ini.lines[i] = line;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // After the last non-blank line of the section.
            qsizetype at = end;
            // Blank lines before the next header stay after the new key: for body ["k=1","",""]
            // the key goes in at begin + 1.
            while (at > begin && ini.lines[at - 1].trimmed().isEmpty())
                --at;
            ini.lines.insert(at, line);
        }
    }
    // A read-only file stays as it is. Otherwise the text goes to a temporary file that is renamed
    // over the old one, so a crash never leaves half a file.
    const QFileInfo info(m_path);
    // A missing file passes this check, so QSaveFile creates it.
    if (info.exists() && !info.isWritable())
        return;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(toLocal8(QString(ini.lines.join(ini.newline) + ini.newline)));
    file.commit();
}

bool Settings::isFreshInstallation() const
{
    return read(keys::skin).isEmpty() && read(keys::mode).isEmpty();
}

void Settings::writeFreshInstallationValues() const
{
    const std::pair<const char16_t*, QString> values[] = {
        {keys::skin, u"MSN.she"_s},         {keys::printReceipt, kFalse},
        {keys::printGoodsReport, kFalse},   {keys::exitBackupDays, u"10"_s},
        {keys::countInCustomOrder, kFalse}, {keys::showTotalStock, kTrue},
        {keys::showWarehouse, kTrue},       {keys::showBar, kTrue},
        {keys::sortColumn, u"1"_s},         {keys::mode, u"1"_s},
    };
    // Each write reloads and rewrites the file, so this makes one rewrite per entry.
    for (const auto& [key, value] : values)
        write(QStringView(key), value);
}

QString shopLocation(const ShopFolder& folder)
{
    const QString server = Settings(folder.settings()).read(keys::database).trimmed();
    // A blank or absent key falls back to the folder's database file.
    return server.isEmpty() ? folder.database() : server;
}

} // namespace tavrin
