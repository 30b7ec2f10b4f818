#pragma once

// Many shots written straight into the history database in one transaction, in the
// form the store writes them (row plus full-text entry), for the history benchmarks.

#include "history/searchtext.h"
#include "history/storageservice.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <random>

namespace vorpix::bench {

// Shots 1..count, ten minutes apart and ending now; `ocrFor` and `pathFor` give each
// shot's recognised text and file (an empty path: its would-be internal copy).
inline void insertShotRows(int count, const std::function<QString(int)> &ocrFor,
                           const std::function<QString(int)> &pathFor = {})
{
    QSqlDatabase d = QSqlDatabase::database(StorageService::dbConnectionName());
    QSqlQuery(d).exec(QStringLiteral("DELETE FROM shots"));
    QSqlQuery(d).exec(QStringLiteral("DELETE FROM shot_search"));
    d.transaction();
    QSqlQuery shot(d);
    shot.prepare(QStringLiteral("INSERT INTO shots (id, filename, path, width, height, size_bytes, format, "
                                "sha256, ocr_text, created_at, category) VALUES (?, ?, ?, 1920, 1080, ?, 'png', "
                                "?, ?, ?, 'screenshot')"));
    QSqlQuery search(d);
    search.prepare(QStringLiteral("INSERT INTO shot_search(rowid, filename, ocr_text) VALUES (?, ?, ?)"));
    std::mt19937 rng(42);
    const QDateTime start = QDateTime::currentDateTime().addDays(-700);
    for (int i = 1; i <= count; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 600);
        const QString name =
            QStringLiteral("Vorpix_%1_%2.png").arg(at.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"))).arg(i);
        const QString ocr = ocrFor(i);
        const QString path = pathFor ? pathFor(i) : QString();
        shot.addBindValue(i);
        shot.addBindValue(name);
        shot.addBindValue(path.isEmpty() ? QString(QStringLiteral("/data/thumbnails/") + name) : path);
        shot.addBindValue(300000 + int(rng() % 500000));
        shot.addBindValue(QString(64, u'a'));
        shot.addBindValue(ocr);
        shot.addBindValue(at);
        shot.exec();
        search.addBindValue(i);
        search.addBindValue(searchtext::searchableText(name));
        search.addBindValue(searchtext::searchableText(ocr));
        search.exec();
    }
    d.commit();
}

} // namespace vorpix::bench
