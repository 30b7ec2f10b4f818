// The install target end to end: `cmake --install` into a prefix of the test's own (a
// folder with a blank in its name), then the installed program started from another
// folder finds what it needs from its installed place: its OCR engine (text read
// through the installed vorpix-mcp, which the official SDK client drives), its
// translations (the control center in English), its icons (the icon theme's pictures
// the menu entry names), and the release package made from that tree installs the same
// layout for one user and removes it again.
#include "a11yclient.h"
#include "desktopsupport.h"
#include "mcpe2e.h"
#include "releasee2e.h"

#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>


using namespace vorpix;
namespace release = vorpix::test::release;

namespace {

// The value of a key of a desktop entry's main group.
QString desktopValue(const QByteArray &entry, const QString &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

// How many pixels of a picture are not fully transparent.
int paintedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

// Everything at and below `root` (links left out) that another user cannot read, or,
// for a folder, cannot list and pass through, one "path: mode 0…" a line.
QStringList closedToOthers(const QString &root)
{
    QStringList closed;
    const auto look = [&closed](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        const mode_t needed = S_ISDIR(st.st_mode) ? (S_IROTH | S_IXOTH) : S_IROTH;
        if ((st.st_mode & needed) != needed)
            closed << QStringLiteral("%1: mode 0%2").arg(path).arg(st.st_mode & 07777, 0, 8);
    };
    look(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        look(it.next());
    return closed;
}

} // namespace

class TestInstallE2E : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_prefix;

    // The files an installation at `prefix` consists of, whoever laid it out.
    static void checkLayout(const QString &prefix)
    {
        const QString program = prefix + QStringLiteral("/lib/vorpix");
        for (const char *name : {"vorpix", "vorpix-mcp"}) {
            const QFileInfo link(prefix + QStringLiteral("/bin/") + QLatin1String(name));
            QVERIFY2(link.isSymLink(), name);
            QCOMPARE(link.canonicalFilePath(), QFileInfo(program + u'/' + QLatin1String(name)).canonicalFilePath());
            QVERIFY(link.isExecutable());
        }
        QVERIFY(QFileInfo(program + QStringLiteral("/ocr/vorpix-ocr")).isExecutable());
        QVERIFY(QFileInfo::exists(program + QStringLiteral("/libvorpix-barcodes.so")));
        QVERIFY(QFileInfo::exists(program + QStringLiteral("/libvorpix-print.so")));
        if (QFileInfo::exists(test::builtProgram(QStringLiteral("src/bin/gifski"))))
            QVERIFY(QFileInfo(program + QStringLiteral("/bin/gifski")).isExecutable());
        QVERIFY(QFileInfo(program + QStringLiteral("/uninstall")).isExecutable());
        // Nothing of it is writable by others or set-id, whatever the umask of whoever
        // installed it.
        const QStringList loose = test::looseModesUnder(prefix);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(u'\n')));
        QVERIFY(QDir(prefix + QStringLiteral("/share/doc/vorpix/licenses")).entryList(QDir::Files).size() >= 5);

        // The menu entry names the installed program and the icon the theme holds.
        const QByteArray entry = test::readFile(prefix + QStringLiteral("/share/applications/vorpix.desktop"));
        QCOMPARE(desktopValue(entry, QStringLiteral("TryExec")), program + QStringLiteral("/vorpix"));
        const QString exec = desktopValue(entry, QStringLiteral("Exec"));
        QVERIFY2(exec == QStringLiteral("\"%1/vorpix\" --hub").arg(program)
                     || exec == QStringLiteral("%1/vorpix --hub").arg(program),
                 qPrintable(exec));
        QCOMPARE(desktopValue(entry, QStringLiteral("Icon")), QStringLiteral("vorpix"));
        for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            const QImage icon(prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/vorpix.png").arg(n));
            QCOMPARE(icon.size(), QSize(n, n));
            QVERIFY(paintedPixels(icon) > n * n / 2); // the logo's rounded tile
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);      // its corner left out
        }
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {prefix + QStringLiteral("/share/applications/vorpix.desktop")});
        validate.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY2(validate.waitForStarted(test::scaledMs(10000)), "desktop-file-validate (desktop-file-utils) is needed");
        QVERIFY(validate.waitForFinished(test::scaledMs(30000)));
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.filePath(QStringLiteral("my apps"));
        const mode_t mask = ::umask(0);
        const bool installed = release::installTarget(m_prefix);
        ::umask(mask);
        QVERIFY(installed);
    }

    void layout() { checkLayout(m_prefix); }

    // Whoever installs with a umask that keeps their new files to themselves (077, as
    // a careful administrator's shell has), into a prefix whose parents the install
    // makes, still installs for everyone: another user runs the installed program. Every
    // folder is readable and passable, every file readable, for another user. So it is
    // with the release package's installer.
    void anotherUserCanRunItWhateverTheUmask()
    {
        if (::geteuid() != 0)
            QSKIP("running the installed program as another user needs root");
        // Under a folder every user can pass (the test's own folders are its user's alone).
        QTemporaryDir shared(QStringLiteral("/tmp/vorpix-install-XXXXXX"));
        QVERIFY(shared.isValid());
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0);
        const QString made = shared.filePath(QStringLiteral("made by the install"));
        const QString prefix = made + QStringLiteral("/opt/vorpix");
        const QString home = m_dir.filePath(QStringLiteral("closed home"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        const mode_t mask = ::umask(077);
        const bool installed = release::installTarget(prefix);
        const QString package = installed ? release::makePackage(prefix, m_dir.filePath(QStringLiteral("closed packages")),
                                                                 QStringLiteral(VORPIX_VERSION))
                                          : QString();
        const bool unpacked = !package.isEmpty() && release::run(package, {QStringLiteral("--silent")}, nullptr, env);
        ::umask(mask);
        QVERIFY(installed);
        QVERIFY(unpacked);

        // Another user (nobody) starts it by its link, with a home of its own. (runuser
        // takes the user's rights before it starts the program; setpriv would look the
        // program up still with root's.)
        const QString otherHome = shared.filePath(QStringLiteral("nobody's home"));
        QVERIFY(QDir().mkpath(otherHome));
        const struct passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QVERIFY(::chown(QFile::encodeName(otherHome).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        QProcessEnvironment other;
        other.insert(QStringLiteral("HOME"), otherHome);
        other.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
        other.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QByteArray said;
        const QString runuser =
            QStandardPaths::findExecutable(QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        QVERIFY2(!runuser.isEmpty(), "runuser (util-linux) is needed");
        QVERIFY2(release::run(runuser,
                              {QStringLiteral("--preserve-environment"), QStringLiteral("-u"), QStringLiteral("nobody"),
                               QStringLiteral("--"), prefix + QStringLiteral("/bin/vorpix"), QStringLiteral("--version")},
                              &said, other),
                 said.constData());
        QCOMPARE(QString::fromLocal8Bit(said).trimmed().section(u'\n', -1), QStringLiteral("Vorpix " VORPIX_VERSION));

        for (const QString &root : QStringList{made, home + QStringLiteral("/.local")}) {
            const QStringList closed = closedToOthers(root);
            QVERIFY2(closed.isEmpty(), qPrintable(closed.join(u'\n')));
            QVERIFY(QFileInfo(root + (root == made ? QStringLiteral("/opt/vorpix") : QString())
                              + QStringLiteral("/lib/vorpix/ocr/vorpix-ocr"))
                        .isExecutable());
        }
    }

    // Started from another folder in English: the control center's texts are the
    // English catalogue's, and the OCR engine beside the program reads a window's text
    // for the SDK client through the installed vorpix-mcp.
    void installedProgramFindsWhatItNeeds()
    {
        test::ProbeProcess probe{{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#ffffff"), QStringLiteral("--text"),
                                  QStringLiteral("HELLO 123")}};
        const quint64 window = probe.waitReady();
        QVERIFY(window);

        test::Program vorpix;
        vorpix.program = m_prefix + QStringLiteral("/bin/vorpix");
        QTemporaryDir elsewhere;
        vorpix.process.setWorkingDirectory(elsewhere.path());
        QVERIFY2(test::startForMcp(vorpix, "[ui]\nlanguage=en_US\n"), vorpix.out.constData());
        QCOMPARE(release::versionOf(vorpix.program, vorpix.env), QStringLiteral(VORPIX_VERSION));

        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        QByteArray ids;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(vorpix.process.processId()), QStringLiteral("--name"),
                                      QStringLiteral("^Control Center$")},
                                     &ids)
                    && !ids.trimmed().isEmpty();
            },
            test::kHubOpenMs));

        test::McpDriver mcp(vorpix.home.path(), vorpix.env, m_prefix + QStringLiteral("/bin/vorpix-mcp"));
        const QStringList tools = mcp.tools();
        QVERIFY2(tools.contains(QStringLiteral("find_ocr_text")), qPrintable(tools.join(u' ')));
        const QJsonObject found =
            mcp.call(QStringLiteral("find_ocr_text"), {{"hwnd", double(window)}, {"text", "HELLO"}});
        QVERIFY2(test::textOf(found).contains(QStringLiteral("\"HELLO")), qPrintable(test::textOf(found)));
    }

    // The engine installed with the program is part of it. The text-recognition card
    // removes only an engine the user added (in the user's data folder), then goes on
    // with the installed one, and offers no removal of that one.
    void ocrUninstallLeavesTheInstalledProgramWhole()
    {
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::Program vorpix;
        vorpix.program = m_prefix + QStringLiteral("/bin/vorpix");
        const QString installed = m_prefix + QStringLiteral("/lib/vorpix/ocr/vorpix-ocr");
        // An engine the user added earlier, where adding one puts it.
        const QString own = vorpix.dataDir() + QStringLiteral("/ocr");
        QVERIFY(QDir().mkpath(own));
        QVERIFY(QFile::copy(installed, own + QStringLiteral("/vorpix-ocr")));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("2")}), 0);
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("ocr-engine-uninstall"), QStringLiteral("push button")}));
        const QString asked = QStringLiteral("将删除你另外装的引擎 ~/share/VorpixQt/Vorpix/ocr。\n之后改用随 Vorpix 一起安装的引擎。");
        QVERIFY2(QTest::qWaitFor([&] { return a11y.names(pid).contains(asked); }, test::scaledMs(15000)),
                 qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY(a11y.press(pid, test::A11yQuery{QStringLiteral("是"), QStringLiteral("push button")}));

        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(own); }, test::scaledMs(15000)));
        QVERIFY(QFileInfo(installed).isExecutable());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList names = a11y.names(pid);
                return std::any_of(names.cbegin(), names.cend(), [](const QString &n) {
                    return n.startsWith(QStringLiteral("已安装 · 本地识别引擎 v0.2.0")) && n.contains(QStringLiteral("随 Vorpix 一起安装"));
                });
            },
            test::scaledMs(15000)));
        QVERIFY(a11y.absent(pid, test::A11yQuery{QStringLiteral("ocr-engine-uninstall"), QStringLiteral("push button")}));
    }

    // The release package of that tree installs the same layout for one user, and its
    // uninstaller takes it away again.
    void releasePackageInstallsAndRemoves()
    {
        const QString package = release::makePackage(m_prefix, m_dir.filePath(QStringLiteral("packages")),
                                                     QStringLiteral(VORPIX_VERSION));
        QVERIFY(!package.isEmpty());
        QCOMPARE(QFileInfo(package).fileName(), QStringLiteral("Vorpix-Setup-v%1-linux-x86_64.run").arg(VORPIX_VERSION));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        QVERIFY(release::run(package, {QStringLiteral("--silent")}, nullptr, env)); // ~/.local by default
        const QString prefix = home + QStringLiteral("/.local");
        checkLayout(prefix);
        QCOMPARE(release::versionOf(prefix + QStringLiteral("/bin/vorpix"), env), QStringLiteral(VORPIX_VERSION));

        // An older package does not replace it.
        const QString older = release::makePackage(m_prefix, m_dir.filePath(QStringLiteral("packages")), QStringLiteral("0.1.0"));
        QVERIFY(!older.isEmpty());
        QProcess downgrade;
        downgrade.setProcessEnvironment(env);
        downgrade.start(older, {QStringLiteral("--silent")});
        QVERIFY(downgrade.waitForFinished(test::scaledMs(120000)));
        QCOMPARE(downgrade.exitCode(), 3);
        QCOMPARE(release::versionOf(prefix + QStringLiteral("/bin/vorpix"), env), QStringLiteral(VORPIX_VERSION));

        QVERIFY(release::run(prefix + QStringLiteral("/lib/vorpix/uninstall"), {QStringLiteral("--yes")}, nullptr, env));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/lib/vorpix")));
        QVERIFY(!QFileInfo(prefix + QStringLiteral("/bin/vorpix")).isSymLink());
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/share/applications/vorpix.desktop")));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/vorpix.png")));
    }
};

QTEST_GUILESS_MAIN(TestInstallE2E)
#include "tst_install_e2e.moc"
