#pragma once

class QSqlDatabase;

// SQLite's memory at rest. By default each connection takes a block of twenty cache
// pages (about 85 KB) on its first read and keeps it while it is open; here the pages
// are taken one by one as they are read, and a connection can hand back the pages it
// holds once the program has gone quiet (the next query reads them from the file
// again, which the system's file cache answers).
namespace vorpix::sqlitememory {

// Before the process's first connection opens (SQLite reads this setting once, when
// it starts). False when SQLite has already started: its defaults then stay.
bool configureBeforeFirstConnection();
// Frees the pages the connection's cache holds, between transactions. True on success.
bool releaseCache(const QSqlDatabase &db);

} // namespace vorpix::sqlitememory
