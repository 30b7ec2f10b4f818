// Dialog buttons pressed by caption, element lines, loose element ids and the titles
// of file dialogs.
#include "mcp/mcpelements.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"

#include <QJsonObject>
#include <QTest>

using namespace vorpix;
namespace ct = platform::controltype;

namespace {

constexpr quint64 kDialog = 7;

platform::fake::FakeAccessibility &tree()
{
    return platform::fake::accessibility();
}

QString addButton(const QString &root, const QString &name, const QRect &rect, int type = ct::Button)
{
    platform::ElementProps p;
    p.controlType = type;
    p.name = name;
    p.rect = rect;
    p.abilities = type == ct::ComboBox ? platform::AbilityExpandCollapse : platform::AbilityInvoke;
    return tree().addElement(root, p);
}

QString addDialog()
{
    platform::WindowProps w;
    w.id = kDialog;
    w.title = QStringLiteral("Dialog");
    w.className = QStringLiteral("Dialog");
    w.frameRect = QRect(0, 0, 600, 400);
    w.mapped = true;
    platform::fake::windows().addWindow(w);
    platform::ElementProps root;
    root.controlType = ct::Window;
    root.rect = w.frameRect;
    return tree().addWindow(kDialog, root);
}

// The element that was pressed, by name.
QString pressed()
{
    for (const QString &line : std::as_const(tree().log)) {
        if (line.startsWith(QLatin1String("Invoke ")))
            return tree().node(line.mid(7))->props.name;
    }
    return {};
}

} // namespace

class TestMcpElements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        tree().clear();
        platform::fake::windows().clear();
    }

    void theLaterButtonOfTheCaptionsIsPressed()
    {
        const QString root = addDialog();
        addButton(root, QStringLiteral("Cancel"), QRect(100, 300, 80, 30));
        addButton(root, QStringLiteral("ok"), QRect(200, 300, 80, 30));
        const QStringList captions{QStringLiteral("OK"), QStringLiteral("Cancel")};
        QCOMPARE(mcptools::countButtonsByNames(kDialog, captions), 2);
        QCOMPARE(mcptools::invokeButtonByNames(kDialog, captions), QStringLiteral("ok"));
        QCOMPARE(pressed(), QStringLiteral("ok"));
    }

    void exactCaptionsComeFirstAndFailuresMoveOn()
    {
        const QString root = addDialog();
        addButton(root, QStringLiteral("Save"), QRect(100, 300, 80, 30));
        addButton(root, QStringLiteral("Save All"), QRect(200, 300, 80, 30));
        addButton(root, QStringLiteral("&Save copy"), QRect(300, 300, 80, 30));
        QCOMPARE(mcptools::invokeButtonByNames(kDialog, {QStringLiteral("save")}), QStringLiteral("Save"));

        // The exact one fails: the containing ones are tried from the end.
        tree().log.clear();
        const QString exact = tree().windows.value(kDialog);
        tree().node(tree().node(exact)->children.at(0))->results.insert(
            int(platform::AccessibilityBackend::Act::Invoke), platform::kCallFailed);
        tree().node(tree().node(exact)->children.at(0))->results.insert(
            int(platform::AccessibilityBackend::Act::DefaultAction), platform::kCallFailed);
        tree().node(tree().node(exact)->children.at(0))->props.rect = QRect();
        QCOMPARE(mcptools::invokeButtonByNames(kDialog, {QStringLiteral("save")}), QStringLiteral("&Save copy"));
        QCOMPARE(mcptools::invokeButtonByNames(kDialog, {QStringLiteral("Close")}), QString());
    }

    void comboArrowsAreNoDialogButtons()
    {
        const QString root = addDialog();
        addButton(root, QStringLiteral("Format"), QRect(100, 100, 200, 30), ct::ComboBox);
        addButton(root, QStringLiteral("Open"), QRect(270, 100, 30, 30)); // the combo's arrow
        addButton(root, QStringLiteral("Open"), QRect(400, 300, 80, 30));
        QCOMPARE(mcptools::countButtonsByNames(kDialog, {QStringLiteral("Open")}), 1);
        QCOMPARE(mcptools::invokeButtonByNames(kDialog, {QStringLiteral("Open")}), QStringLiteral("Open"));
        const QString arrow = tree().node(root)->children.at(1);
        QVERIFY(!tree().log.contains(QStringLiteral("Invoke %1").arg(arrow)));
        QCOMPARE(mcptools::dialogButtonFilter({}), QList<QRect>{});
    }

    void elementLines_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::addColumn<bool>("geometry");
        QTest::addColumn<QString>("line");
        const QJsonObject ok{{"id", "el_3"}, {"controlType", "Button"}, {"name", "OK"}, {"enabled", false}};
        QTest::newRow("disabled") << ok << false << "  [el_3] Button \"OK\" (disabled)\n";
        QJsonObject flat = ok;
        flat.insert("rect", QJsonObject{{"w", 0}, {"h", 10}});
        QTest::newRow("offscreen") << flat << true << "  [el_3] Button \"OK\" (offscreen) (disabled)\n";
        const QJsonObject shown{{"id", "el_1"}, {"controlType", "Edit"}, {"name", "Name"},
                                {"rect", QJsonObject{{"w", 40}, {"h", 10}}}, {"clickX", 12}, {"clickY", 34}};
        QTest::newRow("geometry") << shown << true << "  [el_1] Edit \"Name\" @12,34\n";
        QTest::newRow("empty") << QJsonObject{} << false << "  []  \"\"\n";
    }
    void elementLines()
    {
        QFETCH(QJsonObject, element);
        QFETCH(bool, geometry);
        QFETCH(QString, line);
        QCOMPARE(mcptools::uiElementLine(element, geometry), line);
    }

    void looseElementIds_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("number") << "click_element_by_id" << QJsonValue(5) << QJsonValue("el_5");
        QTest::newRow("digits with blanks") << "type_into_element" << QJsonValue(" 5 ") << QJsonValue("el_5");
        QTest::newRow("in brackets") << "get_element_state" << QJsonValue("[ 5 ]") << QJsonValue("el_5");
        QTest::newRow("bracketed id") << "type_text" << QJsonValue("[el_2]") << QJsonValue("el_2");
        QTest::newRow("f id") << "click_element_by_id" << QJsonValue("f_1") << QJsonValue("f_1");
        QTest::newRow("negative") << "click_element_by_id" << QJsonValue(-1) << QJsonValue(-1);
        QTest::newRow("fraction") << "click_element_by_id" << QJsonValue(2.5) << QJsonValue(2.5);
        QTest::newRow("other tool") << "list_ui_elements" << QJsonValue(5) << QJsonValue(5);
        QTest::newRow("bool") << "screenshot_element" << QJsonValue(true) << QJsonValue(true);
    }
    void looseElementIds()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonValue, id);
        QFETCH(QJsonValue, expected);
        const QJsonObject out = mcptools::normalizeElementIdArg(tool, QJsonObject{{"id", id}, {"x", 1}});
        QCOMPARE(out.value("id"), expected);
        QCOMPARE(out.value("x"), QJsonValue(1));
    }

    void fileDialogTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fileDialog");
        QTest::newRow("any case") << "sAVE aS" << true;
        QTest::newRow("Chinese") << " 另存为 " << true;
        QTest::newRow("prefix and a word") << "Open project" << true;
        QTest::newRow("prefix glued to letters") << "Opener" << false;
        QTest::newRow("prefix and a digit") << "Save2" << false;
        QTest::newRow("long title") << "Open the documents folder" << false;
        QTest::newRow("empty") << "  " << false;
    }
    void fileDialogTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, fileDialog);
        QCOMPARE(mcptools::looksLikeFileDialogTitle(title), fileDialog);
    }
};

QTEST_MAIN(TestMcpElements)
#include "tst_mcpelements.moc"
