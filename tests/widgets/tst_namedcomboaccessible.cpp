// Named pickers on the accessibility bus: found by their accessible name whatever item
// they show, the shown item read as their value and text, their list and its items
// beneath them; unnamed and editable combo boxes keep the toolkit's own interface.
#include "widgettest.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

class TestNamedComboAccessible : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namedPickerKeepsItsName()
    {
        QComboBox combo;
        combo.setAccessibleName(QStringLiteral("ai-provider-combo"));
        combo.addItems({QStringLiteral("Home · 自定义"), QStringLiteral("Loopback E2E · 自定义")});
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo, vorpix::test::scaledMs(5000)));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&combo);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("ai-provider-combo"));
        combo.setCurrentIndex(1);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("ai-provider-combo"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Loopback E2E · 自定义"));
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("Loopback E2E · 自定义"));

        // The list and its items, closed and open.
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface *list = iface->child(0);
        QVERIFY(list);
        QCOMPARE(list->object(), combo.view());
        QCOMPARE(iface->indexOfChild(list), 0);
        QStringList items;
        for (int i = 0; i < list->childCount(); ++i)
            items.append(list->child(i)->text(QAccessible::Name));
        QVERIFY2(items.contains(QStringLiteral("Loopback E2E · 自定义")), qPrintable(items.join(u'|')));
        QVERIFY(iface->state().collapsed);
        QVERIFY(iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(combo.view()->isVisible());
        QVERIFY(iface->state().expanded);
        iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(!combo.view()->isVisible());
    }

    // Without a name of their own, or editable, they are what the toolkit makes of them.
    void othersKeepTheToolkitsInterface()
    {
        QComboBox unnamed;
        unnamed.addItems({QStringLiteral("PNG"), QStringLiteral("JPG")});
        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(&unnamed);
        QVERIFY(plain);
        QVERIFY(!plain->textInterface());

        QComboBox editable;
        editable.setEditable(true);
        editable.setAccessibleName(QStringLiteral("模型"));
        QAccessibleInterface *typed = QAccessible::queryAccessibleInterface(&editable);
        QVERIFY(typed);
        QVERIFY(!typed->textInterface());
        QCOMPARE(typed->childCount(), 2); // the list and the line edit
    }
};

VORPIX_WIDGET_TEST_MAIN(TestNamedComboAccessible)

#include "tst_namedcomboaccessible.moc"
