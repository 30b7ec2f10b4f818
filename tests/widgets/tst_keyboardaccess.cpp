// The program's kit for keyboard and screen-reader users, on small windows of its own:
// the one focus ring shows round whatever control the keys reach and reads at 3:1 on
// what lies round it, Enter presses the focused button, and a control is named for
// screen readers by what a sighted user reads beside it. The checks that the contrast
// walk applies to every window of the program find what they look for.
#include "accesschecks.h"
#include "widgets/focusring.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/keyfield.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vorpix;

namespace {

// A window of one colour holding `control`.
std::unique_ptr<QWidget> groundWith(const QColor &ground, QWidget *control)
{
    auto root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("Ground"));
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(QStringLiteral("#Ground { background: %1; }").arg(ground.name()));
    auto *layout = new QHBoxLayout(root.get());
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(control);
    root->resize(320, 140);
    return root;
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind of control shows the focus, on the grounds it lies on in the program
    // (light and dark surfaces, the dark bars, an orange fill), whatever its own state.
    void focusShowsOnEveryGround_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QString>("kind");
        QTest::addRow("switch on, light card") << QColor(0xFF, 0xFF, 0xFF) << QStringLiteral("switch");
        QTest::addRow("switch on, dark card") << ui::Color::SurfaceRaised << QStringLiteral("switch");
        QTest::addRow("check box, light page") << ui::Light::SheetCanvas << QStringLiteral("checkbox");
        QTest::addRow("segment, dark page") << ui::Color::SurfaceBase << QStringLiteral("segment");
        QTest::addRow("button, sunken light") << ui::Light::SurfaceSunken << QStringLiteral("button");
        QTest::addRow("checked tool, dark bar") << QColor(0x2C, 0x28, 0x20) << QStringLiteral("tool");
        QTest::addRow("button, orange fill") << ui::Light::BrandFill << QStringLiteral("button");
    }
    void focusShowsOnEveryGround()
    {
        QFETCH(QColor, ground);
        QFETCH(QString, kind);
        test::useTheme(test::contrast::luminance(ground) < 0.18);
        QWidget *control = nullptr;
        if (kind == QLatin1String("switch")) {
            auto *toggle = new ui::Switch;
            toggle->setChecked(true);
            control = toggle;
        } else if (kind == QLatin1String("checkbox")) {
            auto *box = new QCheckBox(QStringLiteral("每次都问"));
            box->setChecked(true);
            control = box;
        } else if (kind == QLatin1String("segment")) {
            auto *segment = new ui::Segment;
            segment->addItem(QStringLiteral("跟随系统"), std::nullopt, "theme-auto");
            segment->addItem(QStringLiteral("亮色"), std::nullopt, "theme-light");
            control = segment;
        } else if (kind == QLatin1String("tool")) {
            auto *tool = new QToolButton;
            tool->setCheckable(true);
            tool->setChecked(true);
            tool->setFocusPolicy(Qt::TabFocus);
            tool->setFixedSize(33, 33);
            tool->setIcon(IconFactory::make(IconFactory::Square, QColor(0x17, 0x14, 0x0F), 24));
            tool->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;border-radius:4px;}"
                                               "QToolButton:checked{background:#C7752C;}"));
            control = tool;
        } else {
            control = new QPushButton(QStringLiteral("保存"));
        }
        const auto root = groundWith(ground, control);
        QVERIFY(showActive(root.get()));
        const QStringList faults = test::access::hiddenFocus(root.get(), QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(faults.isEmpty(), qUtf8Printable(faults.join(u'\n')));
    }

    // The ring is for the keyboard: a click shows none, Tab shows it round the control it
    // reached; it follows the control as its page scrolls and goes when it hides.
    void ringFollowsTheKeyboard()
    {
        test::useTheme(false);
        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        auto *first = new QLineEdit;
        layout->addWidget(first);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(120);
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *second = new QLineEdit;
        pageLayout->addSpacing(30);
        pageLayout->addWidget(second);
        pageLayout->addSpacing(600);
        scroll->setWidget(page);
        scroll->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(scroll);
        root.resize(300, 220);
        QVERIFY(showActive(&root));

        QTest::mouseClick(first, Qt::LeftButton);
        QTRY_VERIFY(first->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(!ui::FocusRing::shown());

        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(second->hasFocus());
        QTRY_VERIFY(ui::FocusRing::shown() && ui::FocusRing::shown()->control() == second);
        const auto ringCentre = [] {
            ui::FocusRing *ring = ui::FocusRing::shown();
            return ring ? ring->mapToGlobal(ring->rect().center()) : QPoint();
        };
        const auto controlCentre = [second] { return second->mapToGlobal(second->rect().center()); };
        QTRY_COMPARE(ringCentre(), controlCentre());
        scroll->verticalScrollBar()->setValue(20);
        QTRY_COMPARE(ringCentre(), controlCentre());
        second->hide();
        QTRY_VERIFY(!ui::FocusRing::shown());
    }

    // Enter presses the focused button as Space does, once; a dialog's own default
    // button keeps its own handling, and a key field that records takes Enter as a key.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("clicks");
        QTest::addRow("tool button") << QStringLiteral("tool") << 1;
        QTest::addRow("push button in a window") << QStringLiteral("push") << 1;
        QTest::addRow("push button in a dialog") << QStringLiteral("dialog") << 1;
        QTest::addRow("key field recording") << QStringLiteral("keyfield") << 0;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, clicks);
        std::unique_ptr<QWidget> window(kind == QLatin1String("dialog") ? new QDialog : new QWidget);
        auto *layout = new QHBoxLayout(window.get());
        QAbstractButton *button = nullptr;
        ui::KeyField *field = nullptr;
        if (kind == QLatin1String("tool")) {
            button = new QToolButton;
            button->setText(QStringLiteral("撤销"));
        } else if (kind == QLatin1String("keyfield")) {
            button = field = new ui::KeyField;
        } else {
            button = new QPushButton(QStringLiteral("保存"));
        }
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
        layout->addWidget(new QLineEdit);
        QVERIFY(showActive(window.get()));
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        std::unique_ptr<QSignalSpy> chosen;
        if (field) {
            chosen = std::make_unique<QSignalSpy>(field, &ui::KeyField::keysChosen);
            field->startRecording();
            QVERIFY(field->isRecording());
        }
        QTest::keyClick(button, Qt::Key_Return);
        if (kind == QLatin1String("dialog")) {
            // The dialog's button pressed itself, at once and only once.
            QCOMPARE(clicked.count(), 1);
            QVERIFY(!button->isDown());
        } else if (field) {
            QCOMPARE(chosen->count(), 1);
            QCOMPARE(field->keys(), QKeySequence(Qt::Key_Return));
            QVERIFY(!button->isDown());
        } else {
            QTRY_COMPARE(clicked.count(), clicks);
        }
        QCOMPARE(clicked.count(), clicks);
    }

    // A control is named for screen readers by what a sighted user reads beside it: a
    // control without a name takes its label's text (or its tool tip), one named by an id
    // keeps the id and is described by its label, a button keeps its own text as its
    // name; a description someone gave stays. The label of a form row is its control's
    // buddy.
    void controlsAreNamedByWhatTheyShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addRow("combo named by an id") << QStringLiteral("id-combo") << QStringLiteral("general-language")
                                              << QStringLiteral("界面语言");
        QTest::addRow("field without a name") << QStringLiteral("field") << QStringLiteral("界面语言") << QString();
        QTest::addRow("button with a text") << QStringLiteral("button") << QStringLiteral("浏览…") << QStringLiteral("界面语言");
        QTest::addRow("icon button with a tool tip") << QStringLiteral("icon") << QStringLiteral("撤销 (Ctrl+Z)") << QString();
        QTest::addRow("name given after the tool tip") << QStringLiteral("renamed") << QStringLiteral("撤销") << QString();
        QTest::addRow("id with its own description") << QStringLiteral("described") << QStringLiteral("rec.scope.region")
                                                     << QStringLiteral("区域");
        QTest::addRow("combo beside a grid's label") << QStringLiteral("grid") << QStringLiteral("recording-format")
                                                     << QStringLiteral("默认格式");
        QTest::addRow("field after a label in a row") << QStringLiteral("row") << QStringLiteral("宽度") << QString();
        QTest::addRow("key field named by an id") << QStringLiteral("keys") << QStringLiteral("hotkey-captureRegion")
                                                  << QStringLiteral("界面语言 · F6");
    }
    void controlsAreNamedByWhatTheyShow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new ui::FormRow(QStringLiteral("界面语言"), QString());
        layout->addWidget(row);
        QWidget *control = nullptr;
        if (kind == QLatin1String("id-combo")) {
            auto *combo = new QComboBox;
            combo->setAccessibleName(QStringLiteral("general-language"));
            combo->addItems({QStringLiteral("简体中文"), QStringLiteral("English")});
            control = combo;
        } else if (kind == QLatin1String("field")) {
            control = new QLineEdit;
        } else if (kind == QLatin1String("button")) {
            control = new QPushButton(QStringLiteral("浏览…"));
        } else if (kind == QLatin1String("keys")) {
            // What it holds is heard after its label.
            auto *field = new ui::KeyField;
            field->setAccessibleName(QStringLiteral("hotkey-captureRegion"));
            field->setKeys(QKeySequence(Qt::Key_F6));
            control = field;
        } else if (kind == QLatin1String("described")) {
            auto *combo = new QComboBox;
            combo->setAccessibleName(QStringLiteral("rec.scope.region"));
            combo->setAccessibleDescription(QStringLiteral("区域"));
            control = combo;
        } else if (kind == QLatin1String("grid") || kind == QLatin1String("row")) {
            // Laid out by hand: the label before the control names it.
            auto *label = new QLabel(kind == QLatin1String("grid") ? QStringLiteral("默认格式") : QStringLiteral("宽度"));
            if (kind == QLatin1String("grid")) {
                auto *combo = new QComboBox;
                combo->setAccessibleName(QStringLiteral("recording-format"));
                control = combo;
                auto *grid = new QGridLayout;
                grid->addWidget(label, 0, 0);
                grid->addWidget(control, 0, 1);
                layout->addLayout(grid);
            } else {
                control = new QSpinBox;
                auto *line = new QHBoxLayout;
                line->addWidget(label);
                line->addSpacing(8);
                line->addWidget(control);
                layout->addLayout(line);
            }
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(label->buddy(), control);
        } else {
            auto *tool = new QToolButton;
            tool->setIcon(IconFactory::make(IconFactory::Undo, Qt::black, 24));
            tool->setToolTip(QStringLiteral("撤销 (Ctrl+Z)"));
            if (kind == QLatin1String("renamed"))
                tool->setAccessibleName(QStringLiteral("撤销"));
            layout->addWidget(tool);
            control = tool;
        }
        if (control->parentWidget() == nullptr) {
            row->addControl(control);
            QCOMPARE(row->label()->buddy(), control);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), name);
        if (!description.isEmpty())
            QCOMPARE(spoken->text(QAccessible::Description), description);
        QVERIFY2(test::access::unnamedControls(&window, QStringLiteral("fixture")).isEmpty(),
                 qUtf8Printable(test::access::unnamedControls(&window, QStringLiteral("fixture")).join(u'\n')));
        // A name taken from a tool tip follows it.
        if (kind == QLatin1String("icon") || kind == QLatin1String("renamed")) {
            control->setToolTip(QStringLiteral("重做 (Ctrl+Y)"));
            QCOMPARE(spoken->text(QAccessible::Name), kind == QLatin1String("icon") ? QStringLiteral("重做 (Ctrl+Y)") : name);
        }
    }

    // The walk's checks find what they look for: a control named only by an id, a field
    // that announces nothing, a control whose focus does not show.
    void checksFindFaults()
    {
        test::useTheme(false);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *combo = new QComboBox;
        combo->setAccessibleName(QStringLiteral("general-language"));
        layout->addWidget(combo);
        layout->addWidget(new QLineEdit);
        layout->addWidget(new QPushButton(QStringLiteral("好")));
        // An id with a description that leaves out the label shown beside it.
        auto *keysLabel = new QLabel(QStringLiteral("区域截图"));
        auto *keys = new QPushButton(QStringLiteral("F6"));
        keys->setAccessibleName(QStringLiteral("hotkey-captureRegion"));
        keys->setAccessibleDescription(QStringLiteral("F6"));
        keysLabel->setBuddy(keys);
        layout->addWidget(keysLabel);
        layout->addWidget(keys);
        QVERIFY(showActive(&window));
        const QStringList unnamed = test::access::unnamedControls(&window, QStringLiteral("fixture"));
        QCOMPARE(unnamed.size(), 3);
        QVERIFY2(unnamed.join(u'\n').contains(QStringLiteral("labelled \"区域截图\"")), qUtf8Printable(unnamed.join(u'\n')));
        QVERIFY2(unnamed.join(u'\n').contains(QStringLiteral("only the id \"general-language\"")), qUtf8Printable(unnamed.join(u'\n')));
        QVERIFY2(unnamed.join(u'\n').contains(QStringLiteral("QLineEdit")), qUtf8Printable(unnamed.join(u'\n')));

        auto *button = new QPushButton(QStringLiteral("保存"));
        button->setProperty("vxNoFocusRing", true);
        button->setStyleSheet(QStringLiteral("QPushButton{background:#FFFFFF;border:1px solid #E4DFD6;}"));
        const auto root = groundWith(Qt::white, button);
        QVERIFY(showActive(root.get()));
        const QStringList hidden = test::access::hiddenFocus(root.get(), QStringLiteral("fixture"));
        QCOMPARE(hidden.size(), 1);
        QVERIFY2(hidden.constFirst().contains(QStringLiteral("\"保存\"")), qUtf8Printable(hidden.constFirst()));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestKeyboardAccess)

#include "tst_keyboardaccess.moc"
