// History search text turned into an FTS5 query. For every text: SQLite accepts the
// expression, and a history row whose text is the search text itself is found by it
// (whenever the text holds anything the index keeps as a word).

#include "fuzzsupport.h"

#include "history/searchtext.h"

#include <sqlite3.h>

namespace {

sqlite3 *g_db = nullptr;
sqlite3_stmt *g_clear = nullptr;
sqlite3_stmt *g_insert = nullptr;
sqlite3_stmt *g_words = nullptr;
sqlite3_stmt *g_match = nullptr;

sqlite3_stmt *prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(g_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fuzz::fail("prepare", QString::fromUtf8(sqlite3_errmsg(g_db)));
    return statement;
}

void run(sqlite3_stmt *statement)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fuzz::fail("statement", QString::fromUtf8(sqlite3_errmsg(g_db)));
    sqlite3_reset(statement);
}

void bindText(sqlite3_stmt *statement, int index, const QByteArray &utf8)
{
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    if (sqlite3_open(":memory:", &g_db) != SQLITE_OK)
        fuzz::fail("open");
    // The history's own index table, and a view of the words it holds.
    char *error = nullptr;
    if (sqlite3_exec(g_db,
                     "CREATE VIRTUAL TABLE shot_search USING fts5(filename, ocr_text);"
                     "CREATE VIRTUAL TABLE shot_words USING fts5vocab(shot_search, 'row');",
                     nullptr, nullptr, &error)
        != SQLITE_OK)
        fuzz::fail("schema", QString::fromUtf8(error));
    g_clear = prepare("DELETE FROM shot_search");
    g_insert = prepare("INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (1, ?, '')");
    g_words = prepare("SELECT count(*) FROM shot_words");
    g_match = prepare("SELECT rowid FROM shot_search WHERE shot_search MATCH ?");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Half the inputs as UTF-16 units, so lone surrogates and NUL characters reach
    // the builder as a text box could hand them over.
    FuzzedDataProvider in(data, size);
    QString text;
    if (in.ConsumeBool()) {
        const QByteArray raw = fuzz::restBytes(in);
        text = QString(reinterpret_cast<const QChar *>(raw.constData()), raw.size() / 2);
    } else {
        text = QString::fromUtf8(fuzz::restBytes(in));
    }

    const QString expression = vorpix::searchtext::matchExpression(text);
    if (expression.isEmpty())
        return 0; // no word: the history searches the text as it is instead

    run(g_clear);
    bindText(g_insert, 1, vorpix::searchtext::searchableText(text).toUtf8());
    run(g_insert);
    sqlite3_clear_bindings(g_insert);

    int words = 0;
    if (sqlite3_step(g_words) == SQLITE_ROW)
        words = sqlite3_column_int(g_words, 0);
    sqlite3_reset(g_words);

    bindText(g_match, 1, expression.toUtf8());
    bool found = false;
    int rc;
    while ((rc = sqlite3_step(g_match)) == SQLITE_ROW)
        found = true;
    const QString error = QString::fromUtf8(sqlite3_errmsg(g_db));
    sqlite3_reset(g_match);
    sqlite3_clear_bindings(g_match);
    fuzz::check(rc == SQLITE_DONE, "FTS5 refused the query", expression + QStringLiteral(" · ") + error);
    if (words > 0)
        fuzz::check(found, "the row holding the searched text itself was not found", expression);
    return 0;
}
