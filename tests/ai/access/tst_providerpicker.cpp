/*
 * Checks ProviderPicker through its child widgets, its presetChosen signal and its testing hooks:
 * the caption and badge of the closed button, and the filtered, grouped list in its popup. Group
 * headers and presets share one QListWidget; a header is recognised by having no item flags, a
 * preset row by the key stored under Qt::UserRole. setPresetKey() changes the selection silently,
 * while choose() and Enter in the search field also emit the signal. Expected counts, captions and
 * status texts come from the shipped catalogue, so editing the catalogue can require changes here.
 */
#include "ai/access/providerpicker.h"
#include "accesstest.h"
#include "widgets/badge.h"
#include "widgettest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>

using namespace vorpix;
using namespace vorpix::aiaccess;

namespace {

// The shipped catalogue's chat presets: 25, in four groups.
constexpr int kChatPresets = 25;
// Has to agree with the titles that fullList expects, which also fix the order of the groups.
constexpr int kGroups = 4;

// Compares the flags as a whole: a row that keeps even one flag is not counted as a header.
int headerRows(const ProviderPicker &picker)
{
    int n = 0;
    for (int i = 0; i < picker.list()->count(); ++i)
        n += picker.list()->item(i)->flags() == Qt::NoItemFlags ? 1 : 0;
    return n;
}

QString headerTexts(const ProviderPicker &picker)
{
    QStringList out;
    for (int i = 0; i < picker.list()->count(); ++i) {
        // The title is read from the row's widget, not from the item, and that widget itself has
        // to be a QLabel.
        QListWidgetItem *item = picker.list()->item(i);
        if (item->flags() == Qt::NoItemFlags)
            out << qobject_cast<QLabel *>(picker.list()->itemWidget(item))->text();
    }
    // Joined with '|' because some titles contain a slash themselves.
    return out.join(u'|');
}

} // namespace

// Each test builds its own picker, so no selection, filter or open popup carries over from one to
// the next.
class TestProviderPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPickerShowsThePlaceholder()
    {
        ProviderPicker picker;
        QVERIFY(picker.presetKey().isEmpty());
        QCOMPARE(picker.captionLabel()->text(), QStringLiteral("选择服务商…"));
        QVERIFY(picker.captionLabel()->property("placeholder").toBool());
        // The picker is never shown here, so isVisible() would be false for every child;
        // isHidden() tells whether the badge itself was hidden.
        QVERIFY(picker.protocolBadge()->isHidden());
        QCOMPARE(picker.accessibleName(), QStringLiteral("服务商：未选择"));
        // The prompt of a required choice is read: the secondary text colour, not the
        // colour of what is switched off.
        QVERIFY(picker.styleSheet().contains(QStringLiteral("[placeholder=\"true\"] { color: %1; }").arg(ui::Light::TextSecondary.name())));
    }

    void setPresetKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("badge");
        QTest::newRow("deepseek") << "deepseek" << "deepseek" << "DeepSeek 深度求索" << "OpenAI 兼容";
        QTest::newRow("anthropic") << "anthropic_official" << "anthropic_official" << "Anthropic 官方" << "Anthropic";
        QTest::newRow("unknown key") << "no_such_preset" << "openai_compatible_custom" << "其它 OpenAI 兼容（自定义接口地址）" << "OpenAI 兼容";
        // Keys are matched exactly here, unlike in the search field, where "DEEPSEEK" finds the
        // deepseek row. Any key without a match ends at the custom preset.
        QTest::newRow("case differs") << "DeepSeek" << "openai_compatible_custom" << "其它 OpenAI 兼容（自定义接口地址）" << "OpenAI 兼容";
    }
    void setPresetKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, current);
        QFETCH(QString, caption);
        QFETCH(QString, badge);
        ProviderPicker picker;
        QSignalSpy chosen(&picker, &ProviderPicker::presetChosen);
        picker.setPresetKey(key);
        QCOMPARE(picker.presetKey(), current);
        // The first comparison ties the caption to the catalogue, the second to the literal text,
        // so a changed label in the catalogue is noticed too.
        QCOMPARE(picker.captionLabel()->text(), aiprofile::Spec::instance().presetByKey(current)->label);
        QCOMPARE(picker.captionLabel()->text(), caption);
        QCOMPARE(picker.protocolBadge()->text(), badge);
        QVERIFY(!picker.protocolBadge()->isHidden());
        QVERIFY(!picker.captionLabel()->property("placeholder").toBool());
        QCOMPARE(picker.accessibleName(), QStringLiteral("服务商：") + caption);
        // Setting a key from code is not a choice by the user, so nothing is emitted.
        QCOMPARE(chosen.size(), 0);
    }

    // Every chat preset under four group headers, the chosen row current; a preset
    // filed away from its group still sits under the group's one header.
    void fullList()
    {
        ProviderPicker picker;
        picker.setPresetKey(QStringLiteral("deepseek"));
        picker.openPopup();
        QCOMPARE(headerRows(picker), kGroups);
        QCOMPARE(headerTexts(picker), QStringLiteral("Anthropic / 协议档|国际|国内|本地 / 自建"));
        const QStringList keys = picker.visibleKeysForTesting();
        QCOMPARE(keys.size(), kChatPresets);
        // With the size check above, this proves that no preset is listed twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), kChatPresets);
        // The keys come without headers, so the place of codex is judged by its neighbours: after
        // claude_code in the first group and before deepseek.
        QVERIFY(keys.indexOf(QStringLiteral("codex")) > keys.indexOf(QStringLiteral("claude_code")));
        QVERIFY(keys.indexOf(QStringLiteral("codex")) < keys.indexOf(QStringLiteral("deepseek")));
        QCOMPARE(picker.list()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("deepseek"));
        QCOMPARE(picker.list()->itemWidget(picker.list()->currentItem())->objectName(), QStringLiteral("AiPickerItemSel"));
        // The status column: local, verified with its date, or not verified.
        const auto status = [&picker](const QString &key) {
            // Finds the row by its key and takes the last label in its widget as the status, so
            // the check depends on the order of the labels in a row. A key that is not listed
            // gives an empty string, and the comparison then fails.
            for (int i = 0; i < picker.list()->count(); ++i) {
                QListWidgetItem *item = picker.list()->item(i);
                if (item->data(Qt::UserRole).toString() == key)
                    return picker.list()->itemWidget(item)->findChildren<QLabel *>().last()->text();
            }
            return QString();
        };
        QCOMPARE(status(QStringLiteral("ollama")), QStringLiteral("本地"));
        QCOMPARE(status(QStringLiteral("deepseek")), QStringLiteral("✓ 实测 2026-09-17"));
        QCOMPARE(status(QStringLiteral("openai_official")), QStringLiteral("未核实"));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("headers");
        // The filter also looks at the address, where the port stands. One match leaves one
        // header, because groups without a match lose theirs.
        QTest::newRow("port of the address") << "11434" << QStringList {"ollama"} << 1;
        QTest::newRow("case-insensitive key") << "DEEPSEEK" << QStringList {"deepseek"} << 1;
        QTest::newRow("part of a host") << "moonshot.ai" << QStringList {"moonshot"} << 1;
        QTest::newRow("nothing") << "no such provider" << QStringList {} << 0;
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, keys);
        QFETCH(int, headers);
        ProviderPicker picker;
        picker.openWithFilterForTesting(filter);
        QCOMPARE(picker.visibleKeysForTesting(), keys);
        QCOMPARE(headerRows(picker), headers);
    }

    void spacesAreNoFilter()
    {
        ProviderPicker picker;
        // Taken literally, three spaces would have to occur in a preset's text; the full count
        // shows that blank input is ignored.
        picker.openWithFilterForTesting(QStringLiteral("   "));
        QCOMPARE(picker.visibleKeysForTesting().size(), kChatPresets);
    }

    // Enter takes the first preset row, never a header; with nothing listed it does nothing.
    void enterChoosesTheFirstPreset()
    {
        ProviderPicker picker;
        QSignalSpy chosen(&picker, &ProviderPicker::presetChosen);
        picker.openWithFilterForTesting(QStringLiteral("no such provider"));
        QTest::keyClick(picker.searchField(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 0);
        QVERIFY(picker.presetKey().isEmpty());
        picker.openWithFilterForTesting(QStringLiteral("localhost"));
        // Row 0 of the list is a header, so Enter has to skip it to reach this preset.
        QCOMPARE(picker.visibleKeysForTesting().first(), QStringLiteral("ollama"));
        QTest::keyClick(picker.searchField(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("ollama"));
        QCOMPARE(picker.presetKey(), QStringLiteral("ollama"));
        QVERIFY(picker.popup()->isHidden());
    }

    void choosing()
    {
        ProviderPicker picker;
        QSignalSpy chosen(&picker, &ProviderPicker::presetChosen);
        // Works with the popup closed as well; it is opened only for the next step.
        picker.choose(QStringLiteral("deepseek"));
        QCOMPARE(chosen.size(), 1);
        picker.openPopup();
        picker.choose(QStringLiteral("deepseek")); // already chosen: closes, says nothing
        QVERIFY(picker.popup()->isHidden());
        QCOMPARE(chosen.size(), 1);
        // The signal carries the key of the fallback, not "gone", so a listener receives a preset
        // that the picker really holds.
        picker.choose(QStringLiteral("gone")); // falls back and says so
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last().first().toString(), aiprofile::kCustomPresetKey);
        picker.choose(QStringLiteral("gone")); // again: still a change of the requested key
        QCOMPARE(chosen.size(), 3);
        // A click on a header does nothing.
        picker.openPopup();
        QListWidgetItem *header = picker.list()->item(0);
        QCOMPARE(header->flags(), Qt::NoItemFlags);
        // Emitting the list's signal directly runs the picker's own handler, which has to turn the
        // header away.
        Q_EMIT picker.list()->itemClicked(header);
        QCOMPARE(chosen.size(), 3);
        QVERIFY(picker.popup()->isVisible());
    }

    // The popup is at least 440 px wide and at most 380 px high, under the button, or
    // above it when it would pass the bottom of the screen.
    void popupPlacement_data()
    {
        QTest::addColumn<bool>("nearBottom");
        QTest::newRow("room below") << false;
        QTest::newRow("near the bottom") << true;
    }
    void popupPlacement()
    {
        QFETCH(bool, nearBottom);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        // Without a frame the window's position is also that of its content, so the button sits
        // exactly where move() puts it.
        window.setWindowFlag(Qt::FramelessWindowHint);
        auto *picker = new ProviderPicker(&window);
        // Narrower than 440, so the popup's minimum width decides and not the button's.
        picker->setGeometry(0, 0, 300, 34);
        window.resize(300, 34);
        // Near the bottom, the 34 px button ends 27 px above the last row of the area, far too
        // little for a popup of 380, so it has to open upwards.
        window.move(area.left() + 20, nearBottom ? area.bottom() - 60 : area.top() + 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::scaledMs(5000)));
        picker->openPopup();
        const QRect popup = picker->popup()->geometry();
        const QRect button(picker->mapToGlobal(QPoint(0, 0)), picker->size());
        QCOMPARE(popup.width(), 440);
        // The full list is long enough to reach the maximum height.
        QCOMPARE(popup.height(), 380);
        // QRect's bottom() is the last row inside the rectangle, so a difference of 3 leaves two
        // free rows: with the button's top at 500 the popup ends at 497. The same holds below the
        // button.
        if (nearBottom)
            QCOMPARE(popup.bottom(), button.top() - 3);
        else
            QCOMPARE(popup.top(), button.bottom() + 3);
        // Opening upwards, the popup covers the rows from 442 to 63 above the bottom one, so the
        // test needs an available area at least 443 px high.
        QVERIFY(area.contains(popup));
        // The keyboard goes to the search field at once.
        QTRY_VERIFY(picker->searchField()->hasFocus());
    }
};

VORPIX_WIDGET_TEST_MAIN(TestProviderPicker)
#include "tst_providerpicker.moc"
