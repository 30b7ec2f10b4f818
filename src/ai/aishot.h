#pragma once

#include "history/storageservice.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// Copies of the pictures MCP tools return: every image of a successful tool result is
// written as a PNG file into the AI picture folder and, while the user keeps AI shots
// in history, recorded in the screenshot history, so that id-based tools can act on
// it later. The folder is kept from growing without bound. GUI thread.
namespace vorpix::aishot {

struct Persisted {
    qint64 id = -1; // history id; -1 when the image is not in the history
    QString path;
};

inline constexpr int kKeepFiles = 200;

// False for tools whose images are already stored ("get_shot") or never stored
// ("screen_preview"); exact, case-sensitive names.
bool producesNewImage(const QString &tool);
// One record per image saved, in the order of the result's image items; empty for an
// error result. The result itself is not changed. The files are written when it returns
// (on a worker, as writePlanned does, while this waits).
QList<Persisted> persistResultImages(const QJsonObject &result);

// The same in two steps, so that a reply can name the copies before they are written.
// planResultImages decides each image's file (its name claimed) and, while AI shots are
// kept in history, writes its history row; writePlanned then encodes what is not
// encoded yet and writes the files on a worker thread, and completes the rows on the
// GUI thread. `pictureOf` gives an item's picture where the item carries none yet (an
// empty image: decode the item's data); `pngOf` its PNG where one was made meanwhile.
struct Plan {
    struct Entry {
        QJsonObject item;
        QImage image;      // null when only `encoded` holds it (decoded on the worker)
        QByteArray encoded; // the item's own bytes when it came without a picture
        QByteArray png;
        QString path;
        PreparedShot shot; // ok when the image goes into the history
        qint64 id = -1;
    };
    QList<Persisted> saved;
    QList<Entry> entries;
};
Plan planResultImages(const QJsonObject &result, const std::function<QImage(const QJsonObject &)> &pictureOf = {});
void writePlanned(Plan plan, const std::function<QByteArray(const QJsonObject &)> &pngOf = {});
// Waits until every planned copy is written and its row completed: a call that comes
// after a reply finds the files that reply named. With `stillWriting` the oldest are
// waited for until no more than that many are left.
void waitForPendingWrites(int stillWriting = 0);
// Finishes once the planned copy at `path` is written (its row completed); already
// finished when no write of that file is pending. Readers of a named copy (a chat
// step's thumbnail) start after it.
QFuture<void> whenWritten(const QString &path);
// Whether the tool only takes a new picture of the screen: it looks at no file an
// earlier reply named, so it need not wait for those copies.
bool picturesTheScreenOnly(const QString &tool);

// Removes the oldest "Vorpix_AI_*.png" beyond the newest 200 that the history no
// longer references; the number removed.
int sweepAiDir();

// Tests: the draws of the random part of file names (empty restores the real ones);
// work the writer does before each file (a slow disk).
void setNameRandomForTesting(std::function<quint32()> draw);
void setBeforeWriteForTesting(std::function<void()> work);

} // namespace vorpix::aishot
