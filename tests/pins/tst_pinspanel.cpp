// The pins page as a view: cards, tags, filter counts, the summary and the saved
// session's facts.
#include "config/configmanager.h"
#include "pins/pinspanel.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>

using namespace vorpix;

namespace {

// The tests feed PinInfo and SessionInfo values to a PinsPanel and read the result back from its
// child widgets, found by object name, and from its signals. pin() builds the input and texts()
// gathers label texts for comparison. Tests that count cards first deliver the pending deferred
// deletions, because replaced cards stay children of the page until then. Each test makes its own
// page; what they share is the ConfigManager singleton, whose language the tag test changes and
// puts back.
PinInfo pin(quint64 id, bool hidden = false, bool through = false, bool onTop = false)
{
    PinInfo p;
    p.id = id;
    p.title = QStringLiteral("pin-%1").arg(id);
    p.source = QStringLiteral("test");
    p.size = QSize(320, 200);
    p.screen = QStringLiteral("屏幕 1(1920 × 1080)");
    p.hidden = hidden;
    p.clickThrough = through;
    p.onTop = onTop;
    QPixmap thumb(120, 80);
    thumb.fill(Qt::darkGreen);
    p.thumbnail = thumb;
    return p;
}

// Several labels can share one object name, so the tests gather all their texts and ask whether
// one of them holds the value, without relying on the labels' order.
QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (QLabel *l : labels)
        out << l->text();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for its namesake, which then runs once per row.
class TestPinsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noPins()
    {
        PinsPanel page;
        page.show();
        // The spy has to exist before setPins(). last() needs at least one signal, so an empty
        // list must be announced even on a page that held no pins before.
        QSignalSpy summary(&page, &PinsPanel::summaryChanged);
        page.setPins({});
        QCOMPARE(summary.last().at(0).toString(), QStringLiteral("桌面上没有钉图"));
        // isVisible() is true only when the ancestors are shown too. Without the page.show()
        // above, this check would pass for nothing and the next one would fail.
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("PinGrid"))->isVisible());
        QVERIFY(page.findChild<ui::Empty *>()->isVisible());
        auto *filter = page.findChild<QComboBox *>(QStringLiteral("PinFilter"));
        // The filter's rows are told apart by index in these tests: 0 all, 1 showing, 2 hidden, 3
        // click-through.
        QCOMPARE(filter->itemText(0), QStringLiteral("全部（0）"));
        QCOMPARE(filter->itemText(2), QStringLiteral("已隐藏（0）"));
    }

    // Five pins, two hidden and three click-through.
    void summaryAndFilterCounts()
    {
        PinsPanel page;
        page.show();
        QSignalSpy summary(&page, &PinsPanel::summaryChanged);
        // Pins 1 and 2 are hidden, which leaves 5 - 2 = 3 showing. Pins 1, 3 and 4 are
        // click-through. Pin 1 counts in both groups, so the parts of the summary need not add up
        // to 5.
        page.setPins({pin(1, true, true), pin(2, true), pin(3, false, true), pin(4, false, true), pin(5)});
        QCOMPARE(summary.last().at(0).toString(),
                 QStringLiteral("5 张钉图 · 3 张显示中 · 2 张已隐藏 · 3 张点击穿透"));
        auto *filter = page.findChild<QComboBox *>(QStringLiteral("PinFilter"));
        QCOMPARE(filter->itemText(1), QStringLiteral("显示中（3）"));
        QCOMPARE(filter->itemText(3), QStringLiteral("点击穿透（3）"));
        // deleteLater() takes effect only when its event is delivered. Without this,
        // findChildren() could still count cards that have already been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 5);

        // Row 2 keeps the hidden pins, which are 1 and 2.
        filter->setCurrentIndex(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 2);
        // A filter matching nothing leaves the grid empty and the empty state hidden.
        page.setPins({pin(7)});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pin 7 is showing while the filter still stands on the hidden row, so the new list yields
        // no card although the page does hold a pin.
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 0);
        QVERIFY(!page.findChild<ui::Empty *>()->isVisible());
    }

    void hiddenCardAndTags()
    {
        PinsPanel page;
        PinInfo p = pin(9, true, true, true);
        // 0.125 is exact in binary, so 12.5 % is a true tie and the expected 13% shows that it
        // rounds up.
        p.zoom = 0.125;
        page.setPins({p});
        auto *card = page.findChild<QFrame *>(QStringLiteral("PinCard"));
        QVERIFY(card);
        // The comparison includes the order: findChildren() lists the card's labels in child
        // order, so hidden, click-through and on top must have been added in that sequence.
        QStringList tags;
        for (QLabel *l : card->findChildren<QLabel *>())
            if (l->objectName().startsWith(QLatin1String("PinStateTag")))
                tags << l->text();
        QCOMPARE(tags, (QStringList{QStringLiteral("已隐藏"), QStringLiteral("穿透"), QStringLiteral("置顶")}));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("PinZoom"))->text(), QStringLiteral("13%"));
        QSignalSpy action(&page, &PinsPanel::pinActionRequested);
        ui::Button *show = nullptr;
        for (auto *b : card->findChildren<ui::Button *>())
            if (b->text() == QStringLiteral("显示"))
                show = b;
        QVERIFY(show);
        // The accessible name adds the pin's title, since the bare word on the button is the same
        // on each hidden pin's card.
        QCOMPARE(show->accessibleName(), QStringLiteral("显示钉图 pin-9"));
        show->click();
        QCOMPARE(action.size(), 1);
        // The signal carries the pin's id first and the action second.
        QCOMPARE(action.at(0).at(0).toULongLong(), quint64(9));
        QCOMPARE(action.at(0).at(1).value<PinAction>(), PinAction::Show);
        // The faded thumbnail: the pin's green under a light veil.
        const QImage shot = card->findChild<QLabel *>(QStringLiteral("PinShot"))->pixmap().toImage();
        // pixmap() gives the label's own picture without the tags lying over it. pin() fills the
        // thumbnail with one plain dark green, so an unfaded picture would return exactly that
        // colour here.
        QVERIFY(shot.pixelColor(5, 5) != QColor(Qt::darkGreen));
    }

    // Every tag a card carries shows whole over the picture, none over another, in
    // Chinese and in English (whose words are longer than a line of the card holds).
    void tagsShowWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << QStringLiteral("zh_CN");
        QTest::newRow("English") << QStringLiteral("en_US");
    }
    void tagsShowWhole()
    {
        QFETCH(QString, language);
        ConfigManager &config = ConfigManager::instance();
        // Set before the page is made, so the page and its card are built in the language under
        // test.
        config.setLanguage(language);
        // The guard also runs when a check returns early. The tests after this one compare Chinese
        // texts, so a language left at English would fail them as well.
        const auto restore = qScopeGuard([&config] { config.setLanguage(QStringLiteral("zh_CN")); });
        PinsPanel page;
        PinInfo p = pin(9, true, true, true);
        // The QR mark is the fourth tag, beside the three states passed to pin() above.
        p.hasQr = true;
        page.resize(1000, 700);
        page.setPins({p});
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        auto *card = page.findChild<QFrame *>(QStringLiteral("PinCard"));
        QVERIFY(card);
        const QWidget *shot = card->findChild<QLabel *>(QStringLiteral("PinShot"));
        QList<QLabel *> tags;
        for (QLabel *l : card->findChildren<QLabel *>())
            if (l->objectName().startsWith(QLatin1String("PinStateTag")))
                tags << l;
        QCOMPARE(tags.size(), 4);
        // mapTo() needs the target to be an ancestor of the label, so this relies on the tags
        // being children of the picture. The result is in the picture's coordinates, comparable
        // with its rect() and with the other tags.
        const auto onShot = [shot](const QLabel *l) { return QRect(l->mapTo(shot, QPoint(0, 0)), l->size()); };
        // Retried, because the layout may still settle after the window is exposed. The loop below
        // repeats the width check so that a failure names the tag.
        QTRY_VERIFY(std::all_of(tags.cbegin(), tags.cend(), [](const QLabel *l) { return l->width() >= l->sizeHint().width(); }));
        for (qsizetype i = 0; i < tags.size(); ++i) {
            QVERIFY2(tags[i]->width() >= tags[i]->sizeHint().width(), qPrintable(tags[i]->text()));
            QVERIFY2(shot->rect().contains(onShot(tags[i])), qPrintable(tags[i]->text()));
            // Starting at i + 1 compares each pair once: 6 pairs for 4 tags.
            for (qsizetype j = i + 1; j < tags.size(); ++j)
                QVERIFY2(!onShot(tags[i]).intersects(onShot(tags[j])), qPrintable(tags[i]->text() + u' ' + tags[j]->text()));
        }
    }

    // The title as drawn on the shown page: cut in the middle with the style sheet's
    // bold 13 px font to the room the card gives it, whole when it fits. Wide and narrow
    // letters in one table: a measure with another font or width cuts one of them wrong.
    // The window the page sits in may give its labels a family of their own: the title
    // is measured in that one, not in the program's font the label was made with.
    void titleFitsItsCard_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("family");
        const QString path = QStringLiteral("/home/someone/Pictures/Vorpix/Screenshots/2024-06/"
                                            "Vorpix_Region_20240611_093015_weekly-report.png");
        QTest::newRow("short") << QStringLiteral("pin-3") << false << QString();
        QTest::newRow("wide letters") << QString(80, u'W') << true << QString();
        QTest::newRow("path") << path << true << QString();
        QTest::newRow("Chinese") << QString(40, QChar(0x56fe)) << true << QString();
        QTest::newRow("path, in the window's own family") << path << true << QStringLiteral("Noto Sans Mono CJK SC");
    }
    void titleFitsItsCard()
    {
        QFETCH(QString, title);
        QFETCH(bool, cut);
        QFETCH(QString, family);
        QWidget window;
        if (!family.isEmpty())
            window.setStyleSheet(QStringLiteral("QLabel { font-family: '%1'; }").arg(family));
        auto *layout = new QVBoxLayout(&window);
        // Made without a parent: adding it to the layout gives it to the window, which deletes it
        // at the end of the test.
        auto *panel = new PinsPanel;
        layout->addWidget(panel);
        PinsPanel &page = *panel;
        window.resize(1200, 800);
        PinInfo p = pin(3);
        p.title = title;
        p.zoom = 2.0;
        page.setPins({p});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        auto *label = page.findChild<QLabel *>(QStringLiteral("PinTitle"));
        QVERIFY(label);
        // QFontInfo reports the family really used, not the one asked for. The row therefore needs
        // that font installed, and a silent fallback fails here instead of measuring another font.
        if (!family.isEmpty())
            QCOMPARE(QFontInfo(label->font()).family(), family);
        // The style sheet's font, not the default one the label was made with.
        QCOMPARE(label->font().pixelSize(), 13);
        QVERIFY(label->font().weight() >= QFont::DemiBold);
        const int room = label->contentsRect().width();
        // Guards the checks below: in a collapsed label, fitting and cutting would prove little.
        QVERIFY(room > 100);
        QTRY_VERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= room,
                     qPrintable(QStringLiteral("%1 px of text in %2 px").arg(label->fontMetrics().horizontalAdvance(label->text())).arg(room)));
        // 0x2026 is the ellipsis character that elidedText() inserts.
        QCOMPARE(label->text().contains(QChar(0x2026)), cut);
        if (cut) {
            // Cut as little as the room allows in the font drawn with, keeping the file
            // name's end.
            QCOMPARE(label->text(), label->fontMetrics().elidedText(title, Qt::ElideMiddle, room));
            QCOMPARE(label->text().right(3), title.right(3));
        } else {
            QCOMPARE(label->text(), title);
        }
        // The whole title for the pointer's tip and for a screen reader.
        QCOMPARE(label->toolTip(), title);
        QCOMPARE(label->accessibleName(), title);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinZoom"))->text(), QStringLiteral("200%"));
    }

    void sessionFacts()
    {
        PinsPanel page;
        QSignalSpy toggled(&page, &PinsPanel::autoRestoreToggled);
        PinsPanel::SessionInfo info;
        // No saved pins but a valid save time: the label must still say that no session was saved,
        // so the count decides and not the date.
        info.count = 0;
        info.lastSave = QDateTime::currentDateTime();
        info.restoreOnStart = false;
        page.setSessionInfo(info);
        QVERIFY(texts(page.findChildren<QLabel *>(QStringLiteral("PinSessionVal"))).contains(QStringLiteral("尚未保存过会话")));
        QVERIFY(!page.findChild<ui::Switch *>()->isChecked());
        // Setting the switch from the session's facts must not look like a click by the user, so
        // no signal may come from setSessionInfo().
        QCOMPARE(toggled.size(), 0);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinSessionPath"))->text(), QStringLiteral("（数据库尚未就绪）"));

        // The same struct is used again, so restoreOnStart is still false and the click further
        // down turns the switch on.
        info.count = 3;
        info.bytes = 2048;
        info.dbPath = QStringLiteral("/data/history.db");
        page.setSessionInfo(info);
        ui::Button *restore = nullptr;
        for (auto *b : page.findChildren<ui::Button *>())
            if (b->text().startsWith(QStringLiteral("恢复上次会话")))
                restore = b;
        QVERIFY(restore);
        QVERIFY(restore->isEnabled());
        QCOMPARE(restore->text(), QStringLiteral("恢复上次会话（3 张）"));
        // 2048 bytes / 1024 = 2.0 KB. The labels' texts are joined because the save time stands in
        // front of this part and changes with each run.
        QVERIFY(texts(page.findChildren<QLabel *>(QStringLiteral("PinSessionVal"))).join(u'|').contains(QStringLiteral("（3 张 · 2.0 KB）")));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinSessionPath"))->text(),
                 QStringLiteral("/data/history.db"));
        page.findChild<ui::Switch *>()->click();
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
    }

    void visualWalkRestoresState()
    {
        PinsPanel page;
        page.setPins({pin(1)});
        QStringList states;
        // The walk reports each state's name through the callback and returns how many there were.
        // It passes through an empty page and a missing session, so the single card checked at the
        // end shows that the pins were put back.
        const int n = page.walkAllVisualStates([&states](const QString &s) { states << s; });
        QCOMPARE(n, 8);
        QCOMPARE(states.first(), QStringLiteral("empty"));
        QCOMPARE(states.last(), QStringLiteral("session:none"));
        // The click-through part is left out when its count is zero, while the hidden part is
        // written even at 0.
        QCOMPARE(PinsPanel::summaryFor({pin(1)}), QStringLiteral("1 张钉图 · 1 张显示中 · 0 张已隐藏"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 1);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestPinsPanel)
#include "tst_pinspanel.moc"
