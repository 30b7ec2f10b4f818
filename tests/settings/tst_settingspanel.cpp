// The settings page's frame as a user meets it: one instance, group selection and
// the page header, the wheel over value widgets, the look in both themes, the
// feedback line, the navigation following the page, and the search.
#include "settings/settingspanel.h"
#include "settings/settingsui.h"
#include "settingstest.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace vorpix;

namespace {

QSet<QString> coloursIn(const QString &sheet)
{
    QSet<QString> colours;
    static const QRegularExpression re(QStringLiteral("#[0-9a-fA-F]{6}\\b|rgba\\([^)]*\\)"));
    for (auto it = re.globalMatch(sheet); it.hasNext();)
        colours.insert(it.next().captured(0).toLower());
    return colours;
}

QList<QPushButton *> hits(SettingsPanel &panel)
{
    QList<QPushButton *> out;
    for (QPushButton *b : panel.findChildren<QPushButton *>(QStringLiteral("SettingsNavHit")))
        out << b;
    return out;
}

void sendWheel(QWidget *target, int dy)
{
    const QPointF at = QPointF(target->rect().center());
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TestSettingsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two editing states of the same settings would have to be kept in step: a
    // second panel says so in the log, and otherwise works.
    void secondInstanceIsCountedAndLogged()
    {
        test::MessageCapture log;
        SettingsPanel first;
        QCOMPARE(SettingsPanel::liveInstanceCount(), 1);
        QVERIFY(log.matching(QStringLiteral("settings panels open at once")).isEmpty());
        {
            SettingsPanel second;
            QCOMPARE(SettingsPanel::liveInstanceCount(), 2);
            QCOMPARE(log.matching(QStringLiteral("settings panels open at once = 2")).size(), 1);
        }
        QCOMPARE(SettingsPanel::liveInstanceCount(), 1);
    }

    // showTab announces the group to the page header; only the About group shows the
    // About actions; values outside the groups change nothing.
    void showTabAnnouncesAndShowsTheAboutRow()
    {
        SettingsPanel panel;
        QSignalSpy subtitles(&panel, &SettingsPanel::subtitleChanged);
        QSignalSpy heads(&panel, &SettingsPanel::headWidgetChanged);
        QWidget *head = panel.headActionWidget();
        auto *copyInfo = test::named<QPushButton>(head, QStringLiteral("复制构建信息"));
        auto *openConfig = test::named<QPushButton>(head, QStringLiteral("打开 config.ini 所在文件夹"));
        QVERIFY(copyInfo && openConfig);

        panel.showTab(SettingsPanel::About);
        QCOMPARE(panel.currentGroup(), 6);
        QCOMPARE(subtitles.size(), 1);
        QCOMPARE(subtitles.last().first().toString(), QStringLiteral("关于 —— 版本、构建信息与开源依赖"));
        QCOMPARE(heads.last().first().value<QWidget *>(), head);
        QVERIFY(copyInfo->isVisibleTo(head));
        QVERIFY(openConfig->isVisibleTo(head));

        panel.showTab(7);
        panel.showTab(-1);
        QCOMPARE(panel.currentGroup(), 6);
        QCOMPARE(subtitles.size(), 1);

        panel.showTab(SettingsPanel::About); // forced again: announced again
        QCOMPARE(subtitles.size(), 2);
        panel.showTab(SettingsPanel::Capture);
        QVERIFY(!copyInfo->isVisibleTo(head));
        QVERIFY(openConfig->isVisibleTo(head));
        QCOMPARE(subtitles.last().first().toString(), QStringLiteral("截图与输出 —— 从框选到落盘、上传、识字的整条链路"));
        // The group head shows the part after the separator.
        const QList<QLabel *> subs = panel.groupHead(SettingsPanel::Capture)->findChildren<QLabel *>(QStringLiteral("SettingsGroupSub"));
        QCOMPARE(subs.size(), 1);
        QCOMPARE(subs.first()->text(), QStringLiteral("从框选到落盘、上传、识字的整条链路"));
    }

    // The wheel over a combo box of the page scrolls the page and leaves the value;
    // over a combo box of another window it works as usual.
    void wheelOverValueWidgetsScrollsThePage()
    {
        SettingsPanel panel;
        panel.resize(1000, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        auto *scale = test::named<QComboBox>(&panel, QStringLiteral("general-scale"));
        QVERIFY(scale);
        QCOMPARE(scale->focusPolicy(), Qt::StrongFocus);
        QScrollBar *bar = panel.scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(0);
        const int index = scale->currentIndex();
        sendWheel(scale, -120);
        QCOMPARE(scale->currentIndex(), index);
        QCOMPARE(bar->value(), bar->singleStep() * QApplication::wheelScrollLines());

        auto *spin = test::named<QSpinBox>(&panel, QStringLiteral("watermark-opacity"));
        const int opacity = spin->value();
        sendWheel(spin, 120);
        QCOMPARE(spin->value(), opacity);
        QCOMPARE(bar->value(), 0);

        QComboBox outside;
        outside.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        outside.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outside, test::scaledMs(5000)));
        sendWheel(&outside, -120);
        QCOMPARE(outside.currentIndex(), 1);
    }

    // After a theme switch neither style sheet holds a colour of the other theme.
    void themeSwitchRefillsBothSheets()
    {
        test::useTheme(false);
        SettingsPanel panel;
        const QSet<QString> light = coloursIn(panel.styleSheet()) + coloursIn(panel.scrollArea()->styleSheet());
        test::useTheme(true);
        const QSet<QString> dark = coloursIn(panel.styleSheet()) + coloursIn(panel.scrollArea()->styleSheet());
        QVERIFY(!dark.isEmpty());
        const QSet<QString> lightOnly = light - dark;
        QVERIFY2(lightOnly.size() > 5, "the two themes share nearly every colour: the check would prove nothing");
        QVERIFY(!coloursIn(panel.styleSheet()).intersects(lightOnly));
        QVERIFY(!coloursIn(panel.scrollArea()->styleSheet()).intersects(lightOnly));
        QVERIFY(panel.styleSheet().contains(ui::c(ui::Role::SheetCanvas).name()));
        test::useTheme(false);
        QVERIFY(!coloursIn(panel.styleSheet()).intersects(dark - light));
    }

    void inlineToast_data()
    {
        QTest::addColumn<SettingsPanel::InlineToastType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("ms");
        using T = SettingsPanel::InlineToastType;
        QTest::newRow("info") << T::Info << QStringLiteral("正在检查更新…") << QStringLiteral("ℹ 正在检查更新…") << 3000;
        QTest::newRow("success") << T::Success << QStringLiteral("已保存") << QStringLiteral("✓ 已保存") << 3000;
        QTest::newRow("success with its mark") << T::Success << QStringLiteral("✓ 已保存") << QStringLiteral("✓ 已保存")
                                               << 3000;
        QTest::newRow("warning") << T::Warning << QStringLiteral("小心") << QStringLiteral("⚠ 小心") << 3000;
        QTest::newRow("error") << T::Error << QStringLiteral("写不进去") << QStringLiteral("✗ 写不进去") << 8000;
    }
    void inlineToast()
    {
        QFETCH(SettingsPanel::InlineToastType, type);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, ms);
        SettingsPanel panel;
        panel.show();
        // The notice takes a strip under the page: the page does not move, and the notice
        // covers none of what it shows (a group's heading, a control).
        QScrollArea *area = panel.scrollArea();
        const auto contentAt = [&] { return area->widget()->mapTo(&panel, QPoint(0, 0)); };
        const auto viewAt = [&] { return QRect(area->viewport()->mapTo(&panel, QPoint(0, 0)), area->viewport()->size()); };
        const QPoint before = contentAt();
        panel.showInlineToast(text, type);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(contentAt(), before);
        const QRect notice(panel.inlineToastLabel()->mapTo(&panel, QPoint(0, 0)), panel.inlineToastLabel()->size());
        QVERIFY(panel.rect().contains(notice));
        QVERIFY(!viewAt().intersects(notice));
        QCOMPARE(panel.inlineToastLabel()->text(), shown);
        QVERIFY(panel.inlineToastLabel()->isVisible());
        QVERIFY(panel.inlineToastTimer()->isActive());
        QCOMPARE(panel.inlineToastTimer()->interval(), ms);
        QVERIFY(panel.inlineToastLabel()->styleSheet().contains(QStringLiteral("border-radius:4px")));
    }

    // Scrolled to the very end, the last group is current; a jump to a group lands
    // its head at the top.
    void navigationFollowsThePage()
    {
        SettingsPanel panel;
        panel.resize(1100, 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        QScrollBar *bar = panel.scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && !panel.isScrollAnimating());
        bar->setValue(bar->maximum());
        QCOMPARE(panel.currentGroup(), int(SettingsPanel::About));
        panel.showTab(SettingsPanel::Capture);
        QWidget *content = panel.scrollArea()->widget();
        const int head = panel.groupHead(SettingsPanel::Capture)->mapTo(content, QPoint(0, 0)).y();
        QTRY_COMPARE(bar->value(), std::min(head, bar->maximum()));
        QCOMPARE(panel.currentGroup(), int(SettingsPanel::Capture));
        // Every card of a group page has its entry under the group.
        QStringList captureCards;
        for (const SettingsPanel::NavCard &card : panel.navCards())
            if (card.group == SettingsPanel::Capture)
                captureCards << card.button->text();
        QCOMPARE(captureCards, (QStringList{QStringLiteral("保存与输出"), QStringLiteral("水印"), QStringLiteral("截图行为"),
                                            QStringLiteral("截图后还要做"), QStringLiteral("分享 · 上传"),
                                            QStringLiteral("录屏"), QStringLiteral("文字识别")}));
    }

    void search()
    {
        SettingsPanel panel;
        panel.resize(1100, 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, test::scaledMs(5000)));
        auto *box = panel.findChild<QLineEdit *>(QStringLiteral("SettingsSearch"));
        QVERIFY(box);
        QWidget *groupList = panel.findChild<QPushButton *>(QStringLiteral("SettingsNavGroup"))->parentWidget();
        auto *empty = panel.findChild<QLabel *>(QStringLiteral("SettingsNavEmpty"));

        // Case does not matter.
        box->setText(QStringLiteral("jpg"));
        QStringList titles;
        for (QPushButton *hit : hits(panel))
            titles << hit->accessibleName();
        QVERIFY2(titles.contains(QStringLiteral("JPG 质量")), qPrintable(titles.join(u'|')));
        QVERIFY(!groupList->isVisible());

        // Hints count: "DPR" stands only in the font size row's hint.
        box->setText(QStringLiteral("DPR"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(hits(panel).size(), 1);
        QCOMPARE(hits(panel).first()->accessibleName(), QStringLiteral("字号"));
        QVERIFY(!empty->isVisible());

        // Many matches show 30 (nearly every hint has a comma).
        int matching = 0;
        for (const SettingsPanel::SearchEntry &e : panel.searchIndex())
            matching += e.label.contains(u'，') || e.hint.contains(u'，') ? 1 : 0;
        QVERIFY2(matching > 30, qPrintable(QString::number(matching)));
        box->setText(QStringLiteral("，"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(hits(panel).size(), 30);

        box->setText(QStringLiteral("没有这样的设置项xyz"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(hits(panel).size(), 0);
        QVERIFY(empty->isVisible());

        // Blanks show the groups again.
        box->setText(QStringLiteral("   "));
        QVERIFY(groupList->isVisible());

        // Return reveals the first match and highlights its row for 2 s.
        box->setText(QStringLiteral("jpg 质"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(panel.highlightedRow());
        QCOMPARE(panel.highlightedRow()->labelText(), QStringLiteral("JPG 质量"));
        const QList<QTimer *> timers = panel.findChildren<QTimer *>();
        QTimer *highlight = nullptr;
        for (QTimer *t : timers)
            if (t->isActive() && t->interval() == 2000 && t->isSingleShot())
                highlight = t;
        QVERIFY(highlight);
        QPointer<ui::FormRow> row = panel.highlightedRow();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.highlightedRow(), test::scaledMs(5000));
        QVERIFY(row);
        // …and it was scrolled into view.
        const QRect view = panel.scrollArea()->viewport()->rect();
        const QPoint top = row->mapTo(panel.scrollArea()->viewport(), QPoint(0, 0));
        QVERIFY2(view.contains(top), qPrintable(QStringLiteral("%1,%2").arg(top.x()).arg(top.y())));
    }

    // The building blocks every page uses.
    void buildingBlocks()
    {
        QVBoxLayout *body = nullptr;
        std::unique_ptr<QFrame> bare(settingsui::makeCard(QString(), &body));
        QCOMPARE(bare->objectName(), QStringLiteral("SettingsCard"));
        QCOMPARE(body->count(), 0);
        std::unique_ptr<QFrame> titled(settingsui::makeCard(QStringLiteral("外观"), &body));
        QCOMPARE(body->count(), 1);
        QCOMPARE(titled->findChildren<QLabel *>().size(), 1);
        QCOMPARE(titled->findChild<QLabel *>()->objectName(), QStringLiteral("CardTitle"));
        std::unique_ptr<QFrame> sub(settingsui::makeCard(QString(), &body, QStringLiteral("说明")));
        QCOMPARE(sub->findChild<QLabel *>()->objectName(), QStringLiteral("CardSub"));
        QVERIFY(sub->findChild<QLabel *>()->wordWrap());

        auto *box = new QCheckBox(QStringLiteral("选项"));
        std::unique_ptr<QWidget> check(settingsui::makeCheckRow(box, QString()));
        QCOMPARE(check->findChildren<QLabel *>().size(), 0);
        std::unique_ptr<QWidget> hinted(settingsui::makeCheckRow(new QCheckBox, QStringLiteral("提示")));
        QCOMPARE(hinted->findChild<QLabel *>()->objectName(), QStringLiteral("CheckHint"));

        // The tick image is drawn once, into the cache folder, and reused as it is.
        const QString tick = settingsui::checkMarkAsset();
        QVERIFY(QFileInfo::exists(tick));
        QVERIFY2(tick.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u'/'), qPrintable(tick));
        const QDateTime written = QFileInfo(tick).lastModified();
        const QString sheet = settingsui::composedStyle();
        QVERIFY(sheet.contains(tick));
        QCOMPARE(QFileInfo(tick).lastModified(), written);
        // The card block comes last, so its rules win over the template's.
        QVERIFY(sheet.lastIndexOf(QStringLiteral("QFrame#SettingsCard{")) > sheet.indexOf(QStringLiteral("QScrollBar:vertical")));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
