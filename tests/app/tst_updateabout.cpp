// The settings' About group over the program's own sources: the update service's
// state after real checks against a loopback download server, the build facts, the
// component table and the showcase.
#include "../settings/settingstest.h"
#include "../update/updatefixture.h"
#include "../widgets/widgettest.h"
#include "app/updateabout.h"
#include "settings/settingspanel.h"
#include "update/licensenotices.h"
#include "widgets/badge.h"
#include "widgets/banner.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace vorpix;
using namespace vorpix::test::update;

class TestUpdateAbout : public QObject {
    Q_OBJECT

    ServiceUnderTest m_u;

private Q_SLOTS:
    void initTestCase() { actAsTheProgram(); }
    void init() { m_u.start(); }
    void cleanup()
    {
        AboutSources::install(nullptr);
        m_u.stop();
    }

    // A manual check from the About group reaches the service; its outcome (an offer, no
    // newer version, a failure) is announced and read back, and the banner follows.
    void checkOutcomes_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("newer") << QByteArray() << int(AboutSources::Phase::Available) << QStringLiteral("3.9.6")
                               << QStringLiteral("有新版本 v3.9.6");
        QTest::newRow("same version") << json("{'version':'3.9.5'}") << int(AboutSources::Phase::Idle) << QString()
                                      << QStringLiteral("已是最新版本");
        QTest::newRow("broken manifest") << QByteArray("{") << int(AboutSources::Phase::Idle) << QString()
                                         << QStringLiteral("检查更新失败");
    }
    void checkOutcomes()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(int, phase);
        QFETCH(QString, version);
        QFETCH(QString, title);
        m_u.server->offer(QStringLiteral("3.9.6"));
        if (!manifest.isEmpty())
            m_u.server->manifest = manifest;
        UpdateAboutSources about(*m_u.service);
        AboutSources::install(&about);
        QCOMPARE(&AboutSources::instance(), &about);
        SettingsPanel panel;
        auto *banner = panel.groupPage(SettingsPanel::About)->findChild<ui::Banner *>();
        QVERIFY(banner);
        QVERIFY(!about.lastCheckAt().isValid());
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("尚未检查过更新"));

        QSignalSpy changed(&about, &AboutSources::updateStateChanged);
        test::named<QPushButton>(banner, QStringLiteral("检查更新"))->click();
        QTRY_COMPARE(m_u.server->http.requests.size(), 1);
        QCOMPARE(m_u.server->http.requests.first().path, QByteArray("/update.json"));
        QTRY_COMPARE(int(about.phase()), phase);
        QTRY_VERIFY(about.lastCheckAt().isValid());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(about.offeredVersion(), version);
        QCOMPARE(about.offeredNotes(), version.isEmpty() ? QString() : QStringLiteral("- Faster\n- Safer"));
        QTRY_COMPARE(banner->titleLabel()->text(), title);
        if (phase != int(AboutSources::Phase::Idle))
            return;

        // The next run reads the same verdict from the stored state.
        UpdateService again;
        UpdateAboutSources aboutAgain(again);
        AboutSources::install(&aboutAgain);
        SettingsPanel next;
        auto *nextBanner = next.groupPage(SettingsPanel::About)->findChild<ui::Banner *>();
        QVERIFY(nextBanner);
        QCOMPARE(nextBanner->titleLabel()->text(), title);
        QCOMPARE(nextBanner->textLabel()->text(), banner->textLabel()->text());
    }

    // A failed check after a successful one names the failure and when the last
    // successful check was.
    void failureAfterASuccess()
    {
        m_u.server->manifest = json("{'version':'3.9.5'}");
        UpdateAboutSources about(*m_u.service);
        AboutSources::install(&about);
        SettingsPanel panel;
        auto *banner = panel.groupPage(SettingsPanel::About)->findChild<ui::Banner *>();
        about.checkManually();
        QTRY_COMPARE(banner->titleLabel()->text(), QStringLiteral("已是最新版本"));
        // (A check just before midnight is read the next day.)
        const QDateTime at = about.lastSuccessfulCheckAt();
        const QString when = at.date() == QDate::currentDate() ? QStringLiteral("今天 ") + at.toString(QStringLiteral("HH:mm"))
                                                               : at.toString(QStringLiteral("MM-dd HH:mm"));
        QCOMPARE(banner->textLabel()->text(), QStringLiteral("当前 v3.9.5 · 上次检查 ") + when);

        m_u.server->manifest = "not json";
        about.checkManually();
        QTRY_COMPARE(banner->titleLabel()->text(), QStringLiteral("检查更新失败"));
        QCOMPARE(banner->kind(), ui::Banner::Kind::Danger);
        QVERIFY2(banner->textLabel()->text().startsWith(QStringLiteral("当前 v3.9.5 · 更新清单格式错误：")),
                 qPrintable(banner->textLabel()->text()));
        QVERIFY2(banner->textLabel()->text().endsWith(QStringLiteral(" · 上次成功检查 ") + when),
                 qPrintable(banner->textLabel()->text()));
    }

    // The phases of a download and of a verified package reach the group as they happen.
    void downloadPhases()
    {
        m_u.server->offer(QStringLiteral("3.9.6"));
        UpdateAboutSources about(*m_u.service);
        QList<AboutSources::Phase> seen;
        connect(&about, &AboutSources::updateStateChanged, this, [&] {
            if (seen.isEmpty() || seen.constLast() != about.phase())
                seen << about.phase();
        });
        about.checkManually();
        QTRY_COMPARE(about.phase(), AboutSources::Phase::Available);
        m_u.service->downloadUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(about.phase(), AboutSources::Phase::Ready, test::scaledMs(20000));
        using P = AboutSources::Phase;
        QCOMPARE(seen, (QList<P>{P::Checking, P::Available, P::Downloading, P::Ready}));
    }

    // The switch of the General group is open only where the service checks by itself.
    void autoCheckBlocked()
    {
        UpdateAboutSources about(*m_u.service);
        QVERIFY(!about.autoCheckBlockedInThisBuild()); // a development build given a manifest address
        test::ScopedEnv noManifest("VORPIX_UPDATE_MANIFEST", QByteArray());
        QVERIFY(about.autoCheckBlockedInThisBuild());
    }

    // The build rows, the component table and the showcase are the program's own.
    void productInformation()
    {
        UpdateAboutSources about(*m_u.service);
        AboutSources::install(&about);
        const QList<SettingsPanel::BuildInfoRow> rows = SettingsPanel::buildInfoRows();
        QCOMPARE(rows[1].key, QStringLiteral("构建日期"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d [+-]\\d{4}$")).match(rows[1].value).hasMatch(),
                 qPrintable(rows[1].value));
        QVERIFY2(rows[2].value.endsWith(QStringLiteral(" · GNU ") + QString::fromLatin1(__VERSION__).section(u' ', 0, 0)),
                 qPrintable(rows[2].value));

        SettingsPanel panel;
        QWidget *page = panel.groupPage(SettingsPanel::About);
        const QList<LicenseNotices::DependencyRow> components = LicenseNotices::dependencyRows(QString());
        QVERIFY(components.size() >= 10);
        QStringList names, licences;
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("DepName")))
            names << l->text();
        for (ui::Badge *b : page->findChildren<ui::Badge *>())
            licences << b->text();
        for (const LicenseNotices::DependencyRow &c : components) {
            QVERIFY2(names.contains(c.name), qPrintable(c.name));
            QVERIFY2(licences.contains(c.license), qPrintable(c.license));
        }
        QVERIFY(names.contains(QStringLiteral("libsodium")));
        QVERIFY(licences.contains(QStringLiteral("ISC")));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("PromoSection")));
    }
};

QTEST_MAIN(TestUpdateAbout)
#include "tst_updateabout.moc"
