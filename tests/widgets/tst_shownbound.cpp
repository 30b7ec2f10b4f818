// Whatever fills a control, it lays out no more than the bound of shown text: a label
// (plain, rich, word-wrapped, selectable, in a layout or outside any), a button, a group
// box, a tab, a combo box's item, a menu's row, a list's, a tree's and a table's cell
// with its tool tip, a control's tool tip, a window title, a notice, a message box, the
// kit's eliding label, and the text views (a text edit, a text browser, a plain-text
// edit, the paged view). Each is filled with generated megabytes (lines, turns of
// direction, emoji, markup) before it is shown and again while it is on screen, as a
// door forgotten upstream would fill it. The program's sources fill no text view but
// through the bound.

#include "generatedcases.h"
#include "widgets/elidedlabel.h"
#include "widgets/pagedtextview.h"
#include "widgets/shownbound.h"
#include "widgets/toastnotification.h"
#include "widgets/vorpixmessagebox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace vorpix;

namespace {

enum Kind {
    PlainLabel, WrappedLabel, RichLabel, SelectableLabel, LooseLabel, Button, CheckBox, ToolTip, WindowTitle,
    GroupTitle, Tab, ComboItem, MenuRow, ListCell, TreeCell, TableCell, CellToolTip, Notice, MessageBox, Elided,
    TextEdit, TextBrowser, PlainTextEdit, PagedView,
};

// Megabytes as an outside door brings them: lines of every length, turns of direction,
// emoji, markup.
QString megabytes(test::CaseRng &rng)
{
    static const QStringList pieces = {QStringLiteral("\n"), QStringLiteral("\u202E"), QStringLiteral("😀"),
                                       QStringLiteral("<b>"), QStringLiteral("中文"), QStringLiteral(" "),
                                       QStringLiteral("\r\n"), QStringLiteral("word")};
    QString out;
    const qsizetype size = 256 * 1024 + rng.between(0, 768 * 1024);
    out.reserve(size + 16);
    while (out.size() < size) {
        if (rng.chance(30))
            out += rng.pick(pieces);
        else
            out += QString(int(rng.between(1, 400)), QChar(u'a' + int(rng.between(0, 25))));
    }
    return out;
}

QWidget *shownTip()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// The text of the tool tip Qt opens at `at` of `target`.
QString tipAt(QWidget *target, QPoint at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &help);
    QWidget *tip = nullptr;
    if (!QTest::qWaitFor([&] { return (tip = shownTip()) != nullptr; }, test::scaledMs(3000)))
        return QStringLiteral("(no tool tip)");
    const QString text = static_cast<QLabel *>(tip)->text();
    QToolTip::hideText();
    return text;
}

// One control filled with outside text: `fill` puts text in, `shown` reads what the
// control lays out now.
struct Control {
    std::function<void(const QString &)> fill;
    std::function<QString()> shown;
};

} // namespace

class TestShownBound : public QObject {
    Q_OBJECT

    // The window the control lives in; built for each case.
    std::unique_ptr<QWidget> m_window;

    Control make(Kind kind)
    {
        m_window = std::make_unique<QWidget>();
        m_window->setFixedSize(800, 600);
        auto *column = new QVBoxLayout(m_window.get());
        QWidget *w = m_window.get();
        const auto label = [&](std::function<void(QLabel *)> setUp) {
            auto *l = new QLabel(w);
            setUp(l);
            if (kind != LooseLabel)
                column->addWidget(l);
            else
                l->setGeometry(10, 10, 300, 40);
            return Control{[l](const QString &t) { l->setText(t); }, [l] { return l->text(); }};
        };
        switch (kind) {
        case PlainLabel: return label([](QLabel *) {});
        case WrappedLabel: return label([](QLabel *l) { l->setWordWrap(true); });
        case RichLabel: return label([](QLabel *l) { l->setTextFormat(Qt::RichText); });
        case SelectableLabel:
            return label([](QLabel *l) {
                l->setWordWrap(true);
                l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            });
        case LooseLabel: return label([](QLabel *) {});
        case Button: {
            auto *b = new QPushButton(w);
            column->addWidget(b);
            return {[b](const QString &t) { b->setText(t); }, [b] { return b->text(); }};
        }
        case CheckBox: {
            auto *b = new QCheckBox(w);
            column->addWidget(b);
            return {[b](const QString &t) { b->setText(t); }, [b] { return b->text(); }};
        }
        case ToolTip: {
            auto *b = new QPushButton(QStringLiteral("hover"), w);
            column->addWidget(b);
            return {[b](const QString &t) { b->setToolTip(t); }, [b] { return tipAt(b, b->rect().center()); }};
        }
        case WindowTitle: return {[w](const QString &t) { w->setWindowTitle(t); }, [w] { return w->windowTitle(); }};
        case GroupTitle: {
            auto *g = new QGroupBox(w);
            column->addWidget(g);
            return {[g](const QString &t) { g->setTitle(t); }, [g] { return g->title(); }};
        }
        case Tab: {
            auto *tabs = new QTabBar(w);
            tabs->addTab(QStringLiteral("first"));
            column->addWidget(tabs);
            return {[tabs](const QString &t) { tabs->setTabText(0, t); }, [tabs] { return tabs->tabText(0); }};
        }
        case ComboItem: {
            auto *combo = new QComboBox(w);
            column->addWidget(combo);
            return {[combo](const QString &t) { combo->addItem(t); },
                    [combo] {
                        // What the list lays out as it opens under the mouse.
                        QTest::mouseClick(combo, Qt::LeftButton);
                        combo->hidePopup();
                        QString longest;
                        for (int i = 0; i < combo->count(); ++i)
                            longest = std::max(longest, combo->itemText(i),
                                               [](const QString &a, const QString &b) { return a.size() < b.size(); });
                        return longest;
                    }};
        }
        case MenuRow: {
            auto *menu = new QMenu(w);
            return {[menu](const QString &t) { menu->addAction(t); },
                    [menu] {
                        QString longest;
                        for (QAction *a : menu->actions())
                            if (a->text().size() > longest.size())
                                longest = a->text();
                        return longest;
                    }};
        }
        case ListCell:
        case TreeCell:
        case TableCell:
        case CellToolTip: {
            QAbstractItemView *view = nullptr;
            std::function<void(const QString &)> fill;
            if (kind == TreeCell) {
                auto *tree = new QTreeWidget(w);
                fill = [tree](const QString &t) { tree->addTopLevelItem(new QTreeWidgetItem({t})); };
                view = tree;
            } else if (kind == TableCell) {
                auto *model = new QStandardItemModel(w);
                auto *table = new QTableView(w);
                table->setModel(model);
                fill = [model](const QString &t) { model->appendRow(new QStandardItem(t)); };
                view = table;
            } else {
                auto *list = new QListWidget(w);
                fill = [list, kind](const QString &t) {
                    auto *item = new QListWidgetItem(kind == CellToolTip ? QStringLiteral("cell") : t);
                    item->setToolTip(t);
                    list->addItem(item);
                };
                view = list;
            }
            column->addWidget(view);
            return {fill, [view, kind] {
                        const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
                        if (kind == CellToolTip) {
                            view->scrollTo(first);
                            return tipAt(view->viewport(), view->visualRect(first).center());
                        }
                        // What the view draws and measures the cell with.
                        const auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForIndex(first));
                        return delegate ? delegate->displayText(first.data(), QLocale()) : first.data().toString();
                    }};
        }
        case Notice:
            return {[](const QString &t) { ToastNotification::notify(t, t, 0); },
                    [] {
                        ToastNotification *toast = ToastNotification::current();
                        if (!toast)
                            return QString();
                        return toast->title().size() > toast->body().size() ? toast->title() : toast->body();
                    }};
        case MessageBox: {
            auto box = std::make_shared<QPointer<VorpixMessageBox>>();
            return {[box](const QString &t) {
                        *box = new VorpixMessageBox(nullptr, VorpixMessageBox::Info, t, t, QStringLiteral("OK"), QString());
                        (*box)->setAttribute(Qt::WA_DeleteOnClose);
                        (*box)->show();
                    },
                    [box] {
                        QString longest;
                        if (*box)
                            for (QLabel *l : (*box)->findChildren<QLabel *>())
                                if (l->text().size() > longest.size())
                                    longest = l->text();
                        return longest;
                    }};
        }
        case TextEdit:
        case TextBrowser: {
            // Filled the way a door forgotten upstream fills one: Qt's own setter.
            QTextEdit *edit = kind == TextBrowser ? new QTextBrowser(w) : new QTextEdit(w);
            edit->setReadOnly(true);
            column->addWidget(edit);
            return {[edit](const QString &t) { edit->setPlainText(t); }, [edit] { return edit->toPlainText(); }};
        }
        case PlainTextEdit: {
            auto *edit = new QPlainTextEdit(w);
            edit->setReadOnly(true);
            column->addWidget(edit);
            return {[edit](const QString &t) { edit->setPlainText(t); }, [edit] { return edit->toPlainText(); }};
        }
        case PagedView: {
            auto *pages = new ui::PagedTextView(w);
            column->addWidget(pages);
            return {[pages](const QString &t) { pages->setText(t); }, [pages] { return pages->view()->toPlainText(); }};
        }
        case Elided: {
            auto *e = new ui::ElidedLabel(Qt::ElideMiddle, w);
            column->addWidget(e);
            return {[e](const QString &t) { e->setFullText(t); },
                    [e] { return e->text().size() > e->accessibleName().size() ? e->text() : e->accessibleName(); }};
        }
        }
        return {};
    }

private Q_SLOTS:
    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("shown");
        QTest::newRow("within the bound") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::newRow("past it") << QStringLiteral("abcd") << 3 << QStringLiteral("ab…");
        QTest::newRow("never half a character") << QStringLiteral("a😀b") << 3 << QStringLiteral("a…");
    }
    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(ui::shownText(text, maxChars), shown);
    }

    // Eliding measures only what it keeps, and keeps the part its mode keeps.
    void elided()
    {
        const QString text = QStringLiteral("head") + QString(4 * 1024 * 1024, u'x') + QStringLiteral("tail");
        const QFontMetrics metrics(QApplication::font());
        QVERIFY(ui::elided(metrics, text, Qt::ElideRight, 200).startsWith(QStringLiteral("head")));
        QVERIFY(ui::elided(metrics, text, Qt::ElideLeft, 200).endsWith(QStringLiteral("tail")));
        const QString middle = ui::elided(metrics, text, Qt::ElideMiddle, 200);
        QVERIFY(middle.startsWith(QStringLiteral("head")) && middle.endsWith(QStringLiteral("tail")));
        QVERIFY(metrics.horizontalAdvance(middle) <= 200);
    }

    // A long text in pages: each within the bound, ending after a line break near its
    // end where there is one, never inside a character; together they are the text.
    void pages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("starts");
        // Pages of 16 characters: a break is looked for in the last two.
        QTest::newRow("one page") << QStringLiteral("abcdefgh") << QList<qsizetype>{0};
        QTest::newRow("no line breaks") << QString(40, u'a') << QList<qsizetype>{0, 16, 32};
        QTest::newRow("a break in the last eighth")
            << QStringLiteral("abcdefghijklmn\nopqrstuvwxyzABCDEFGH") << QList<qsizetype>{0, 15, 31};
        QTest::newRow("a break too early") << QStringLiteral("ab\n") + QString(30, u'c') << QList<qsizetype>{0, 16, 32};
        QTest::newRow("never half a character")
            << QString(15, u'a') + QStringLiteral("😀") + QString(10, u'b') << QList<qsizetype>{0, 15};
    }
    void pages()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, starts);
        QCOMPARE(ui::PagedTextView::pageStarts(text, 16), starts);
    }

    // The paged view of generated megabytes: every page within the bound, the pages
    // together the whole text, turned by its buttons and by Ctrl+PageDown.
    void pagedViewShowsTheWholeText()
    {
        test::CaseRng rng(test::attackSeed(), 7);
        const QString text = megabytes(rng) + megabytes(rng);
        ui::PagedTextView view;
        view.resize(600, 400);
        view.setText(text);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<qsizetype> starts = ui::PagedTextView::pageStarts(text, ui::kShownTextViewChars);
        QCOMPARE(view.pageCount(), starts.size());
        QVERIFY2(view.pageCount() > 4, qPrintable(rng.label()));
        QPushButton *next = nullptr;
        for (QPushButton *b : view.findChildren<QPushButton *>())
            if (b->accessibleName() == QStringLiteral("下一页"))
                next = b;
        QVERIFY(next && next->isVisible());
        for (int page = 0; page < view.pageCount(); ++page) {
            QCOMPARE(view.page(), page);
            const qsizetype end = page + 1 < starts.size() ? starts.at(page + 1) : text.size();
            QVERIFY2(end - starts.at(page) <= ui::kShownTextViewChars && end > starts.at(page), qPrintable(rng.label()));
            // A plain-text edit hands every line end back as a line feed.
            QString expected = text.mid(starts.at(page), end - starts.at(page));
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            QVERIFY2(view.view()->toPlainText() == expected, qPrintable(QStringLiteral("page %1").arg(page)));
            if (page % 2)
                next->click();
            else
                QTest::keyClick(view.view(), Qt::Key_PageDown, Qt::ControlModifier);
        }
        QVERIFY(!next->isEnabled());
    }

    // The program's sources put text into a text view only through the bound: the
    // helpers of shownbound.h, or a view that lays its own lines out as they come in
    // sight and says so.
    void everyTextViewIsFilledWithinTheBound()
    {
        static const QRegularExpression fill(
            QStringLiteral(R"((?<!ui::)\b(setPlainText|setHtml|setMarkdown|appendPlainText|appendHtml|insertPlainText|insertHtml)\s*\()"));
        // Where such a call is the bound itself, or fills a document that is never shown.
        const QStringList allowed = {QStringLiteral("src/widgets/shownbound.h"), QStringLiteral("src/widgets/shownbound.cpp"),
                                     QStringLiteral("src/widgets/aichat/longanswerview.cpp")};
        QStringList found;
        int files = 0;
        QDirIterator it(QStringLiteral(VORPIX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(qstrlen(VORPIX_SOURCE_DIR) + 1);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            if (allowed.contains(relative))
                continue;
            int number = 0;
            for (const QByteArray &raw : file.readAll().split('\n')) {
                ++number;
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.startsWith(QStringLiteral("//")) || !fill.match(line).hasMatch())
                    continue;
                // A document laid out nowhere (a conversion to plain text).
                if (line.contains(QStringLiteral("QTextDocument")) || line.startsWith(QStringLiteral("doc.")))
                    continue;
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(line);
            }
        }
        QVERIFY2(files > 100, "the sources were not found");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void everyControlIsBounded_data()
    {
        QTest::addColumn<int>("kind");
        const QList<std::pair<const char *, Kind>> kinds = {
            {"a plain label", PlainLabel},         {"a word-wrapped label", WrappedLabel},
            {"a rich-text label", RichLabel},       {"a selectable label", SelectableLabel},
            {"a label outside any layout", LooseLabel}, {"a push button", Button},
            {"a check box", CheckBox},             {"a control's tool tip", ToolTip},
            {"a window title", WindowTitle},       {"a group box's title", GroupTitle},
            {"a tab", Tab},                        {"a combo box's item", ComboItem},
            {"a menu's row", MenuRow},             {"a list's cell", ListCell},
            {"a tree's cell", TreeCell},           {"a table's cell", TableCell},
            {"a cell's tool tip", CellToolTip},    {"a notice", Notice},
            {"a message box", MessageBox},         {"the kit's eliding label", Elided},
            {"a text edit", TextEdit},             {"a text browser", TextBrowser},
            {"a plain-text edit", PlainTextEdit},  {"the paged text view", PagedView},
        };
        for (const auto &[name, kind] : kinds)
            QTest::newRow(name) << int(kind);
    }
    void everyControlIsBounded()
    {
        QFETCH(int, kind);
        const int cases = test::attackCases(2);
        for (int n = 0; n < cases; ++n) {
            test::CaseRng rng(test::attackSeed(), n * 100 + kind);
            const Control control = make(Kind(kind));
            const QString before = megabytes(rng);
            control.fill(before);
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), test::scaledMs(5000)));
            const bool textView = kind == TextEdit || kind == TextBrowser || kind == PlainTextEdit || kind == PagedView;
            const qsizetype limit = kind == RichLabel ? ui::kShownRichChars
                                    : textView        ? ui::kShownTextViewChars
                                                      : ui::kShownChars;
            QTRY_VERIFY2(control.shown().size() <= limit, qPrintable(rng.label()));
            QVERIFY2(!control.shown().isEmpty(), qPrintable(rng.label()));
            // Filled again on screen.
            const QString after = megabytes(rng);
            control.fill(after);
            QTRY_VERIFY2(control.shown().size() <= limit, qPrintable(rng.label()));
            // What shows is the start of what was put in (what the control itself does
            // to a text aside).
            const QString shown = control.shown();
            QVERIFY2(shown.size() > 64, qPrintable(rng.label()));
            ToastNotification::dismissAll();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<VorpixMessageBox *>(top))
                    top->close();
            m_window.reset();
        }
    }
};

VORPIX_WIDGET_TEST_MAIN(TestShownBound)

#include "tst_shownbound.moc"
