// A change of the interface language while the program runs: the control center (at
// its page and settings group), the tray menu and the chat window come back in the new
// language; the rebuild waits while a dialog of a page runs and while the chat's turn
// runs; dates, numbers and Qt's own dialogs follow the program's language, not the
// session's.
#include "ai/aiprofile.h"
#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/hubcallbacks.h"
#include "app/languageswitch.h"
#include "capture/capturemanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/settingspagewiring.h"
#include "hub/trayservice.h"
#include "pins/pinmanager.h"
#include "settings/settingspanel.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/vorpixmessagebox.h"

#include "../ai/aitestutil.h"
#include "../ai/loopbackaiserver.h"
#include "../widgets/widgettest.h"
#include "hubtest.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

// The texts of the tray menu's rows, submenus included.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        texts << action->text().section(u'\t', 0, 0);
        if (action->menu())
            texts += menuTexts(action->menu());
    }
    return texts;
}

QString headTitle(ControlCenter *hub)
{
    for (QLabel *label : hub->findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("HubTitle"))
            return label->text();
    }
    return {};
}

} // namespace

class TestLanguageSwitch : public QObject {
    Q_OBJECT

    PinManager *m_pins = nullptr;
    app::HubDeps m_deps;

    void switchTo(const char *language) { ConfigManager::instance().setLanguage(QString::fromLatin1(language)); }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(ConfigManager::instance().language(), QStringLiteral("zh_CN"));
        QVERIFY(StorageService::instance().initialize());
        m_pins = new PinManager(qApp);
        m_deps = test::quietHubDeps(m_pins);
        app::installHubCallbacks(m_deps);
        aichatwiring::install(new CaptureManager(qApp), [](const QPixmap &) {});
        app::languageswitch::install(m_deps);
        TrayService::instance().buildMenu();
    }

    void cleanup()
    {
        switchTo("zh_CN");
        QTRY_VERIFY(menuTexts(TrayService::instance().menu()).contains(QStringLiteral("退出")));
    }

    void cleanupTestCase() { delete app::hubGuard.data(); }

    // The control center shown at the settings' About group, and the tray menu: both
    // come back in English, the hub at the same page, group and place; and back again.
    void openWindowsFollowTheLanguage()
    {
        app::ensureControlCenter(m_deps);
        ControlCenter *before = app::hubGuard;
        QVERIFY(before);
        // A place and size of the user's own, wholly on the screen.
        const QRect area = before->screen()->availableGeometry();
        const QRect placed(area.topLeft() + QPoint(10, 20),
                           QSize(std::min(1280, area.width() - 20), std::min(820, area.height() - 40)));
        before->setGeometry(placed);
        before->showPage(Page::Settings);
        app::settingsPage()->showTab(SettingsPanel::About);
        QCOMPARE(headTitle(before), QStringLiteral("设置"));
        QVERIFY(menuTexts(TrayService::instance().menu()).contains(QStringLiteral("退出")));
        // Where the window is once its page shows (it may grow to what the page needs,
        // and stays wholly on the screen).
        QTRY_VERIFY(area.contains(before->geometry()));
        const QRect held = before->geometry();

        switchTo("en_US");
        QTRY_VERIFY(app::hubGuard && app::hubGuard.data() != before);
        ControlCenter *after = app::hubGuard;
        QVERIFY(after->isVisible());
        QCOMPARE(after->currentPage(), Page::Settings);
        QCOMPARE(headTitle(after), QStringLiteral("Settings"));
        QCOMPARE(app::settingsPage()->currentGroup(), int(SettingsPanel::About));
        QTRY_COMPARE(after->geometry(), held);
        QTRY_VERIFY(menuTexts(TrayService::instance().menu()).contains(QStringLiteral("Quit")));
        QVERIFY(!menuTexts(TrayService::instance().menu()).contains(QStringLiteral("退出")));

        switchTo("zh_CN");
        QTRY_VERIFY(app::hubGuard && app::hubGuard.data() != after);
        QCOMPARE(headTitle(app::hubGuard), QStringLiteral("设置"));
    }

    // A hidden control center is only dropped: the next opening builds it in the new
    // language.
    void hiddenControlCenterIsBuiltAnew()
    {
        app::ensureControlCenter(m_deps);
        app::hubGuard->hide();
        switchTo("en_US");
        QTRY_VERIFY(!app::hubGuard);
        app::ensureControlCenter(m_deps);
        QVERIFY(app::hubGuard && app::hubGuard->isVisible());
        app::hubGuard->showPage(Page::Start);
        QCOMPARE(headTitle(app::hubGuard), QStringLiteral("Start"));
    }

    // A dialog a page opened runs its own event loop inside the page's code: the page
    // stays until the dialog is closed, then the hub is rebuilt.
    void waitsForADialogOfAPage()
    {
        app::ensureControlCenter(m_deps);
        QPointer<ControlCenter> before = app::hubGuard.data();
        bool refused = false;
        bool keptWhileOpen = false;
        QTimer::singleShot(0, before, [&] {
            auto *box = new VorpixMessageBox(before, VorpixMessageBox::Info, QStringLiteral("Vorpix"), QStringLiteral("…"),
                                             QString(), QString());
            QTimer::singleShot(0, box, [&, box] {
                // The language changes while the box is up: nothing is rebuilt under it.
                switchTo("en_US");
                refused = !app::languageswitch::rebuildOpenWindows(m_deps);
                keptWhileOpen = !before.isNull();
                box->reject();
            });
            box->exec();
            delete box;
        });
        QTRY_VERIFY(app::hubGuard && app::hubGuard.data() != before.data());
        QVERIFY(refused);
        QVERIFY(keptWhileOpen);
    }

    // The chat window is rebuilt with its conversation, but only once its turn ended.
    void chatWaitsForItsTurn()
    {
        LoopbackAiServer server;
        LoopbackAiServer::Answer held = LoopbackAiServer::sse("data: {\"type\":\"message_start\"}\n\n");
        held.holdOpen = true;
        server.answers = {held};
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), server.url(QStringLiteral("/v1")),
                           QStringLiteral("m1"), std::nullopt, QStringLiteral("sk-test"));
        if (app::g_detachAiFromHub)
            app::g_detachAiFromHub();
        QPointer<AiChatDialog> before = aichatwiring::chatWindow();
        before->present();
        before->sendText(QStringLiteral("Hello"));
        QTRY_VERIFY(before->hasRunningTurn());
        const qint64 conversation = before->currentConversationId();
        QVERIFY(conversation > 0);
        before->setDraftText(QStringLiteral("half a question"));

        switchTo("en_US");
        QTRY_VERIFY(menuTexts(TrayService::instance().menu()).contains(QStringLiteral("Quit")));
        // The turn still runs: the window stays as it is.
        QVERIFY(!aichatwiring::rebuildChatWindow());
        QVERIFY(before && aichatwiring::existingChatWindow() == before.data());

        before->onStopClicked();
        QTRY_VERIFY(aichatwiring::existingChatWindow() && aichatwiring::existingChatWindow() != before.data());
        AiChatDialog *after = aichatwiring::existingChatWindow();
        QCOMPARE(after->currentConversationId(), conversation);
        QCOMPARE(after->draftText(), QStringLiteral("half a question"));
        QVERIFY(after->isVisible());
        QCOMPARE(after->windowTitle(), QCoreApplication::translate("vorpix::AiChatDialog", "AI 对话"));
        QVERIFY(after->windowTitle() != QStringLiteral("AI 对话"));
        after->hide();
    }

    // Qt's own dialogs and the locale follow the program's language; the desktop's file
    // dialogs are used only where they speak it too.
    void dialogsAndDatesFollowTheProgram_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QLocale::Language>("locale");
        QTest::newRow("Chinese") << QStringLiteral("zh_CN") << QStringLiteral("取消") << QLocale::Chinese;
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("Cancel") << QLocale::English;
    }
    void dialogsAndDatesFollowTheProgram()
    {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        QFETCH(QLocale::Language, locale);
        ConfigManager::instance().setLanguage(language);
        QCOMPARE(QLocale().language(), locale);
        // This test's session has no language ("C"): its desktop speaks English.
        QCOMPARE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs), language == QLatin1String("zh_CN"));
        QFileDialog dialog(nullptr, QStringLiteral("Vorpix"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QDialogButtonBox *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
    }

    void sessionSpeaks_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("languageList");
        QTest::addColumn<QString>("speaks");
        QTest::newRow("no language") << QString() << QString() << "en";
        QTest::newRow("C") << "C.UTF-8" << QString() << "en";
        QTest::newRow("English") << "en_US.UTF-8" << QString() << "en";
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << QString() << "zh";
        QTest::newRow("German") << "de_DE.UTF-8" << QString() << "de";
        QTest::newRow("LANGUAGE first") << "de_DE.UTF-8" << "zh_CN:en" << "zh";
    }
    void sessionSpeaks()
    {
        QFETCH(QString, lang);
        QFETCH(QString, languageList);
        QFETCH(QString, speaks);
        QProcessEnvironment environment;
        if (!lang.isEmpty())
            environment.insert(QStringLiteral("LANG"), lang);
        if (!languageList.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), languageList);
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")})
            QCOMPARE(Application::sessionSpeaks(environment, language), language == speaks);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestLanguageSwitch)

#include "tst_languageswitch.moc"
