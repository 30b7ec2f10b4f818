#include "ai/aishot.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "history/storageservice.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QRandomGenerator>

namespace vorpix::aishot {

namespace {

std::function<quint32()> &nameRandom()
{
    static std::function<quint32()> draw;
    return draw;
}

quint32 drawNameNumber()
{
    return nameRandom() ? nameRandom()() % 10000 : QRandomGenerator::global()->bounded(10000u);
}

QString aiFolder()
{
    return ConfigManager::instance().saveDirFor(ConfigManager::Ai);
}

// "Vorpix_AI_<time>_<random hex>.png", claimed exclusively: two images of the same
// second that draw the same random part must not overwrite each other (the first may
// already be in the history), so a taken name is drawn again.
QString writeNewFile(const QString &folder, const QByteArray &png, QString *error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QString path = QStringLiteral("%1/Vorpix_AI_%2_%3.png")
                                 .arg(folder, stamp, QString::number(drawNameNumber(), 16));
        if (checkedfile::write(path, png, error, checkedfile::Existing::Refuse))
            return path;
        if (!QFileInfo::exists(path))
            return QString();
    }
    return QString();
}

} // namespace

void setNameRandomForTesting(std::function<quint32()> draw)
{
    nameRandom() = std::move(draw);
}

bool producesNewImage(const QString &tool)
{
    static const QStringList kReadsExistingShot{QStringLiteral("get_shot")};
    static const QStringList kNeverPersist{QStringLiteral("screen_preview")};
    return !kReadsExistingShot.contains(tool) && !kNeverPersist.contains(tool);
}

QList<Persisted> persistResultImages(const QJsonObject &result)
{
    QList<Persisted> saved;
    if (result.value(QStringLiteral("isError")).toBool())
        return saved;
    const QJsonArray content = result.value(QStringLiteral("content")).toArray();
    QString folder;
    for (const QJsonValue &item : content) {
        const QJsonObject o = item.toObject();
        if (o.value(QStringLiteral("type")).toString() != QLatin1String("image"))
            continue;
        const QByteArray data = o.value(QStringLiteral("data")).toString().toLatin1();
        if (data.isEmpty())
            continue;
        // Decoded by its content (a tool may answer in JPEG). The tool's own PNG is
        // written as it is: encoding it again would only cost time; other formats are
        // stored as PNG like every AI picture.
        QByteArray png = QByteArray::fromBase64(data);
        QImage image;
        if (!image.loadFromData(png)) {
            qCWarning(vpService).noquote() << "aishot::persistResultImages: PNG 解码失败,跳过该图";
            continue;
        }
        if (!png.startsWith("\x89PNG\r\n\x1a\n")) {
            png.clear();
            QBuffer buffer(&png);
            if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
                qCWarning(vpService).noquote() << "aishot::persistResultImages: PNG 解码失败,跳过该图";
                continue;
            }
        }
        if (folder.isEmpty())
            folder = aiFolder();
        QString error;
        const QString path = writeNewFile(folder, png, &error);
        if (path.isEmpty()) {
            qCWarning(vpService).noquote() << "aishot::persistResultImages: 原图落盘失败" << folder << error;
            continue;
        }
        Persisted record;
        record.path = path;
        if (ConfigManager::instance().mcpKeepAiShotsInHistory()) {
            const qint64 id = StorageService::instance().insertShot(
                QPixmap::fromImage(image), path, QStringLiteral("AI"), ConfigManager::categoryToken(ConfigManager::Ai));
            if (id > 0)
                record.id = id;
        }
        saved.append(record);
    }
    if (!saved.isEmpty())
        sweepAiDir();
    return saved;
}

int sweepAiDir()
{
    const QString folder = aiFolder();
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("Vorpix_AI_*.png")}, QDir::Files, QDir::Time);
    if (files.size() <= kKeepFiles)
        return 0;
    int removed = 0;
    int kept = 0;
    for (qsizetype i = kKeepFiles; i < files.size(); ++i) {
        const QString path = files.at(i).absoluteFilePath();
        if (StorageService::instance().isPathReferenced(path)) {
            ++kept;
            continue;
        }
        if (QFile::remove(path))
            ++removed;
    }
    if (removed > 0)
        qCInfo(vpService).noquote() << QStringLiteral("AI 图目录清理 · 删除 %1 个超出保留上限(%2)的旧文件%3 · %4")
                                           .arg(QString::number(removed), QString::number(kKeepFiles),
                                                kept > 0 ? QStringLiteral(",另有 %1 个仍被历史引用故保留").arg(kept)
                                                         : QString(),
                                                folder);
    return removed;
}

} // namespace vorpix::aishot
