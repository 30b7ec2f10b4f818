#pragma once

#include "ai/tokenlimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vorpix::aiprofile {

// The most models a fetched list offers. Real lists name a few hundred; a service that
// names more is cut there, and the list says how many it named.
inline constexpr qsizetype kMaxListedModels = 5000;

// A fetched model list, cleaned for the user: chat models only (unless that leaves
// nothing), trimmed and de-duplicated in first-seen order, at most kMaxListedModels of
// them. `named` is how many ids the service named when the list was cut there (0 when
// every one is offered).
struct CleanedModels {
    QStringList models;
    qint32 dropped = 0;
    QStringList droppedModels;
    qint64 named = 0;
    bool operator==(const CleanedModels &) const = default;
};

// The ids of a models answer (an array, or an object's "data" array), in order,
// untrimmed, duplicates kept.
QStringList parseModelIds(const QByteArray &body);
// The limits each model of the answer reports, for the models that report one.
QList<std::pair<QString, TokenLimits>> parseModelLimits(const QByteArray &body, const Rules &rules);
bool isChatModelId(const QString &id, const Rules &rules);
// In time linear in the number of ids.
CleanedModels cleanFetchedModels(const QStringList &ids, const Rules &rules);
// Whether a failed chat request's status and body mean the history no longer fits
// the model's context window. Rather missed than wrongly assumed.
bool isContextOverflow(int status, const QString &body, const Rules &rules);

} // namespace vorpix::aiprofile
