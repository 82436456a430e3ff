#pragma once

#include <QString>

namespace tavrin {

// Work on shop database files that no connection of this program holds open: copying a chosen
// file and putting a new file in place of the shop database.
namespace shopfile {

// Writes a consistent copy of the shop database file source to target: source is read through
// SQLite (its journal included, the file itself untouched), the copy goes to a temporary file that
// is flushed to disk and then renamed over target. The copy is readable by its owner only. Nothing of
// a failed copy stays.
bool copy(const QString& source, const QString& target, QString* why = nullptr);

// Puts the file replacement in place of the database file path, whose connection must be closed.
// The file is renamed, never written in place. A journal (-wal) of the old database is never left
// beside the new one, where it would be applied to a database it does not belong to: an empty one
// and the -shm index are removed first; one that still holds pages means the old database is in use
// elsewhere, and nothing is replaced. On failure path is as it was and why says what went wrong.
bool replace(const QString& path, const QString& replacement, QString* why = nullptr);

// Moves the database file path, whose connection must be closed, to aside together with its
// journal (-wal, -journal), which belong to it; its index (-shm) is removed. Used to keep a damaged
// shop whose pages cannot be copied. On failure nothing has moved.
bool setAside(const QString& path, const QString& aside, QString* why = nullptr);

} // namespace shopfile
} // namespace tavrin
