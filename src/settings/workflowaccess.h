#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class QObject;

// What the settings page and the settings backup need of the stored workflows: their
// list with hotkeys (the Hotkeys page and the conflict check), their export objects
// (the settings bundle), adding imported ones (the import, all or none) and
// removing them all (the local-data wipe). One set of functions, installed by the
// wiring over the workflow store; tests install stand-ins. Every function may be
// empty: the store then counts as not ready (nothing listed, exported or added).
namespace vorpix::settingsworkflows {

struct Summary {
    qint64 id = 0;
    QString name;
    QString hotkey; // as stored; may be empty
    int steps = 0;
    int runCount = 0;
};

struct Access {
    std::function<bool()> isReady;
    // Every workflow, most recently updated first.
    std::function<QList<Summary>()> list;
    // The export object of every workflow ({"kind": "vorpix.workflow", "version": 1,
    // "name", "description", "steps"}, and "hotkey" when it has one), most recently
    // updated first.
    std::function<QJsonArray()> exportAll;
    // Stores export objects as new workflows (each with its "hotkey", if any), all of
    // them or none; false when the store refuses any. Any thread (an import stores off
    // the GUI thread); the others run on the GUI thread.
    std::function<bool(const QList<QJsonObject> &workflows)> addAll;
    // Deletes every workflow; the number deleted.
    std::function<int()> removeAll;
    // Calls `changed` after every change of the stored workflows (one made on the
    // workflow page, an import), for as long as `context` lives.
    std::function<void(QObject *context, std::function<void()> changed)> watch;
};

// The functions in force (over the workflow store unless another set is installed).
const Access &access();
void install(Access access);
// The functions over the workflow store, to put back after a stand-in.
Access storeAccess();

// Convenience over access(): empty results while the store is not ready.
bool ready();
QList<Summary> list();
void watch(QObject *context, std::function<void()> changed);

} // namespace vorpix::settingsworkflows
