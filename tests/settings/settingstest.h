#pragma once

// Shared by the settings window's tests: controls found as a user or a screen reader
// finds them (by accessible name, or by the label of their row), and the settings
// file as another program sees it.

#include "config/configmanager.h"
#include "settings/settingspanel.h"
#include "testsupport.h"
#include "widgets/formrow.h"
#include "widgets/segment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace vorpix::test {

// The one widget of type T under `root` with this accessible name (or accessible
// description, as segment buttons carry theirs); null when there is none or several.
template <class T>
T *named(QWidget *root, const QString &name)
{
    T *found = nullptr;
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() != name && w->accessibleDescription() != name)
            continue;
        if (found)
            return nullptr;
        found = w;
    }
    return found;
}

// The form row with this label, and the first control of type T in it.
inline ui::FormRow *rowLabelled(QWidget *root, const QString &label)
{
    for (ui::FormRow *row : root->findChildren<ui::FormRow *>())
        if (row->labelText() == label)
            return row;
    return nullptr;
}
template <class T>
T *inRow(QWidget *root, const QString &label)
{
    ui::FormRow *row = rowLabelled(root, label);
    return row ? row->findChild<T *>() : nullptr;
}

// The settings file's path and its bytes.
inline QString configPath()
{
    return ConfigManager::instance().configFilePath();
}
inline QByteArray configBytes()
{
    return readFile(configPath());
}
// The file's inode: a save writes a new file and renames it over the old one.
inline quint64 configInode()
{
    struct stat st {};
    return ::stat(QFile::encodeName(configPath()).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}
// A value as the file holds it, read by another reader.
inline QVariant fileValue(const QString &key)
{
    return QSettings(configPath(), QSettings::IniFormat).value(key);
}

// Acts on the next modal dialog that `wanted` accepts, once it shows: polled by a
// timer, so the caller's own modal loop (a chooser that is about to close) is never
// held up by a nested wait. `done` (when given) turns true when it acted.
inline void onNextDialog(std::function<bool(QDialog *)> wanted, std::function<void(QDialog *)> act, bool *done = nullptr)
{
    auto *poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, wanted, act, done] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && wanted(box)) {
            poll->stop();
            poll->deleteLater();
            if (done)
                *done = true;
            act(box);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

// Accepts or rejects the next modal box (not a file chooser).
inline void answerNextDialog(bool accept, bool *asked = nullptr)
{
    onNextDialog([](QDialog *d) { return !qobject_cast<QFileDialog *>(d); },
                 [accept](QDialog *d) { accept ? d->accept() : d->reject(); }, asked);
}

// Picks `folder` in the next folder chooser (Qt's own dialog, as on a desktop without
// a native one).
inline void chooseFolderInNextDialog(const QString &folder, bool *chosen = nullptr)
{
    onNextDialog([](QDialog *d) { return qobject_cast<QFileDialog *>(d) != nullptr; },
                 [folder](QDialog *d) {
                     auto *chooser = static_cast<QFileDialog *>(d);
                     chooser->setDirectory(folder);
                     chooser->selectFile(folder);
                     d->accept();
                 },
                 chosen);
}

} // namespace vorpix::test
