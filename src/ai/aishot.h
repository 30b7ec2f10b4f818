#pragma once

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
// error result. The result itself is not changed.
QList<Persisted> persistResultImages(const QJsonObject &result);
// Removes the oldest "Vorpix_AI_*.png" beyond the newest 200 that the history no
// longer references; the number removed.
int sweepAiDir();

// Tests: the draws of the random part of file names (empty restores the real ones).
void setNameRandomForTesting(std::function<quint32()> draw);

} // namespace vorpix::aishot
