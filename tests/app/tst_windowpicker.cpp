// The window-capture picker's entries: filter, limits, labels and tooltips.
#include "app/windowpicker.h"

#include <QMenu>
#include <QTest>
#include <QWidgetAction>

using namespace vorpix;
using winquery::WindowInfo;

namespace {

// Builds one snapshot entry. Members of WindowInfo not set here keep their defaults, and a call
// without a program name leaves exeName empty, so such a window can be found by its title alone.
WindowInfo window(quint64 id, const QString &title, const QString &exe = {}, bool minimized = false)
{
    WindowInfo w;
    w.hwnd = id;
    w.title = title;
    w.exeName = exe;
    w.minimized = minimized;
    return w;
}

// A menu as the picker needs it: the filter and the separator are added once, and rebuild() hands
// both to rebuildEntries, which fills in the rest. Both actions belong to the menu and go with it.
// The ids of triggered entries collect in chosen.
struct Picker {
    QMenu menu;
    QAction *filter = nullptr;
    QAction *separator = nullptr;
    QList<quint64> chosen;
    Picker()
    {
        filter = new QWidgetAction(&menu);
        menu.addAction(filter);
        separator = menu.addSeparator();
    }
    void rebuild(const QList<WindowInfo> &snapshot, const QString &needle)
    {
        // The callback holds this object's address, so the Picker has to outlive the entries; it
        // does, as the menu is its own member.
        windowpicker::rebuildEntries(&menu, filter, separator, snapshot, needle,
                                     [this](quint64 id) { chosen.append(id); });
    }
    // The entries below the fixed two, as "text" for a window, "text|note" for a line
    // that is read (not chosen), "text|off" for a disabled one ("-" for a separator).
    QStringList entries() const
    {
        QStringList out;
        const QList<QAction *> actions = menu.actions();
        // Skips the filter and the separator. Whatever an earlier rebuild left behind would show
        // up here as well, so comparing the whole list also proves that old entries are gone.
        for (QAction *a : actions.mid(2)) {
            // The widget check comes first, so a line made of a widget reads as a note whether it
            // is enabled or not.
            const QString kind = qobject_cast<QWidgetAction *>(a) ? QStringLiteral("|note")
                                 : a->isEnabled()                  ? QString()
                                                                   : QStringLiteral("|off");
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text() + kind);
        }
        return out;
    }
};

} // namespace

class TestWindowPicker : public QObject
{
    Q_OBJECT

private slots:
    void filterMatchesTitleOrProgram_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("expected");
        // Four windows go in and three come out: the one titled with spaces is dropped even
        // without a needle. The minimized one carries its suffix.
        QTest::newRow("empty") << QString() << QStringList{"Notes", "Report.docx", "Mail  （已最小化）"};
        // The needle is found in "notepad.exe", not in the title "Notes", and case does not count.
        QTest::newRow("program name in capitals") << QStringLiteral("NOTEPAD") << QStringList{"Notes"};
        QTest::newRow("title, any case") << QStringLiteral("report") << QStringList{"Report.docx"};
        QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{"没有标题或进程名包含「zzz」的窗口|note"};
    }

    void filterMatchesTitleOrProgram()
    {
        QFETCH(QString, needle);
        QFETCH(QStringList, expected);
        Picker p;
        p.rebuild({window(1, QStringLiteral("Notes"), QStringLiteral("notepad.exe")),
                   window(2, QStringLiteral("   ")),
                   window(3, QStringLiteral("Report.docx"), QStringLiteral("writer")),
                   window(4, QStringLiteral("Mail"), QStringLiteral("mail"), true)},
                  needle);
        QCOMPARE(p.entries(), expected);
    }

    // Thirty windows: 24 entries, a separator and the line for the six not shown;
    // a rebuild replaces every entry.
    void thirtyWindowsShowTwentyFour()
    {
        QList<WindowInfo> snapshot;
        for (int i = 0; i < 30; ++i)
            snapshot.append(window(100 + i, QStringLiteral("Window %1").arg(i)));
        Picker p;
        p.rebuild(snapshot, QString());
        QStringList entries = p.entries();
        // 24 windows + 1 separator + 1 line = 26; the line at index 25 counts 30 - 24 = 6.
        QCOMPARE(entries.size(), 26);
        QCOMPARE(entries.first(), QStringLiteral("Window 0"));
        QCOMPARE(entries.at(23), QStringLiteral("Window 23"));
        QCOMPARE(entries.at(24), QStringLiteral("-"));
        QCOMPARE(entries.at(25), QStringLiteral("还有 6 个窗口未显示 —— 在上面输入关键词筛选|note"));

        // The same menu is filled again. "Window 2" matches itself and 20 to 29, eleven in all and
        // below the limit, so neither the separator nor the remainder line appears. "Window 12"
        // does not contain the needle.
        p.rebuild(snapshot, QStringLiteral("Window 2"));
        QCOMPARE(p.entries(), (QStringList{"Window 2", "Window 20", "Window 21", "Window 22", "Window 23",
                                           "Window 24", "Window 25", "Window 26", "Window 27", "Window 28",
                                           "Window 29"}));
    }

    void onlyBlankTitles()
    {
        Picker p;
        p.rebuild({window(1, QStringLiteral(" ")), window(2, QString())}, QString());
        // With nothing typed, the line says there is no window to capture; the text that quotes
        // the needle belongs to a filter without a match.
        QCOMPARE(p.entries(), QStringList{"没有可截的窗口|note"});
    }

    void longTitleIsCutAndTheTooltipIsWhole()
    {
        const QString title = QString(100, u'x');
        Picker p;
        p.rebuild({window(7, title, QStringLiteral("viewer"))}, QString());
        QAction *entry = p.menu.actions().at(2);
        // 100 characters are cut to exactly 60, with no ellipsis added, while the tooltip keeps
        // all 100 and adds the program.
        QCOMPARE(entry->text(), QString(60, u'x'));
        QCOMPARE(entry->toolTip(), title + QStringLiteral(" — viewer"));
        // Triggers the action without opening the menu. The id 7 differs from the entry's index,
        // so a mix-up of the two would show.
        entry->trigger();
        QCOMPARE(p.chosen, QList<quint64>{7});
    }
};

// QMenu is a widget, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(TestWindowPicker)
#include "tst_windowpicker.moc"
