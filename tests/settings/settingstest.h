#pragma once

// Shared by the settings window's tests: controls found as a user or a screen reader
// finds them (by accessible name, or by the label of their row), and the settings
// file as another program sees it.

#include "config/configmanager.h"
#include "settings/settingspanel.h"
#include "settings/workflowaccess.h"
#include "testsupport.h"
#include "widgets/formrow.h"
#include "widgets/segment.h"

#include <QSet>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace vorpix::test {

// A test of the settings page: each case takes a page of its own, the one before goes.
class SettingsPanelTest : public QObject {
protected:
    std::unique_ptr<SettingsPanel> m_panel;
    SettingsPanel &freshPanel()
    {
        m_panel.reset();
        m_panel = std::make_unique<SettingsPanel>();
        return *m_panel;
    }
};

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
// a native one), as a user types its full path: the dialog's own folder loads in the
// background and may reset a selection made by selectFile() on a loaded machine.
inline void chooseFolderInNextDialog(const QString &folder, bool *chosen = nullptr)
{
    onNextDialog([](QDialog *d) { return qobject_cast<QFileDialog *>(d) != nullptr; },
                 [folder](QDialog *d) { choosePath(static_cast<QFileDialog *>(d), folder); },
                 chosen);
}

// Picks the file `path` in the next file chooser (open or save), as a user types its
// full path.
inline void chooseFileInNextDialog(const QString &path, bool *chosen = nullptr)
{
    onNextDialog([](QDialog *d) { return qobject_cast<QFileDialog *>(d) != nullptr; },
                 [path](QDialog *d) { choosePath(static_cast<QFileDialog *>(d), path); },
                 chosen);
}

// Every text of a dialog's labels, one per line: what a user reads in a message box.
inline QString dialogText(QDialog *d)
{
    QStringList texts{d->windowTitle()};
    for (QLabel *label : d->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    for (QListWidget *list : d->findChildren<QListWidget *>())
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
    for (QPlainTextEdit *edit : d->findChildren<QPlainTextEdit *>())
        if (!edit->toPlainText().isEmpty())
            texts.append(edit->toPlainText());
    return texts.join(u'\n');
}

// Answers the next message box (not a file chooser): `*text` receives what it said
// and `accept` picks its primary button or closes it.
inline void readNextMessage(QString *text, bool accept = true)
{
    onNextDialog([](QDialog *d) { return !qobject_cast<QFileDialog *>(d); },
                 [text, accept](QDialog *d) {
                     *text = dialogText(d);
                     accept ? d->accept() : d->reject();
                 });
}

// The stored workflows as the settings page and the settings backup see them, kept in
// memory in place of the workflow store while the object lives.
class FakeWorkflows {
public:
    struct Item {
        qint64 id = 0;
        QString name;
        QString hotkey;
        QJsonObject json; // the export object
    };
    QList<Item> items; // most recently updated first
    bool refuseAdds = false;
    int removeAllCalls = 0;

    FakeWorkflows()
    {
        settingsworkflows::Access a;
        a.isReady = [] { return true; };
        a.list = [this] {
            QList<settingsworkflows::Summary> out;
            for (const Item &i : std::as_const(items))
                out.append({i.id, i.name, i.hotkey, int(i.json.value(QStringLiteral("steps")).toArray().size()), 0});
            return out;
        };
        a.exportAll = [this] {
            QJsonArray out;
            for (const Item &i : std::as_const(items))
                out.append(i.json);
            return out;
        };
        a.addAll = [this](const QList<QJsonObject> &workflows) {
            if (refuseAdds)
                return false;
            // Names are unique, as in the store's table: a batch with a taken or
            // repeated name is refused whole.
            QSet<QString> names;
            for (const Item &i : std::as_const(items))
                names.insert(i.name);
            for (const QJsonObject &json : workflows) {
                if (names.contains(json.value(QStringLiteral("name")).toString()))
                    return false;
                names.insert(json.value(QStringLiteral("name")).toString());
            }
            for (const QJsonObject &json : workflows)
                items.prepend({nextId++, json.value(QStringLiteral("name")).toString(),
                               json.value(QStringLiteral("hotkey")).toString(), json});
            return true;
        };
        a.removeAll = [this] {
            ++removeAllCalls;
            const int n = int(items.size());
            items.clear();
            return n;
        };
        a.watch = [this](QObject *context, std::function<void()> changed) {
            watchers.append({QPointer<QObject>(context), std::move(changed)});
        };
        settingsworkflows::install(a);
    }
    // Tells the watchers that the items changed, as the store does after a change.
    void changed()
    {
        for (const auto &[context, call] : std::as_const(watchers))
            if (context)
                call();
    }
    ~FakeWorkflows() { settingsworkflows::install(settingsworkflows::storeAccess()); }
    FakeWorkflows(const FakeWorkflows &) = delete;
    FakeWorkflows &operator=(const FakeWorkflows &) = delete;

    // A workflow's export object with `steps` steps.
    static QJsonObject workflow(const QString &name, int steps = 1)
    {
        QJsonArray list;
        for (int i = 0; i < steps; ++i)
            list.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("click")},
                                    {QStringLiteral("args"), QJsonObject{{QStringLiteral("x"), i}}}});
        return {{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                {QStringLiteral("version"), 1},
                {QStringLiteral("name"), name},
                {QStringLiteral("description"), QString()},
                {QStringLiteral("steps"), list}};
    }
    void add(const QString &name, int steps = 1) { items.append({nextId++, name, QString(), workflow(name, steps)}); }
    QStringList names() const
    {
        QStringList out;
        for (const Item &i : items)
            out.append(i.name);
        return out;
    }

private:
    qint64 nextId = 1;
    QList<QPair<QPointer<QObject>, std::function<void()>>> watchers;
};

} // namespace vorpix::test
