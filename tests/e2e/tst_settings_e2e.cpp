// The settings page of the real program, driven from outside over the accessibility
// bus by accessible names, as a screen reader would: what is applied takes effect at
// once (the next capture is a JPEG; the overlay's upload goes to the storage filled
// in; a hotkey recorded on the page is the one the program grabs), Cancel leaves the
// settings file as it was, a settings bundle moves the settings to another
// installation, the history leaves as a ZIP that unzip accepts, and a model service
// made on the AI group answers its test and is offered by the open chat's picker.
#include "e2edesktop.h"
#include "e2eprogram.h"
#include "loopbackaiserver.h"
#include "mediatesting.h"
#include "overlayupload.h"
#include "platform/xcb/xcbsupport.h"
#include "s3rverpeer.h"
#include "traymenu.h"

#include <QDir>
#include <QSqlQuery>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <csignal>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The text as a POSIX extended expression that matches only it (xdotool's search).
QString regexEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (QStringView(u".^$*+?()[]{}|\\").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// Every visible window's title (for failure messages).
QString visibleWindows()
{
    QByteArray out;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")}, &out);
    QStringList names;
    for (const QByteArray &line : out.trimmed().split('\n')) {
        QByteArray name;
        xdotool({QStringLiteral("getwindowname"), QString::fromLatin1(line.trimmed())}, &name);
        names.append(QString::fromLatin1(line.trimmed()) + u' ' + QString::fromUtf8(name.trimmed()));
    }
    return names.join(QStringLiteral(" | "));
}

// The visible windows whose title matches the expression.
QList<quint64> windowsMatching(const QString &expression)
{
    QByteArray out;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), expression}, &out);
    QList<quint64> ids;
    for (const QByteArray &line : out.trimmed().split('\n'))
        if (const quint64 id = line.trimmed().toULongLong())
            ids.append(id);
    return ids;
}

// The visible windows whose title is exactly `title`.
QList<quint64> windowsNamed(const QString &title)
{
    return windowsMatching(u'^' + regexEscaped(title) + u'$');
}

// The hub window of the program, once it shows.
quint64 hubWindow()
{
    quint64 id = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QList<quint64> ids = windowsNamed(QStringLiteral("控制中心"));
            id = ids.size() == 1 ? ids.first() : 0;
            return id != 0;
        },
        test::kHubOpenMs);
    return shown ? id : 0;
}

// A dialog window with this title, once one shows.
quint64 dialogWindow(const QString &title)
{
    quint64 id = 0;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QList<quint64> ids = windowsNamed(title);
            id = ids.isEmpty() ? 0 : ids.last();
            return id != 0;
        },
        test::scaledMs(15000));
    if (!shown)
        qWarning().noquote() << "no window" << title << "·" << visibleWindows();
    return id;
}

// Whether a control is of the kind a test names: "Edit" (a text field), "ComboBox",
// "ListItem", or any kind when empty.
bool ofKind(const test::A11yNode &n, const QString &kind)
{
    if (kind.isEmpty())
        return true;
    if (kind == QLatin1String("Edit"))
        return n.role == QLatin1String("text") || n.role == QLatin1String("password text") || n.role == QLatin1String("entry");
    if (kind == QLatin1String("ComboBox"))
        return n.role == QLatin1String("combo box");
    if (kind == QLatin1String("ListItem"))
        return n.role == QLatin1String("list item");
    return false;
}

// The controls of the window's program on screen inside the window with exactly this
// name (any name when empty) and of this kind, as a screen reader finds them.
QList<test::A11yNode> controls(quint64 window, const QString &name, const QString &kind = QString(), int limit = 50)
{
    const QRect frame = test::windowGeometry(QString::number(window));
    // Asked of the bus by role too, so a window's few fields are not lost behind the
    // many other controls of the program.
    const QString role = kind == QLatin1String("ComboBox") ? QStringLiteral("combo box")
                         : kind == QLatin1String("ListItem") ? QStringLiteral("list item")
                                                             : QString();
    QList<test::A11yNode> out;
    for (const test::A11yNode &n : test::a11y().find(test::processOfWindow(window), test::A11yQuery{name, role}, limit)) {
        if (ofKind(n, kind) && (!frame.isValid() || frame.intersects(n.rect)))
            out.append(n);
    }
    return out;
}

// The one control of the window with exactly this name that is in sight, waited for.
test::A11yNode element(quint64 window, const QString &name, const QString &kind = QString())
{
    test::A11yNode found;
    const bool seen = QTest::qWaitFor(
        [&] {
            const QList<test::A11yNode> hits = controls(window, name, kind);
            if (!hits.isEmpty())
                found = hits.first();
            return !hits.isEmpty();
        },
        test::scaledMs(15000));
    return seen ? found : test::A11yNode();
}

bool press(quint64 window, const QString &name)
{
    const test::A11yNode e = element(window, name);
    if (e.isNull()) {
        qWarning().noquote() << "no control named" << name << "in window" << window;
        return false;
    }
    return test::a11y().press(e);
}

// Answers the message box with this title: by pressing the named button, or (no
// name) by Return, which its primary button takes as the default. The press may be
// answered late (the box's end runs on before the reply), so the box going away is
// what counts.
bool answerMessage(const QString &title, const QString &button = QString())
{
    const quint64 box = dialogWindow(title);
    if (!box)
        return false;
    if (button.isEmpty()) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(box)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    } else {
        press(box, button);
    }
    const bool gone = QTest::qWaitFor([box] { return !windowsMatching(QStringLiteral(".")).contains(box); }, test::scaledMs(10000));
    if (!gone) {
        QStringList names;
        for (const test::A11yNode &e : controls(box, QString(), QString(), 80))
            names.append(e.name + u'/' + e.role);
        qWarning().noquote() << "still up:" << title << "·" << visibleWindows() << "·" << names.join(u',');
    }
    return gone;
}

// Sets the text of the edit field with this name (its form label has the same name).
bool type(quint64 window, const QString &name, const QString &text)
{
    const test::A11yNode e = element(window, name, QStringLiteral("Edit"));
    return !e.isNull() && test::a11y().setText(e, text);
}

// The first text the program shows (a label's text is its name on the accessibility
// bus) that matches the expression, waited for (a reading of the whole program takes a
// while on a busy machine, so the wait is long).
QString shownText(quint64 window, const QRegularExpression &expression, int ms = test::scaledMs(60000))
{
    QString text;
    QTest::qWaitFor(
        [&] {
            for (const QString &shown : test::a11y().names(test::processOfWindow(window))) {
                if (expression.match(shown).hasMatch()) {
                    text = shown;
                    return true;
                }
            }
            return false;
        },
        ms);
    return text;
}

// Clicks into the text field (a third in from its left edge, clear of a trailing
// button), selects what it holds and types `text` over it.
bool clickAndType(const test::A11yNode &field, const QString &text)
{
    if (!field.rect.isValid())
        return false;
    const QPoint at(field.rect.left() + field.rect.width() / 3, field.rect.center().y());
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                    QStringLiteral("1")})
        && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
        && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Brings a settings row into sight as a user does: its label typed into the search
// box, then the one result with that label chosen.
bool reveal(quint64 hub, const QString &label)
{
    return type(hub, QStringLiteral("搜索设置项"), label) && press(hub, label);
}

// The lines of a program's output that hold `part` (for failure messages).
QString linesWith(const QByteArray &out, const char *part)
{
    QStringList lines;
    for (const QByteArray &line : out.split('\n'))
        if (line.contains(part))
            lines.append(QString::fromUtf8(line.right(160)));
    return lines.join(u'\n');
}

QString logOf(const Program &program)
{
    QString all;
    const QString dir = program.dataDir() + QStringLiteral("/logs");
    for (const QString &name : QDir(dir).entryList({QStringLiteral("app-*.log")}, QDir::Files))
        all += QString::fromUtf8(test::readFile(dir + u'/' + name));
    return all;
}

QString fileType(const QString &path)
{
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    return file.waitForFinished(test::scaledMs(10000)) ? QString::fromUtf8(file.readAllStandardOutput()) : QString();
}

// The items of the named picker's list, read as a user sees them: the picker opened
// with a click, the items its list then shows, the list closed again with Escape.
QStringList pickerItems(quint64 window, const QString &name)
{
    const test::A11yNode picker = element(window, name, QStringLiteral("ComboBox"));
    if (!picker.rect.isValid())
        return {};
    const qint64 pid = test::processOfWindow(window);
    // In the order the list shows them, top to bottom.
    const auto shownItems = [pid] {
        QList<test::A11yNode> found = test::a11y().find(pid, test::A11yQuery{QString(), QStringLiteral("list item")}, 400);
        std::stable_sort(found.begin(), found.end(),
                         [](const test::A11yNode &a, const test::A11yNode &b) { return a.rect.top() < b.rect.top(); });
        QStringList names;
        for (const test::A11yNode &e : found)
            names.append(e.name);
        return names;
    };
    const QStringList before = shownItems();
    const QPoint at = picker.rect.center();
    if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                  QStringLiteral("1")}))
        return {};
    QStringList items;
    QTest::qWaitFor(
        [&] {
            items = shownItems();
            for (const QString &seen : before)
                items.removeOne(seen);
            return !items.isEmpty();
        },
        test::scaledMs(10000));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    if (!QTest::qWaitFor([&] { return shownItems().size() == before.size(); }, test::scaledMs(10000)))
        qWarning().noquote() << "the list of" << name << "stays open";
    return items;
}

// The item the named picker shows (its text on the accessibility bus), once it
// matches the expression; empty when it does not within the time.
QString pickerShows(quint64 window, const QString &name, const QRegularExpression &expression)
{
    QString shown;
    const bool matched = QTest::qWaitFor(
        [&] {
            const test::A11yNode picker = element(window, name, QStringLiteral("ComboBox"));
            shown = picker.isNull() ? QString() : picker.text;
            return expression.match(shown).hasMatch();
        },
        test::scaledMs(15000));
    if (!matched)
        qWarning().noquote() << name << "shows" << shown;
    return matched ? shown : QString();
}

// Puts a path into the name field of the file chooser that is up and confirms it
// with Return, as a user who pastes a path does (typed key by key, the field's
// completion list would take the Return).
bool typePathInChooser(const QString &title, const QString &path)
{
    const quint64 chooser = dialogWindow(title);
    if (!chooser)
        return false;
    QList<test::A11yNode> edits;
    const bool found = QTest::qWaitFor(
        [&] {
            edits.clear();
            const QRect frame = test::windowGeometry(QString::number(chooser));
            for (const test::A11yNode &n :
                 test::a11y().find(test::processOfWindow(chooser), test::A11yQuery{QString(), QStringLiteral("text")}, 400))
                if (frame.contains(n.rect.center()))
                    edits.append(n);
            return !edits.isEmpty();
        },
        test::scaledMs(10000));
    if (!found || !test::a11y().setText(edits.last(), path)) {
        QStringList names;
        for (const test::A11yNode &e : edits)
            names.append(e.name);
        qWarning().noquote() << "no name field in" << title << names << test::a11y().lastError();
        return false;
    }
    // The chooser is modal and active; Return ends it (xdotool's exit code may report the
    // window gone before the key was released, so the chooser closing is what counts).
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(chooser)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    return QTest::qWaitFor([chooser] { return !windowsMatching(QStringLiteral(".")).contains(chooser); }, test::scaledMs(10000));
}

} // namespace

class TestSettingsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A change made elsewhere while the page is open shows on it, and an Apply that
    // touched nothing keeps it: the theme chosen in the tray's menu.
    void themeFromTheTrayStaysThroughApply()
    {
        Program vorpix;
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        QVERIFY(test::writeFile(config, "[ui]\ntheme=dark\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page settings", test::kHubOpenMs), vorpix.out.constData());
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QVERIFY(QTest::qWaitFor([&] { return element(hub, QStringLiteral("暗色")).isChecked(); }, test::scaledMs(10000)));

        QVERIFY(test::chooseTrayRow(test::a11y(), vorpix.process.processId(), {QStringLiteral("主题"), QStringLiteral("亮色")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(config).contains("theme=light"); }, test::scaledMs(10000)),
                 test::readFile(config).constData());
        QVERIFY2(QTest::qWaitFor([&] { return element(hub, QStringLiteral("亮色")).isChecked(); }, test::scaledMs(10000)),
                 vorpix.out.constData());
        QVERIFY(!element(hub, QStringLiteral("暗色")).isChecked());

        QVERIFY(press(hub, QStringLiteral("settings-apply")));
        QVERIFY2(vorpix.waitFor("Settings applied", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(test::readFile(config).contains("theme=light"), test::readFile(config).constData());
    }

    // The search lists its hits in the navigation column, which scrolls: the control
    // center stays wholly on the screen while they show and once the search is cleared.
    void searchKeepsTheWindowOnScreen()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page settings", test::kHubOpenMs), vorpix.out.constData());
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        const QRect work = test::workArea();
        QVERIFY(work.isValid());
        const QString id = QString::number(hub);
        QVERIFY2(work.contains(test::windowGeometry(id)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                          .arg(test::windowGeometry(id).x())
                                                                          .arg(test::windowGeometry(id).y())
                                                                          .arg(test::windowGeometry(id).width())
                                                                          .arg(test::windowGeometry(id).height())));
        const int height = test::windowGeometry(id).height();

        // A search that most rows match: one hit button a row.
        QVERIFY(type(hub, QStringLiteral("搜索设置项"), QStringLiteral("的")));
        const qint64 pid = vorpix.process.processId();
        QVERIFY(QTest::qWaitFor(
            [&] { return test::a11y().find(pid, test::A11yQuery{QStringLiteral("界面语言"), QStringLiteral("push button")}).size() == 1; },
            test::scaledMs(15000)));
        const QRect searched = test::windowGeometry(id);
        QVERIFY2(work.contains(searched) && searched.height() == height,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(searched.x())
                                .arg(searched.y())
                                .arg(searched.width())
                                .arg(searched.height())
                                .arg(work.width())
                                .arg(work.height())));
        QVERIFY(type(hub, QStringLiteral("搜索设置项"), QString()));
        QVERIFY(QTest::qWaitFor(
            [&] { return test::a11y().find(pid, test::A11yQuery{QStringLiteral("界面语言"), QStringLiteral("push button")}).isEmpty(); },
            test::scaledMs(15000)));
        QCOMPARE(test::windowGeometry(id).height(), height);
        QVERIFY(work.contains(test::windowGeometry(id)));
    }

    void formatAndSavingTakeEffectAtOnce()
    {
        Program vorpix;
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        // Saving starts off; the user turns it on.
        QVERIFY(test::writeFile(config, "[capture]\nsaveAfter=false\nsaveAfterDefaultVersion=2\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("2")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page settings", test::kHubOpenMs), vorpix.out.constData());
        const quint64 hub = hubWindow();
        QVERIFY(hub);

        QVERIFY(press(hub, QStringLiteral("JPG")));
        // The saving switch is further down: the search finds its row and shows it.
        QVERIFY(type(hub, QStringLiteral("搜索设置项"), QStringLiteral("自动保存到磁盘")));
        QVERIFY(press(hub, QStringLiteral("截图后自动保存到磁盘")));
        QVERIFY(press(hub, QStringLiteral("capture-save-after")));
        QVERIFY(press(hub, QStringLiteral("settings-apply")));
        QVERIFY2(vorpix.waitFor("Settings applied", test::scaledMs(10000)), vorpix.out.constData());
        {
            const QSettings stored(config, QSettings::IniFormat);
            QCOMPARE(stored.value(QStringLiteral("capture/defaultFormat")).toString(), QStringLiteral("jpg"));
            QCOMPARE(stored.value(QStringLiteral("capture/saveAfter")).toBool(), true);
        }

        // The next capture, without a restart, is a JPEG file. Each step is awaited on
        // what the program reports, so a lost step is named with the program's log.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 300), QPoint(600, 500)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Auto-saved to", test::scaledMs(15000)), vorpix.out.constData());
        const QStringList files = QDir(vorpix.screenshots()).entryList({QStringLiteral("Vorpix_Region_*")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().endsWith(QLatin1String(".jpg")), qPrintable(files.first()));
        QVERIFY2(fileType(vorpix.screenshots() + u'/' + files.first()).startsWith(QLatin1String("JPEG")),
                 qPrintable(fileType(vorpix.screenshots() + u'/' + files.first())));

        // Another change, then Cancel: the file stays as it is, the hub leaves the page,
        // and the page shows the stored choice again.
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        const QByteArray before = test::readFile(config);
        const test::A11yNode dark = element(hub, QStringLiteral("暗色"));
        QVERIFY(!dark.isNull() && !dark.isChecked());
        QVERIFY(test::a11y().press(dark));
        QVERIFY(QTest::qWaitFor([&] { return element(hub, QStringLiteral("暗色")).isChecked(); }, test::scaledMs(10000)));
        QVERIFY(press(hub, QStringLiteral("settings-cancel")));
        // The hub leaves the page: its controls go from the screen.
        QVERIFY(test::a11y().waitGone(vorpix.process.processId(), test::A11yQuery{QStringLiteral("settings-cancel")},
                                      test::kHubOpenMs));
        QCOMPARE(test::readFile(config), before);
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        test::A11yNode shownAgain;
        QVERIFY(QTest::qWaitFor([&] { return !(shownAgain = element(hub, QStringLiteral("暗色"))).isNull(); },
                                test::kHubOpenMs));
        QVERIFY(!shownAgain.isChecked());
    }

    // The upload card filled in with the storage's address and keys and applied: the
    // overlay's upload button stores the capture there.
    void uploadCardFeedsTheOverlaysUpload()
    {
        const QString missing = test::S3rverPeer::missingReason();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        test::S3rverPeer s3;
        QString error;
        QVERIFY2(s3.start({QStringLiteral("shots")}, &error), qPrintable(error));

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("2")}), 0);
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QVERIFY(press(hub, QStringLiteral("分享 · 上传"))); // the card's entry in the navigation
        QVERIFY(press(hub, QStringLiteral("upload-enabled")));
        QVERIFY(type(hub, QStringLiteral("upload-endpoint"), s3.endpoint()));
        QVERIFY(type(hub, QStringLiteral("upload-bucket"), QStringLiteral("shots")));
        QVERIFY(type(hub, QStringLiteral("upload-access-key"), QString::fromLatin1(test::S3rverPeer::kAccessKeyId)));
        QVERIFY(type(hub, QStringLiteral("upload-secret-key"), QString::fromLatin1(test::S3rverPeer::kSecret)));
        QVERIFY(type(hub, QStringLiteral("upload-prefix"), QStringLiteral("from-settings")));
        QVERIFY(press(hub, QStringLiteral("upload-path-style")));
        QVERIFY(press(hub, QStringLiteral("upload-https")));
        QVERIFY(press(hub, QStringLiteral("settings-ok")));
        QVERIFY2(vorpix.waitFor("Settings applied", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(QFileInfo::exists(vorpix.dataDir() + QStringLiteral("/upload-secrets.ini")));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        const QRect selection(QPoint(300, 200), QPoint(700, 500));
        const QPoint button = test::uploadButtonFor(selection);
        QVERIFY(!button.isNull());
        const QColor dimmed = test::screenPixel(button);
        QVERIFY(test::dragWithXdotool(selection.topLeft(), selection.bottomRight()));
        QVERIFY(test::waitForSteadyChange(button, dimmed, test::scaledMs(30000)));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(vorpix.waitFor("S3 upload done", test::scaledMs(15000)), vorpix.out.right(3000).constData());
        const QStringList keys = s3.keys(QStringLiteral("shots"));
        QCOMPARE(keys.size(), 1);
        QVERIFY2(keys.first().startsWith(QStringLiteral("from-settings/")), qPrintable(keys.first()));
        QCOMPARE(QImage::fromData(s3.object(QStringLiteral("shots"), keys.first()), "PNG").size(), QSize(401, 301));
    }

    // Region capture re-bound on the Hotkeys page by pressing the keys, applied: the
    // program grabs the new keys (they open the overlay) and lets F6 go. The settings
    // then leave as a bundle that a second installation imports, hotkeys ticked; after
    // "立即重启" the second program starts with them (the replaced file kept beside).
    void reboundHotkeyAndBundleToAnotherInstallation()
    {
        QTemporaryDir exchange;
        const QString bundle = exchange.filePath(QStringLiteral("moved.vorpix-settings"));
        {
            Program first;
            QVERIFY2(first.start(), first.out.constData());
            QVERIFY(!test::keyIsFree(0xffc3 /* F6 */, 0));
            // A workflow with a hotkey of its own goes with the bundle; it arrives without
            // the hotkey, which the user gives it on the other installation if wanted.
            QVERIFY(test::insertWorkflow(first.dataDir() + QStringLiteral("/history.db"), QStringLiteral("Type echo"),
                                         {QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")},
                                                      {QStringLiteral("args"), QJsonObject{}}}},
                                         QStringLiteral("Ctrl+Alt+W")));
            QCOMPARE(first.run({QStringLiteral("--settings"), QStringLiteral("1")}), 0);
            const quint64 hub = hubWindow();
            QVERIFY(hub);
            // The press is answered before the button clicks (a pressed button clicks a
            // moment later), and a keyboard probe made before the recorder takes the
            // keyboard would hold it just then and leave the recorder without it. The
            // recorder focuses its button right before it takes the keyboard: the probe
            // waits for that.
            const test::A11yNode recorder = element(hub, QStringLiteral("hotkey-captureRegion"));
            QVERIFY(!recorder.isNull());
            QVERIFY(test::a11y().press(recorder));
            QVERIFY(QTest::qWaitFor([&] { return test::a11y().refresh(recorder).has("focused"); }, test::scaledMs(10000)));
            QVERIFY(QTest::qWaitFor(test::keyboardHeldElsewhere, test::scaledMs(10000))); // recording
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F9")}));
            QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(10000))); // recorded
            QVERIFY(press(hub, QStringLiteral("settings-apply")));
            QVERIFY2(first.waitFor("Hotkey registered · id = 1001 · seq = Ctrl+Shift+F9", test::scaledMs(10000)), qPrintable(linesWith(first.out, "otkey")));
            QVERIFY(test::keyIsFree(0xffc3 /* F6 */, 0));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F9")}));
            QVERIFY(first.waitForOverlays(1, QSize(1920, 1080)));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));

            QCOMPARE(first.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
            QVERIFY(reveal(hub, QStringLiteral("导出设置")));
            QVERIFY(press(hub, QStringLiteral("privacy-export-settings")));
            QVERIFY(typePathInChooser(QStringLiteral("导出设置"), bundle));
            QVERIFY(answerMessage(QStringLiteral("Vorpix · 导出完成")));
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(bundle); }, test::scaledMs(10000)));
            QVERIFY(test::readFile(bundle).contains("Ctrl+Shift+F9"));
        }

        Program second;
        QVERIFY2(second.start(), second.out.constData());
        QCOMPARE(second.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QVERIFY(reveal(hub, QStringLiteral("导入设置")));
        QVERIFY(press(hub, QStringLiteral("privacy-import-settings")));
        QVERIFY(typePathInChooser(QStringLiteral("导入设置"), bundle));
        quint64 review = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (quint64 w : windowsNamed(QStringLiteral("导入设置")))
                             if (!controls(w, QStringLiteral("import-confirm")).isEmpty())
                                 review = w;
                         return review != 0;
                     },
                     test::scaledMs(15000)),
                 qPrintable(visibleWindows() + u'\n' + [] {
                     QStringList names;
                     for (quint64 w : windowsNamed(QStringLiteral("导入设置")))
                         for (const test::A11yNode &e : controls(w, QString(), QString(), 60))
                             names.append(e.name + u'/' + e.role);
                     return names.join(u',');
                 }()));
        // Hotkeys apply from a bundle only when their group is ticked.
        QVERIFY(press(review, QStringLiteral("import-accept-hotkeys")));
        QVERIFY(press(review, QStringLiteral("import-confirm")));
        // Its default button is "立即重启" (the message boxes are frameless windows the
        // accessibility lookup by window does not reach; Return is what a user presses).
        QVERIFY(answerMessage(QStringLiteral("导入完成")));
        QVERIFY2(second.waitFor("Restart requested", test::scaledMs(10000)), second.out.right(2000).constData());
        const bool ended = second.process.waitForFinished(test::scaledMs(15000));
        second.out += second.process.readAll();
        QVERIFY2(ended, qPrintable(QString::fromUtf8(second.out.right(2500))));

        // The new process (its own process id in the log) applied the staged file at its
        // start and registered its keys. It runs detached: it is asked to quit however the
        // test ends, and waited for, so the data folder is not removed under it.
        const QString config = second.dataDir() + QStringLiteral("/config.ini");
        const QString oldPid = QString::number(second.process.processId());
        QString newPid;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         static const QRegularExpression applied(QStringLiteral("\\[[0-9:.]+ (\\d+)\\] .*Imported settings applied"));
                         const QRegularExpressionMatch m = applied.match(logOf(second));
                         newPid = m.hasMatch() ? m.captured(1) : QString();
                         return !newPid.isEmpty();
                     },
                     test::scaledMs(20000)),
                 qPrintable(linesWith(logOf(second).toUtf8(), "onfig")));
        QVERIFY(newPid != oldPid);
        const auto quitRelaunched = qScopeGuard([&] {
            second.run({QStringLiteral("--quit")});
            if (!QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + newPid); }, test::scaledMs(15000)))
                ::kill(newPid.toInt(), SIGKILL);
        });
        // The settings are read (and logged) just after the staged file is moved in.
        QVERIFY2(QTest::qWaitFor([&] { return logOf(second).contains(QStringLiteral("hkRegion = Ctrl+Shift+F9")); }, test::scaledMs(20000)),
                 qPrintable(linesWith(logOf(second).toUtf8(), "onfig")));
        // The key is probed once the program says it registered it: a probe takes the
        // key for a moment, and one that met the program's own grab would refuse it.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QStringList lines = logOf(second).split(u'\n');
                         return std::any_of(lines.begin(), lines.end(), [](const QString &line) {
                             return line.contains(QStringLiteral("Hotkey registered"))
                                 && line.contains(QStringLiteral("· seq = Ctrl+Shift+F9"));
                         });
                     },
                     test::scaledMs(20000)),
                 qPrintable(logOf(second).right(1500)));
        QVERIFY(!test::keyIsFree(0xffc6 /* F9 */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
        QVERIFY(test::keyIsFree(0xffc3 /* F6 */, 0));
        QString workflowKeys;
        test::readHistory(second.dataDir() + QStringLiteral("/history.db"),
                          QStringLiteral("SELECT hotkey FROM workflows WHERE name = 'Type echo'"),
                          [&](const QSqlQuery &q) { workflowKeys = q.value(0).toString(); });
        QCOMPARE(workflowKeys, QString());
        QVERIFY(test::keyIsFree(0x77 /* w */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        QCOMPARE(QSettings(config, QSettings::IniFormat).value(QStringLiteral("hotkey/captureRegion")).toString(),
                 QStringLiteral("Ctrl+Shift+F9"));
        QCOMPARE(QDir(second.dataDir()).entryList({QStringLiteral("config.ini.bak-*")}).size(), 1);
        QVERIFY(!QFileInfo::exists(config + QStringLiteral(".import-pending")));
    }

    // A model service made from outside: the AI group, "新建模型服务", the provider
    // picker filtered by typing, the loopback service's address and a key typed,
    // "获取" lists its models, "测试连接" gets an answer, "创建"; the row's own test
    // then reads "✓ 可以使用 · N ms". config.ini holds the service and never the key.
    // The chat, open since before, lists it and, once it is made current, shows it.
    void aiServiceMadeOnTheSettingsPage()
    {
        LoopbackAiServer service;
        const QByteArray reply = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"ok\"}}]}\n\n"
                                 "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
                                 "data: [DONE]\n\n";
        service.answers = {LoopbackAiServer::status(200, R"({"data":[{"id":"e2e-chat","object":"model"},{"id":"e2e-embedding","object":"model"}]})"),
                           LoopbackAiServer::sse(reply)};
        const QString endpoint = service.url(QStringLiteral("/v1"));
        const QString key = QStringLiteral("sk-e2e-4f1c9a77d2");

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        // The chat is open on the hub's AI page before the service exists: its picker
        // lists the default service of a fresh installation alone.
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("ai")}), 0);
        QVERIFY2(vorpix.waitFor("AI chat window created", test::scaledMs(10000)), vorpix.out.right(2000).constData());
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        const QStringList servicesBefore = pickerItems(hub, QStringLiteral("ai-provider-combo"));
        QCOMPARE(servicesBefore.size(), 1);

        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("4")}), 0);
        QVERIFY(press(hub, QStringLiteral("新建模型服务")));
        const quint64 dialog = dialogWindow(QStringLiteral("新建模型服务"));
        QVERIFY(dialog);

        // The popup, its search field focused. The keyboard is probed only once the popup
        // shows: a probe that met the popup's own grab would leave it without the keyboard.
        const QStringList before = test::visibleWindows(vorpix.process.processId());
        QVERIFY(press(dialog, QStringLiteral("服务商：未选择")));
        QVERIFY(test::waitForMenu(vorpix.process.processId(), before, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("compatible_custom")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(!element(dialog, QStringLiteral("服务商：其它 OpenAI 兼容（自定义接口地址）")).isNull());

        QVERIFY(type(dialog, QStringLiteral("名称"), QStringLiteral("Loopback E2E")));
        QVERIFY(type(dialog, QStringLiteral("接口地址"), endpoint));
        // The key field hides its text and the model field is a combo box: neither takes
        // a value over the bus, so they are clicked and typed into, as a user does.
        QVERIFY(clickAndType(element(dialog, QStringLiteral("API 密钥"), QStringLiteral("Edit")), key));
        QVERIFY(press(dialog, QStringLiteral("获取")));
        const QString fetched = shownText(dialog, QRegularExpression(QStringLiteral("^✓ 发现")));
        QVERIFY2(fetched.startsWith(QStringLiteral("✓ 发现 1 个可对话模型（已滤掉 1 个")), qPrintable(fetched));
        QCOMPARE(service.requests.size(), 1);
        QCOMPARE(service.requests.first().path, QByteArray("/v1/models"));
        QCOMPARE(service.requests.first().headers.value("authorization"), "Bearer " + key.toLatin1());
        // Nothing was chosen: the one chat model found fills the model field (a combo box
        // is read on this desktop by the text it holds).
        QVERIFY(!element(dialog, QStringLiteral("e2e-chat"), QStringLiteral("ComboBox")).isNull());

        QVERIFY(press(dialog, QStringLiteral("测试连接")));
        // The dialog's banner draws the mark itself: its title starts with the words.
        const QString tested = shownText(dialog, QRegularExpression(QStringLiteral("^可以使用 · ")));
        QVERIFY2(tested.endsWith(QStringLiteral("e2e-chat")), qPrintable(tested));
        QCOMPARE(service.requests.size(), 2);
        QCOMPARE(service.requests.last().path, QByteArray("/v1/chat/completions"));
        QVERIFY(press(dialog, QStringLiteral("创建")));
        QVERIFY(QTest::qWaitFor([dialog] { return !windowsMatching(QStringLiteral(".")).contains(dialog); }, test::scaledMs(10000)));

        // The new row (a fresh installation already lists its default service above it):
        // of the two rows' test buttons, the one nearer its name, once both are laid out.
        test::A11yNode rowTest;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const test::A11yNode name = element(hub, QStringLiteral("Loopback E2E"));
                QList<test::A11yNode> buttons = controls(hub, QStringLiteral("测试连接（真发一句对话）"));
                buttons.removeIf([](const test::A11yNode &e) { return !e.rect.isValid(); });
                if (!name.rect.isValid() || buttons.size() != 2)
                    return false;
                const auto distance = [&](const test::A11yNode &e) { return qAbs(e.rect.center().y() - name.rect.center().y()); };
                rowTest = distance(buttons.first()) < distance(buttons.last()) ? buttons.first() : buttons.last();
                return true;
            },
            test::scaledMs(15000)));
        QVERIFY(test::a11y().press(rowTest));
        const QString row = shownText(hub, QRegularExpression(QStringLiteral("^✓ 可以使用 · \\d+ ms$")));
        QVERIFY2(!row.isEmpty(), qPrintable(shownText(hub, QRegularExpression(QStringLiteral("^[✓✗]")), test::scaledMs(1000))));
        QCOMPARE(service.requests.size(), 3);
        QCOMPARE(service.requests.last().headers.value("authorization"), "Bearer " + key.toLatin1());

        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        QVERIFY(QTest::qWaitFor([&] { return test::readFile(config).contains(endpoint.toUtf8()); }, test::scaledMs(10000)));
        const QByteArray stored = test::readFile(config);
        QVERIFY(stored.contains("e2e-chat"));
        QVERIFY(stored.contains("Loopback E2E"));
        QVERIFY(!stored.contains(key.toUtf8()));

        // Beside the default service, which has no key, the new one that can be used is
        // made current at once (no press on "设为当前" needed): it is what the chat (open
        // since the start) talks to. "--ai-chat" brings its page back, its picker shows
        // the new service and lists it beside the default one.
        const auto activeName = [&config] {
            QSettings stored(config, QSettings::IniFormat);
            const QString active = stored.value(QStringLiteral("ai/activeId")).toString();
            const int count = stored.beginReadArray(QStringLiteral("aiProfiles/list"));
            QString name;
            for (int i = 0; i < count; ++i) {
                stored.setArrayIndex(i);
                if (!active.isEmpty() && stored.value(QStringLiteral("id")).toString() == active)
                    name = stored.value(QStringLiteral("name")).toString();
            }
            stored.endArray();
            return name;
        };
        QString active;
        QVERIFY2(QTest::qWaitFor([&] { return (active = activeName()) == QStringLiteral("Loopback E2E"); }, test::scaledMs(10000)),
                 qPrintable(active));
        QCOMPARE(vorpix.run({QStringLiteral("--ai-chat")}), 0);
        const QString current = pickerShows(hub, QStringLiteral("ai-provider-combo"), QRegularExpression(QStringLiteral("^Loopback E2E · ")));
        QVERIFY(!current.isEmpty());
        const QStringList servicesAfter = pickerItems(hub, QStringLiteral("ai-provider-combo"));
        QCOMPARE(servicesAfter, QStringList({servicesBefore.first(), current}));
        QCOMPARE(pickerShows(hub, QStringLiteral("ai-model-combo"), QRegularExpression(QStringLiteral("^e2e-chat$"))), QStringLiteral("e2e-chat"));
    }

    // The history's ZIP export of a large history (ten files of 100 MB), killed half
    // way, leaves its archive's working file (hidden, in the folder the user chose); the
    // next start removes it, and only it: a file of the same shape that no run of this
    // data folder wrote stays.
    void killedZipExportLeavesNothingBehind()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(db); }, test::scaledMs(10000)));
        const QString big = vorpix.home.filePath(QStringLiteral("big"));
        QVERIFY(QDir().mkpath(big));
        QString rows;
        for (int i = 0; i < 10; ++i) {
            const QString file = big + QStringLiteral("/Vorpix_big_%1.png").arg(i);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(100 * 1024 * 1024)); // sparse: no room taken
            rows += QStringLiteral("INSERT INTO shots(filename, path, width, height, size_bytes, format, sha256, created_at) "
                                   "VALUES ('Vorpix_big_%1.png', '%2', 10, 10, %3, 'png', 'x', '2026-01-01T10:00:%1.000');")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(file)
                        .arg(100 * 1024 * 1024);
        }
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {db, rows});
        QVERIFY(sqlite.waitForFinished(test::scaledMs(30000)) && sqlite.exitCode() == 0);
        QCOMPARE(test::historyRows(db), 10);

        QTemporaryDir out;
        const QString zip = out.filePath(QStringLiteral("history.zip"));
        const QString theirs = out.filePath(QStringLiteral(".history.zip.tmp-Ab12Cd"));
        QVERIFY(test::writeFile(theirs, "another program's"));
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QVERIFY(reveal(hub, QStringLiteral("导出所有截图为 ZIP")));
        QVERIFY(press(hub, QStringLiteral("privacy-export-zip")));
        QVERIFY(typePathInChooser(QStringLiteral("导出所有截图为 ZIP"), zip));
        const auto working = [&] {
            QStringList names = QDir(out.path()).entryList({QStringLiteral(".history.zip.tmp-*")}, QDir::Files | QDir::Hidden);
            names.removeAll(QFileInfo(theirs).fileName());
            return names;
        };
        QVERIFY2(QTest::qWaitFor([&] { return working().size() == 1 && QFileInfo(out.filePath(working().first())).size() > 50 * 1024 * 1024; },
                                 test::scaledMs(60000)),
                 qPrintable(working().join(u' ')));
        QVERIFY(::kill(pid_t(vorpix.process.processId()), SIGKILL) == 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(working().size(), 1);
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · removed what ended runs left", test::scaledMs(30000)), vorpix.out.constData());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(theirs).fileName()});
        QCOMPARE(test::readFile(theirs), QByteArray("another program's"));
    }

    // Three captures and a recording whose MP4 the user then moved away, then the
    // Privacy page's ZIP export: unzip checks the archive, which holds the three
    // captures and never the recording's first-frame picture in the video's place;
    // the message names the video that is gone, and the manifest lists it without a
    // file.
    void historyZipOfThreeShots()
    {
        VORPIX_REQUIRE_FFPROBE();
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=none\nscope=screen\nopenTrim=false\nafterAction=none\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
            QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
            QVERIFY(test::dragWithXdotool(QPoint(200 + 40 * i, 200), QPoint(500, 420 + 10 * i)));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            QVERIFY2(QTest::qWaitFor([&] { return QDir(vorpix.screenshots()).entryList(QDir::Files).size() == i + 1; }, test::scaledMs(15000)),
                     qPrintable(QDir(vorpix.screenshots()).entryList(QDir::Files).join(u' ') + u'\n' + linesWith(vorpix.out, "aved")));
        }
        // The recording hotkey starts and, once the bar shows, stops an MP4 of the screen.
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db) == 3; }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QTRY_VERIFY_WITH_TIMEOUT(!test::findColour(QColor(0xB7, 0x1C, 0x1C), 200).isNull(), test::scaledMs(10000));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db) == 4; }, test::scaledMs(60000)));
        QString video;
        test::readHistory(db, QStringLiteral("SELECT path FROM shots WHERE category = 'recording'"),
                          [&](const QSqlQuery &q) { video = q.value(0).toString(); });
        QVERIFY2(video.endsWith(QStringLiteral(".mp4")) && test::probedFrames(test::probedStream(test::ffprobe(video), QStringLiteral("video"))) >= 1,
                 qPrintable(video));
        QTemporaryDir elsewhere;
        QVERIFY(QFile::rename(video, elsewhere.filePath(QFileInfo(video).fileName())));

        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("5")}), 0);
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QTemporaryDir out;
        const QString zip = out.filePath(QStringLiteral("history.zip"));
        QVERIFY(reveal(hub, QStringLiteral("导出所有截图为 ZIP")));
        QVERIFY(press(hub, QStringLiteral("privacy-export-zip")));
        QVERIFY(typePathInChooser(QStringLiteral("导出所有截图为 ZIP"), zip));
        const quint64 done = dialogWindow(QStringLiteral("Vorpix · 导出完成"));
        QVERIFY(done);
        const QString said = shownText(done, QRegularExpression(QStringLiteral("^已导出 ")));
        QVERIFY2(said.startsWith(QStringLiteral("已导出 3 张到")) && said.contains(QStringLiteral("另有 1 条记录的文件没有打进包里"))
                     && said.contains(u'~' + video.mid(vorpix.home.path().size())),
                 qPrintable(said));
        QVERIFY(answerMessage(QStringLiteral("Vorpix · 导出完成")));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), zip});
        QVERIFY(unzip.waitForFinished(test::scaledMs(30000)));
        const QByteArray listed = unzip.readAllStandardOutput();
        QCOMPARE(unzip.exitCode(), 0);
        QCOMPARE(listed.count("shots/Vorpix_Region_"), 3);
        QCOMPARE(listed.count("shots/"), 3);
        QVERIFY(listed.contains("manifest.json"));
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("manifest.json")});
        QVERIFY(unzip.waitForFinished(test::scaledMs(30000)));
        bool listedWithoutFile = false;
        for (const QJsonValue &item : QJsonDocument::fromJson(unzip.readAllStandardOutput()).object().value(QStringLiteral("items")).toArray()) {
            if (item.toObject().value(QStringLiteral("category")).toString() == QLatin1String("recording"))
                listedWithoutFile = item.toObject().value(QStringLiteral("file")).isNull();
        }
        QVERIFY(listedWithoutFile);
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
        QVERIFY(unzip.waitForFinished(test::scaledMs(30000)));
        QVERIFY2(unzip.readAllStandardOutput().contains("No errors detected"), listed.constData());
    }
};

QTEST_MAIN(TestSettingsE2E)
#include "tst_settings_e2e.moc"
