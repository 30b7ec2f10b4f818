// The General, AI and About groups as a user meets them: start with the session, the
// file associations read from and written to the desktop's entries, the AI cards'
// messages, the build information and the update banner.
#include "platform/shellintegration.h"
#include "settings/aboutsources.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/banner.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace vorpix;
Q_DECLARE_METATYPE(AboutSources::Phase)
Q_DECLARE_METATYPE(ui::Banner::Kind)

namespace {

// Tests write the public fields directly and the overrides hand them out unchanged. A field change
// alone tells the panel nothing: the test emits updateStateChanged() itself, as updateBanner()
// does.
class FakeAbout final : public AboutSources {
public:
    Phase ph = Phase::Idle;
    QString version, notes, commitText;
    bool dirty = false;
    // Serves both as the last check and as the last successful one, so a failed check is expressed
    // by `failure` and not by two different times. A null value stands for no check so far.
    QDateTime last;
    QString failure;
    // Counts manual checks only; nothing else in the fake raises it, so a value of 1 after one
    // click also shows that building or refreshing the page started no check.
    int checks = 0;
    Phase phase() const override { return ph; }
    QString offeredVersion() const override { return version; }
    QString offeredNotes() const override { return notes; }
    QDateTime lastCheckAt() const override { return last; }
    QDateTime lastSuccessfulCheckAt() const override { return last; }
    QString lastCheckFailure() const override { return failure; }
    void checkManually() override { ++checks; }
    bool autoCheckBlockedInThisBuild() const override { return false; }
    QString buildDate() const override { return QStringLiteral("2026-12-13 19:30:05 +08:00"); }
    QString compiler() const override { return QStringLiteral("GCC 12.2.0"); }
    QString commit() const override { return commitText; }
    bool commitDirty() const override { return dirty; }
    // The three rows differ on purpose: Qt has a version and a source link, gifski has a remark in
    // place of the version and no link, and the OCR row repeats the `ocr` argument as its version.
    // buildInformation() relies on the link difference and on the count of three.
    QList<DependencyRow> dependencyRows(const QString &ocr) const override
    {
        return {{QStringLiteral("Qt"), QStringLiteral("6.4.2"), {}, QStringLiteral("LGPL-3.0"), QStringLiteral("界面"),
                 QStringLiteral("https://download.qt.io"), QStringLiteral("download.qt.io")},
                {QStringLiteral("gifski"), {}, QStringLiteral("随系统"), QStringLiteral("AGPL-3.0"), QStringLiteral("GIF"), {}, {}},
                {QStringLiteral("OCR"), ocr, {}, QStringLiteral("agpl-ish"), QStringLiteral("识字"), {}, {}}};
    }
    void showNoticesDialog(QWidget *) override {}
    // The .invalid top-level domain is reserved and never resolves, so opening it by accident
    // reaches no real site.
    QString websiteUrl() const override { return QStringLiteral("https://example.invalid"); }
    QString docsUrl() const override { return QStringLiteral("https://example.invalid/docs"); }
    QWidget *buildShowcase(QWidget *) override { return nullptr; }
};

// Worked out at each call from the current XDG configuration folder, so it follows whatever
// environment the test runs in.
QString autostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/vorpix.desktop");
}

// Takes the extension without its dot ("png" finds "assoc-png"), while FileAssociation's lists
// carry the dot (".png").
QCheckBox *assocBox(SettingsPanel &panel, const char *ext)
{
    return test::named<QCheckBox>(&panel, QStringLiteral("assoc-") + QLatin1String(ext));
}

} // namespace

class TestSettingsGroups : public test::SettingsPanelTest {
    Q_OBJECT
private Q_SLOTS:
    // Installed sources and factories outlive the test function that set them. Left in place, they
    // would give aiCardPlacesWithoutFactories() the fake cards, whose lambdas refer to local
    // counters that are gone by then.
    void cleanup()
    {
        m_panel.reset();
        AboutSources::install(nullptr);
        settingsai::setServicesCardFactory({});
        settingsai::setProxyCardFactory({});
    }

    // An entry left by another copy of the program loads as off; Apply with the
    // switch on replaces it with this program, with it off removes it.
    void autostartFollowsTheEntryNotTheKey()
    {
        QVERIFY(QDir().mkpath(QFileInfo(autostartFile()).absolutePath()));
        QVERIFY(test::writeFile(autostartFile(), "[Desktop Entry]\nType=Application\nName=Vorpix\n"
                                                 "Exec=\"/opt/old place/vorpix\" --minimized\n"));
        // The key now says on while the entry names another program, so a switch that read the key
        // would show on and fail the next check.
        ConfigManager::instance().setAutoStart(true);
        SettingsPanel &panel = freshPanel();
        auto *sw = test::named<ui::Switch>(&panel, QStringLiteral("general-autostart"));
        QVERIFY(!sw->isChecked());
        sw->setChecked(true);
        panel.onApplyClicked();
        QVERIFY(AutoStart::isEnabled());
        QVERIFY(!test::readFile(autostartFile()).contains("/opt/old place"));
        // Apply brings the key in line with the switch, in the file as well as in memory.
        QCOMPARE(test::fileValue(QStringLiteral("startup/autoStart")).toString(), QStringLiteral("true"));

        // The first Apply left the key at true, so key and entry disagree once more, this time to
        // test Apply with the switch left off.
        QVERIFY(test::writeFile(autostartFile(), "[Desktop Entry]\nExec=/opt/other/vorpix --minimized\n"));
        SettingsPanel &again = freshPanel();
        QVERIFY(!test::named<ui::Switch>(&again, QStringLiteral("general-autostart"))->isChecked());
        // Nothing was changed on this panel. Apply must still act on the off state, removing the
        // foreign entry and turning the stored key from true to false.
        again.onApplyClicked();
        QVERIFY(!QFileInfo::exists(autostartFile()));
        QCOMPARE(test::fileValue(QStringLiteral("startup/autoStart")).toString(), QStringLiteral("false"));
    }

    // "应用关联" writes what is ticked and the boxes read back what the desktop holds;
    // the page reads it again whenever it is shown.
    void associationsRoundTrip()
    {
        // Starts from no associations, since both the unticked boxes and the status text below
        // depend on it.
        FileAssociation::unregister();
        SettingsPanel &panel = freshPanel();
        for (QCheckBox *box : panel.findChildren<QCheckBox *>())
            if (box->accessibleName().startsWith(QLatin1String("assoc-")))
                QVERIFY(!box->isChecked());
        // The status line has no name of its own, so it is reached as the last HintLabel beside
        // the Apply button. The pointer is kept, and its text is read again after Apply.
        const QList<QLabel *> status = test::named<QPushButton>(&panel, QStringLiteral("assoc-apply"))->parentWidget()->findChildren<QLabel *>(
            QStringLiteral("HintLabel"));
        QVERIFY(!status.isEmpty());
        QVERIFY(status.last()->text().startsWith(QStringLiteral("当前没有关联任何格式")));

        assocBox(panel, "png")->setChecked(true);
        assocBox(panel, "gif")->setChecked(true);
        test::named<QPushButton>(&panel, QStringLiteral("assoc-apply"))->click();
        QCOMPARE(FileAssociation::registeredExtensions(), (QStringList{QStringLiteral(".png"), QStringLiteral(".gif")}));
        QVERIFY(status.last()->text().startsWith(QStringLiteral("当前已关联：.png .gif。")));
        QCOMPARE(panel.inlineToastLabel()->text(), QStringLiteral("✓ 文件关联已更新"));

        // Ticks the boxes without writing anything. Cancel then leaves the ticks alone, and the
        // desktop still holds only the two formats applied before.
        test::named<QPushButton>(&panel, QStringLiteral("assoc-select-all"))->click();
        panel.onCancelClicked(); // the boxes are not part of the transaction
        QVERIFY(assocBox(panel, "tiff")->isChecked());
        QCOMPARE(FileAssociation::registeredExtensions().size(), 2);

        // Changed outside while the page is hidden: shown again, it reads the truth.
        panel.show();
        // One show and hide first, so that the show after the outside change is a repeated one and
        // not the panel's first.
        panel.hide();
        // Replaces the registered set instead of adding to it: .png and .gif go and .jpg is left.
        FileAssociation::registerForImages({QStringLiteral(".jpg")});
        panel.show();
        QVERIFY(assocBox(panel, "jpg")->isChecked());
        // The png box was still ticked from select-all, so finding it clear proves that showing
        // the page overwrites unapplied ticks with the desktop's state.
        QVERIFY(!assocBox(panel, "png")->isChecked());

        test::named<QPushButton>(&panel, QStringLiteral("assoc-select-none"))->click();
        // Applying with no box ticked is the way to drop every association, not a request that
        // gets ignored.
        test::named<QPushButton>(&panel, QStringLiteral("assoc-apply"))->click();
        QVERIFY(FileAssociation::registeredExtensions().isEmpty());
    }

    // The desktop's tool for default applications: without one the button is hidden
    // and the banner says where the choice is made; with one (a stand-in on the PATH)
    // the button starts it.
    void defaultAppsTool()
    {
        QTemporaryDir bin;
        // The PATH holds nothing but an empty folder, so a settings tool installed on the machine
        // running the test cannot be found. The old value returns when the guard leaves scope.
        const test::ScopedEnv path("PATH", QFile::encodeName(bin.path()));
        const test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
        {
            SettingsPanel &panel = freshPanel();
            // The panel is not shown here, and isVisible() would be false for any child of it.
            // isVisibleTo() asks whether the button would appear if the panel did.
            QVERIFY(!test::named<QPushButton>(&panel, QStringLiteral("assoc-open-system"))->isVisibleTo(&panel));
            QStringList texts;
            for (QLabel *label : panel.findChildren<QLabel *>())
                texts << label->text();
            QVERIFY(texts.filter(QStringLiteral("在文件管理器里右键一张图片")).size() == 1);
        }
        const QString ran = bin.filePath(QStringLiteral("ran"));
        // The script writes its arguments to `ran`, so that file's existence proves it was
        // started. It needs only /bin/sh by full path and the shell's own echo, and so works with
        // the reduced PATH.
        QVERIFY(test::writeFile(bin.filePath(QStringLiteral("xfce4-mime-settings")),
                                "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(ran) + "'\n"));
        QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xfce4-mime-settings")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(FileAssociation::systemDefaultAppsSettingsCommand(),
                 QStringList{bin.filePath(QStringLiteral("xfce4-mime-settings"))});
        // A new panel, built now that the tool can be found; the earlier one was built without it.
        SettingsPanel &panel = freshPanel();
        QPushButton *open = test::named<QPushButton>(&panel, QStringLiteral("assoc-open-system"));
        QVERIFY(open->isVisibleTo(&panel));
        open->click();
        // The tool runs as a separate process, so its file turns up some time after the click
        // returns.
        QTRY_VERIFY(QFileInfo::exists(ran));
    }

    // The AI cards come from their factories and take part in load and Apply; their
    // messages show on the page's line by level, and an unknown level reads as
    // information.
    void aiCardsAndNotices()
    {
        // Keeps the callback handed to the services card, so the test can later report messages
        // just as a real card would.
        settingsai::Notice notice;
        int loads = 0, saves = 0;
        settingsai::setServicesCardFactory([&](const settingsai::Notice &n) {
            notice = n;
            auto *w = new QLabel(QStringLiteral("services"));
            w->setAccessibleName(QStringLiteral("fake-services"));
            // The empty last member means that this card has nothing to save, and Apply has to
            // pass over it. Only the proxy card below supplies a save step.
            return settingsai::EmbeddedCard{w, [&] { ++loads; }, {}};
        });
        settingsai::setProxyCardFactory([&](const settingsai::Notice &) {
            auto *w = new QLabel(QStringLiteral("proxy"));
            w->setAccessibleName(QStringLiteral("fake-proxy"));
            return settingsai::EmbeddedCard{w, [&] { ++loads; }, [&] { ++saves; }};
        });
        SettingsPanel &panel = freshPanel();
        QVERIFY(test::named<QLabel>(panel.groupPage(SettingsPanel::Ai), QStringLiteral("fake-services")));
        QVERIFY(test::named<QLabel>(panel.groupPage(SettingsPanel::Ai), QStringLiteral("fake-proxy")));
        // One load for each of the two cards while the panel is built.
        QCOMPARE(loads, 2);
        panel.onApplyClicked();
        QCOMPARE(saves, 1);
        panel.onCancelClicked();
        // Apply and Cancel together add one load per card: 2 + 2 = 4. A reload on Apply as well
        // would make it 6.
        QCOMPARE(loads, 4);

        // Level 3 lies outside the known levels 0 to 2 and must fall back to the information sign.
        const struct {
            int level;
            QString shown;
        } cases[] = {{0, QStringLiteral("ℹ 已删除")}, {1, QStringLiteral("✓ 已删除")}, {2, QStringLiteral("⚠ 已删除")},
                     {3, QStringLiteral("ℹ 已删除")}};
        for (const auto &k : cases) {
            notice(k.level, QStringLiteral("已删除"));
            QCOMPARE(panel.inlineToastLabel()->text(), k.shown);
            QCOMPARE(panel.inlineToastTimer()->interval(), 3000);
        }

        QSignalSpy chat(&panel, &SettingsPanel::aiChatRequested);
        test::named<QPushButton>(&panel, QStringLiteral("ai-open-chat"))->click();
        QCOMPARE(chat.size(), 1);
    }

    // Without factories the two places are there, empty.
    void aiCardPlacesWithoutFactories()
    {
        // Depends on cleanup() having cleared the factories of the test before.
        SettingsPanel &panel = freshPanel();
        QVERIFY(test::named<QFrame>(panel.groupPage(SettingsPanel::Ai), QStringLiteral("ai-services-card")));
        QVERIFY(test::named<QFrame>(panel.groupPage(SettingsPanel::Ai), QStringLiteral("ai-proxy-card")));
    }

    // Covers the build rows, their clipboard form and the component table. The commit row exists
    // only when the source gives a commit text, and it goes in at index 3, so the count grows from
    // 5 to 6; a dirty tree adds "+" to the commit.
    void buildInformation()
    {
        FakeAbout about;
        AboutSources::install(&about);
        // Asked on the class before any panel exists: the rows depend on the installed source
        // alone.
        QList<SettingsPanel::BuildInfoRow> rows = SettingsPanel::buildInfoRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].key, QStringLiteral("版本"));
        QCOMPARE(rows[0].value, QStringLiteral("3.9.5"));
        QCOMPARE(rows[2].value, QStringLiteral("%1 · GCC 12.2.0").arg(QStringLiteral(QT_VERSION_STR)));
        about.commitText = QStringLiteral("abc1234");
        about.dirty = true;
        rows = SettingsPanel::buildInfoRows();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[3].key, QStringLiteral("提交"));
        QCOMPARE(rows[3].value, QStringLiteral("abc1234+"));

        SettingsPanel &panel = freshPanel();
        panel.copyBuildInfoToClipboard();
        const QStringList lines = QApplication::clipboard()->text().split(u'\n');
        // One line per row in the form "key: value", with line breaks only between rows. A
        // trailing break would add an empty seventh entry.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("版本: 3.9.5"));
        QCOMPARE(lines[1], QStringLiteral("构建日期: 2026-12-13 19:30:05 +08:00"));
        QCOMPARE(lines[3], QStringLiteral("提交: abc1234+"));
        QVERIFY(!QApplication::clipboard()->text().endsWith(u'\n'));
        QCOMPARE(panel.inlineToastLabel()->text(), QStringLiteral("✓ 构建信息已复制，可以直接贴进问题反馈里。"));

        // The component table: licence tones and the source column.
        QWidget *page = panel.groupPage(SettingsPanel::About);
        QVERIFY(test::named<QPushButton>(page, QStringLiteral("Qt 的源码")));
        QVERIFY(!test::named<QPushButton>(page, QStringLiteral("gifski 的源码")));
        // Stays false if the page has no footer label at all, so a missing footer fails as well as
        // a wrong count.
        bool counted = false;
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("DepFooter")))
            counted = l->text() == QStringLiteral("共 3 个第三方组件 · 许可证类型见上表");
        QVERIFY(counted);
    }

    // Each row pairs a state of the source with the banner's kind, title and text. The offered
    // version is the same 4.0.0 in every row, so the titles also show in which phases it is
    // mentioned.
    void updateBanner_data()
    {
        QTest::addColumn<AboutSources::Phase>("phase");
        QTest::addColumn<QDateTime>("last"); // of a successful check
        QTest::addColumn<QString>("failure"); // of the last check
        QTest::addColumn<QString>("notes");
        QTest::addColumn<ui::Banner::Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        using P = AboutSources::Phase;
        using K = ui::Banner::Kind;
        // Takes the date from the clock and fixes the time, so the expected "今天 09:05" holds on
        // whatever day the test runs.
        const QDateTime today(QDate::currentDate(), QTime(9, 5));
        // A day that is not today appears as month, day and time without the year: 2025-03-04
        // 17:40 becomes "03-04 17:40".
        const QDateTime earlier(QDate(2025, 3, 4), QTime(17, 40));
        QTest::newRow("never checked") << P::Idle << QDateTime() << QString() << QString() << K::Info << QStringLiteral("尚未检查过更新")
                                       << QStringLiteral("当前 v3.9.5 · 还没有检查过");
        QTest::newRow("up to date today") << P::Idle << today << QString() << QString() << K::Success << QStringLiteral("已是最新版本")
                                          << QStringLiteral("当前 v3.9.5 · 上次检查 今天 09:05");
        // A failed check is never "up to date": the failure and the last check that
        // succeeded, if any.
        QTest::newRow("failed, never succeeded") << P::Idle << QDateTime() << QStringLiteral("网络异常，无法连接更新服务器：主机没有找到")
                                                 << QString() << K::Danger << QStringLiteral("检查更新失败")
                                                 << QStringLiteral("当前 v3.9.5 · 网络异常，无法连接更新服务器：主机没有找到 · 还没有成功检查过");
        // The phase is Idle and a successful check is on record, exactly as in the up-to-date row.
        // The failure text alone turns the banner to Danger and changes "上次检查" to "上次成功检查".
        QTest::newRow("failed after a success") << P::Idle << earlier << QStringLiteral("更新清单格式错误：x") << QString()
                                                << K::Danger << QStringLiteral("检查更新失败")
                                                << QStringLiteral("当前 v3.9.5 · 更新清单格式错误：x · 上次成功检查 03-04 17:40");
        QTest::newRow("checking") << P::Checking << earlier << QString() << QString() << K::Info << QStringLiteral("正在检查更新")
                                  << QStringLiteral("当前 v3.9.5 · 正在读取 update.json。");
        // The blanks around the notes are trimmed before they are joined to the text.
        QTest::newRow("available") << P::Available << earlier << QString() << QStringLiteral(" 修好了截图 ") << K::Warning
                                   << QStringLiteral("有新版本 v4.0.0")
                                   << QStringLiteral("当前 v3.9.5 · 上次检查 03-04 17:40　更新内容：修好了截图");
        // Notes made only of blanks and a line break count as none, so no "更新内容：" heading is left
        // with nothing after it.
        QTest::newRow("downloading, blank notes") << P::Downloading << earlier << QString() << QStringLiteral("  \n ") << K::Warning
                                                  << QStringLiteral("有新版本 v4.0.0")
                                                  << QStringLiteral("当前 v3.9.5 · 上次检查 03-04 17:40");
        QTest::newRow("paused") << P::Paused << earlier << QString() << QString() << K::Warning << QStringLiteral("有新版本 v4.0.0")
                                << QStringLiteral("当前 v3.9.5 · 上次检查 03-04 17:40");
        QTest::newRow("ready") << P::Ready << earlier << QString() << QString() << K::Warning
                               << QStringLiteral("新版本已下载，重启即可安装") << QStringLiteral("当前 v3.9.5 · 上次检查 03-04 17:40");
        // The one phase whose text leaves out the current version and the last check.
        QTest::newRow("installing") << P::Installing << earlier << QString() << QString() << K::Info << QStringLiteral("正在安装新版本")
                                    << QStringLiteral("应用将自动关闭并在装好后重新打开。");
    }
    // Builds the panel while the fake is still idle and changes the state afterwards, so this
    // tests the refresh of an existing banner and not only its first build.
    void updateBanner()
    {
        QFETCH(AboutSources::Phase, phase);
        QFETCH(QDateTime, last);
        QFETCH(QString, failure);
        QFETCH(QString, notes);
        QFETCH(ui::Banner::Kind, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        FakeAbout about;
        about.version = QStringLiteral("4.0.0");
        AboutSources::install(&about);
        SettingsPanel &panel = freshPanel();
        about.ph = phase;
        about.last = last;
        about.failure = failure;
        about.notes = notes;
        // The labels are read straight after this with no turn of the event loop, so the banner
        // has to be updated before the emit returns.
        Q_EMIT about.updateStateChanged();
        ui::Banner *banner = panel.groupPage(SettingsPanel::About)->findChild<ui::Banner *>();
        QVERIFY(banner);
        QCOMPARE(banner->kind(), kind);
        QCOMPARE(banner->titleLabel()->text(), title);
        QCOMPARE(banner->textLabel()->text(), text);
        // The banner's check button asks the service.
        test::named<QPushButton>(banner, QStringLiteral("检查更新"))->click();
        // Holds for every row, so the button must exist and be enabled in every phase listed:
        // click() does nothing on a disabled button.
        QCOMPARE(about.checks, 1);
    }
};

// The test class is declared in this .cpp file, so its generated moc code has to be included below
// it.
VORPIX_WIDGET_TEST_MAIN(TestSettingsGroups)
#include "tst_settingsgroups.moc"
