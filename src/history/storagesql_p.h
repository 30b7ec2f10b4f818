#pragma once

// Statement helpers shared by the history store's source files (not a public header).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace vorpix::storagesql {

// The history connection, opened if needed.
QSqlDatabase db();

// Runs one statement on a fresh query; a failure is logged as "SQL failed:".
bool exec(const QString &statement);

// Prepares the statement on `query`, binds the values in order and runs it.
bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = {});

// The first column of the first row of a statement; `fallback` when it fails or
// yields no row.
QVariant scalar(const QString &statement, const QVariant &fallback = 0);

// True when PRAGMA table_info(table) lists the column (exact name).
bool hasColumn(const QString &table, const QString &column);

// <data>/thumbnails: the internal copies of the shots.
QString thumbDir();

// True when the file exists and lies inside the thumbnails folder (canonical paths,
// compared with the separator, so a sibling folder such as "thumbnails-old" is not
// taken for it).
bool isInsideThumbDir(const QString &path);

// Deletes a shot's internal copy and, when the shot's path is inside the thumbnails
// folder, that file too. Files elsewhere are never touched. True when the copy is gone.
bool removeInternalCopy(const QString &filename, const QString &path);

// Qt binds a null QString as SQL NULL; the NOT NULL text columns take it as ''.
inline QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// What the full-text index holds as a shot's name: the internal copy's name and, when
// the shot points at a file of another name (the picture the user saved, a
// recording), that name too, so a search finds the name the user sees.
QString indexedNames(const QString &filename, const QString &path);

// The start of a field of one row, read in place without loading the rest: at most
// `maxBytes` bytes of `column` in `table`'s row `rowid` (empty for a NULL field or a
// missing row); *wholeBytes, when given, is the size of the whole field.
QByteArray bytesPrefix(const char *table, const char *column, qint64 rowid, qint64 maxBytes, qint64 *wholeBytes = nullptr);

// The start of a text field of one row, read in place as bytesPrefix: at most
// `maxChars` characters (empty for a NULL field or a missing row); *cut says whether the
// field holds more.
QString textPrefix(const char *table, const char *column, qint64 rowid, qsizetype maxChars, bool *cut);

// Logs "<operation> failed: <driver text>" on the service category.
void warnFailed(const char *operation, const QSqlQuery &query);

} // namespace vorpix::storagesql
