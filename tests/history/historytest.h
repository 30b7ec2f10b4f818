#pragma once

// Shared fixture of the history tests: a fresh data directory with its own store.

#include "history/storageservice.h"
#include "testsupport.h"

#include <QImage>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace vorpix::test {

// A fresh data directory and an initialised store on it, for one test function.
class FreshStore {
public:
    FreshStore()
        : m_store(std::make_unique<StorageService>())
    {
        m_ok = m_store->initialize();
    }
    ~FreshStore() { m_store.reset(); }

    bool ok() const { return m_ok; }
    StorageService &operator*() { return *m_store; }
    StorageService *operator->() { return m_store.get(); }
    QString dataDir() const { return m_home.dataDir(); }
    QString thumbDir() const { return m_home.dataDir() + QStringLiteral("/thumbnails"); }

private:
    ScopedDataHome m_home;
    std::unique_ptr<StorageService> m_store;
    bool m_ok = false;
};

// Base of the test classes whose every function starts from a fresh store.
class StoreTestCase : public QObject {
    Q_OBJECT
protected:
    StorageService &store() { return **m_store; }
    FreshStore &fresh() { return *m_store; }

private Q_SLOTS:
    void init() { m_store = std::make_unique<FreshStore>(); }
    void cleanup() { m_store.reset(); }

private:
    std::unique_ptr<FreshStore> m_store;
};

inline QImage solidImage(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Runs one statement on the history connection and returns the first column of the
// first row (an invalid value when there is none).
inline QVariant sqlValue(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

inline bool sqlExec(const QString &statement, const QVariantList &values = {})
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// Commits one small shot created at `at` (the preparation's own time when invalid).
inline qint64 addShot(StorageService &store, const QDateTime &at = {}, const QString &category = {},
                      const QString &ocrText = {}, const QColor &color = Qt::red)
{
    PreparedShot shot = store.prepareShotBlob(solidImage(8, 6, color), 1.0, QString(), QString(), category);
    if (at.isValid())
        shot.createdAt = at;
    const qint64 id = store.commitPreparedShot(shot);
    if (id > 0 && !ocrText.isEmpty())
        store.setOcrText(id, ocrText);
    return id;
}

} // namespace vorpix::test
