// The pins page as a view: cards, tags, filter counts, the summary and the saved
// session's facts.
#include "pins/pinspanel.h"
#include "widgets/button.h"
#include "widgets/empty.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

using namespace vorpix;

namespace {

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

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (QLabel *l : labels)
        out << l->text();
    return out;
}

} // namespace

class TestPinsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noPins()
    {
        PinsPanel page;
        page.show();
        QSignalSpy summary(&page, &PinsPanel::summaryChanged);
        page.setPins({});
        QCOMPARE(summary.last().at(0).toString(), QStringLiteral("桌面上没有钉图"));
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("PinGrid"))->isVisible());
        QVERIFY(page.findChild<ui::Empty *>()->isVisible());
        auto *filter = page.findChild<QComboBox *>(QStringLiteral("PinFilter"));
        QCOMPARE(filter->itemText(0), QStringLiteral("全部（0）"));
        QCOMPARE(filter->itemText(2), QStringLiteral("已隐藏（0）"));
    }

    // Five pins, two hidden and three click-through.
    void summaryAndFilterCounts()
    {
        PinsPanel page;
        page.show();
        QSignalSpy summary(&page, &PinsPanel::summaryChanged);
        page.setPins({pin(1, true, true), pin(2, true), pin(3, false, true), pin(4, false, true), pin(5)});
        QCOMPARE(summary.last().at(0).toString(),
                 QStringLiteral("5 张钉图 · 3 张显示中 · 2 张已隐藏 · 3 张点击穿透"));
        auto *filter = page.findChild<QComboBox *>(QStringLiteral("PinFilter"));
        QCOMPARE(filter->itemText(1), QStringLiteral("显示中（3）"));
        QCOMPARE(filter->itemText(3), QStringLiteral("点击穿透（3）"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 5);

        filter->setCurrentIndex(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 2);
        // A filter matching nothing leaves the grid empty and the empty state hidden.
        page.setPins({pin(7)});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 0);
        QVERIFY(!page.findChild<ui::Empty *>()->isVisible());
    }

    void hiddenCardAndTags()
    {
        PinsPanel page;
        PinInfo p = pin(9, true, true, true);
        p.zoom = 0.125;
        page.setPins({p});
        auto *card = page.findChild<QFrame *>(QStringLiteral("PinCard"));
        QVERIFY(card);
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
        QCOMPARE(show->accessibleName(), QStringLiteral("显示钉图 pin-9"));
        show->click();
        QCOMPARE(action.size(), 1);
        QCOMPARE(action.at(0).at(0).toULongLong(), quint64(9));
        QCOMPARE(action.at(0).at(1).value<PinAction>(), PinAction::Show);
        // The faded thumbnail: the pin's green under a light veil.
        const QImage shot = card->findChild<QLabel *>(QStringLiteral("PinShot"))->pixmap().toImage();
        QVERIFY(shot.pixelColor(5, 5) != QColor(Qt::darkGreen));
    }

    void longTitleElided()
    {
        PinsPanel page;
        PinInfo p = pin(3);
        p.title = QString(80, u'W');
        p.zoom = 2.0;
        page.setPins({p});
        auto *title = page.findChild<QLabel *>(QStringLiteral("PinTitle"));
        QVERIFY(title->text().contains(QChar(0x2026)));
        QCOMPARE(title->toolTip(), p.title);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinZoom"))->text(), QStringLiteral("200%"));
    }

    void sessionFacts()
    {
        PinsPanel page;
        QSignalSpy toggled(&page, &PinsPanel::autoRestoreToggled);
        PinsPanel::SessionInfo info;
        info.count = 0;
        info.lastSave = QDateTime::currentDateTime();
        info.restoreOnStart = false;
        page.setSessionInfo(info);
        QVERIFY(texts(page.findChildren<QLabel *>(QStringLiteral("PinSessionVal"))).contains(QStringLiteral("尚未保存过会话")));
        QVERIFY(!page.findChild<ui::Switch *>()->isChecked());
        QCOMPARE(toggled.size(), 0);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("PinSessionPath"))->text(), QStringLiteral("（数据库尚未就绪）"));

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
        const int n = page.walkAllVisualStates([&states](const QString &s) { states << s; });
        QCOMPARE(n, 8);
        QCOMPARE(states.first(), QStringLiteral("empty"));
        QCOMPARE(states.last(), QStringLiteral("session:none"));
        QCOMPARE(PinsPanel::summaryFor({pin(1)}), QStringLiteral("1 张钉图 · 1 张显示中 · 0 张已隐藏"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.findChildren<QFrame *>(QStringLiteral("PinCard")).size(), 1);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestPinsPanel)
#include "tst_pinspanel.moc"
