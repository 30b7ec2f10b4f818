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

// Answers the next modal dialog once it shows: accepts it or rejects it; `asked`
// turns true when there was one.
inline void answerNextDialog(bool accept, bool *asked = nullptr)
{
    QTimer::singleShot(0, [accept, asked] {
        QDialog *box = nullptr;
        if (!QTest::qWaitFor([&box] { return (box = qobject_cast<QDialog *>(QApplication::activeModalWidget())); }, 5000))
            return;
        if (asked)
            *asked = true;
        if (accept)
            box->accept();
        else
            box->reject();
    });
}

// Picks `folder` in the next folder chooser that opens (Qt's own dialog, as on a
// desktop without a native one).
inline void chooseFolderInNextDialog(const QString &folder)
{
    QTimer::singleShot(0, [folder] {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&dialog] { return (dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())); },
                             5000))
            return;
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        static_cast<QDialog *>(dialog)->accept();
    });
}

} // namespace vorpix::test
