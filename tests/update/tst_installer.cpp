// The release package's installer and uninstaller as shell programs, over small trees
// of the test's own (a script in the program's place): an installer stopped at any
// step leaves one whole version, and the next install cleans up after it; a package
// that names other owners and set-id modes installs with this user's and plain ones;
// the uninstaller removes only what an installation put there, never through a link.
#include "testsupport.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kScripts = QStringLiteral(VORPIX_SOURCE_DIR "/scripts/release.d/");

bool writeExecutable(const QString &path, const QByteArray &text)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && vorpix::test::writeFile(path, text)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
}

// An installed tree as the install target lays it out, with a script that says its
// version in the program's place.
bool makeTree(const QString &tree, const QString &version)
{
    const QString program = tree + QStringLiteral("/lib/vorpix/");
    bool ok = writeExecutable(program + QStringLiteral("vorpix"), "#!/bin/sh\necho \"Vorpix " + version.toUtf8() + "\"\n")
        && writeExecutable(program + QStringLiteral("vorpix-mcp"), "#!/bin/sh\nexit 0\n")
        && QFile::copy(kScripts + QStringLiteral("uninstall.sh"), program + QStringLiteral("uninstall"))
        && vorpix::test::writeFile(program + QStringLiteral("package.txt"), "version=" + version.toUtf8() + "\nplatform=linux-x86_64\n")
        && QDir().mkpath(tree + QStringLiteral("/share/applications"))
        && vorpix::test::writeFile(tree + QStringLiteral("/share/applications/vorpix.desktop"),
                                   "[Desktop Entry]\nType=Application\nName=Vorpix\nTryExec=vorpix\nExec=vorpix --hub\n"
                                   "MimeType=image/png;\nIcon=vorpix\n")
        && QDir().mkpath(tree + QStringLiteral("/share/doc/vorpix/licenses"))
        && vorpix::test::writeFile(tree + QStringLiteral("/share/doc/vorpix/licenses/a.txt"), "licence");
    for (int n : {16, 48, 64})
        ok = ok && QDir().mkpath(tree + QStringLiteral("/share/icons/hicolor/%1x%1/apps").arg(n))
            && vorpix::test::writeFile(tree + QStringLiteral("/share/icons/hicolor/%1x%1/apps/vorpix.png").arg(n), "png");
    return ok;
}

struct Run {
    int exitCode = -1;
    bool killed = false;
    QByteArray out;
};

Run runScript(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    // A process group of its own, which a step may end whole.
    p.start(QStringLiteral("setsid"), QStringList{program} + args);
    Run r;
    if (!p.waitForFinished(vorpix::test::scaledMs(180000))) {
        p.kill();
        p.waitForFinished(vorpix::test::scaledMs(30000));
    }
    r.out = p.readAll();
    r.killed = p.exitStatus() != QProcess::NormalExit || p.exitCode() == 128 + 9;
    r.exitCode = p.exitCode();
    return r;
}

QString versionAt(const QString &program)
{
    QProcess p;
    p.start(program, {});
    if (!p.waitForFinished(vorpix::test::scaledMs(10000)))
        return {};
    return QString::fromUtf8(p.readAll()).trimmed();
}

QStringList leftovers(const QString &prefix)
{
    return QDir(prefix + QStringLiteral("/lib")).entryList({QStringLiteral(".vorpix-*")}, QDir::AllEntries | QDir::Hidden);
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_v1, m_v2;

    QString makePackage(const QString &version)
    {
        const QString tree = m_dir.filePath(QStringLiteral("tree-") + version);
        if (!makeTree(tree, version))
            return {};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORPIX_PACKAGE_XZ_LEVEL"), QStringLiteral("0"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/bin/sh"), {kScripts + QStringLiteral("make-installer.sh"), tree,
                                            m_dir.filePath(QStringLiteral("packages")), version});
        if (!p.waitForFinished(vorpix::test::scaledMs(60000)) || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QProcessEnvironment envFor(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_v1 = makePackage(QStringLiteral("1.0.0"));
        m_v2 = makePackage(QStringLiteral("2.0.0"));
        QVERIFY(!m_v1.isEmpty() && !m_v2.isEmpty());
    }

    // The update over an installed version, stopped (SIGKILL to the installer and all
    // it started) right after its first, second, … file operation: the program's folder
    // always holds a whole version that starts, old or new, and the links reach it. An
    // install after that completes and leaves nothing of the stopped one behind.
    void stoppedAtAnyStepLeavesAWholeVersion()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-kill"));
        const QString prefix = home + QStringLiteral("/.local");
        QProcessEnvironment env = envFor(home);
        QVERIFY(runScript(m_v1, {QStringLiteral("--silent")}, env).exitCode == 0);
        QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), QStringLiteral("Vorpix 1.0.0"));

        // Each file operation the installer runs goes through a stand-in that counts it
        // and, at the chosen count, ends the installer's whole process group.
        const QString shims = m_dir.filePath(QStringLiteral("shims"));
        const QString counter = m_dir.filePath(QStringLiteral("count"));
        for (const char *tool : {"mv", "rm", "ln", "cp", "perl", "chmod", "mkdir", "tar"}) {
            const QString real = QStandardPaths::findExecutable(QLatin1String(tool));
            QVERIFY2(!real.isEmpty(), tool);
            QVERIFY(writeExecutable(shims + u'/' + QLatin1String(tool),
                                    "#!/bin/sh\n\"" + real.toUtf8() + "\" \"$@\"\nrc=$?\n"
                                    "n=$(($(cat \"$STEP_COUNTER\") + 1))\necho $n > \"$STEP_COUNTER\"\n"
                                    "[ \"$n\" -ne \"$STOP_AT\" ] || kill -KILL 0\nexit $rc\n"));
        }
        QProcessEnvironment shimmed = env;
        shimmed.insert(QStringLiteral("PATH"), shims + u':' + env.value(QStringLiteral("PATH")));
        shimmed.insert(QStringLiteral("STEP_COUNTER"), counter);

        bool completed = false;
        int stops = 0;
        for (int step = 1; step < 200 && !completed; ++step) {
            QVERIFY(vorpix::test::writeFile(counter, "0"));
            shimmed.insert(QStringLiteral("STOP_AT"), QString::number(step));
            const Run run = runScript(m_v2, {QStringLiteral("--silent")}, shimmed);
            completed = !run.killed;
            if (completed) {
                QVERIFY2(run.exitCode == 0, run.out.constData());
                break;
            }
            ++stops;
            const QString version = versionAt(prefix + QStringLiteral("/lib/vorpix/vorpix"));
            QVERIFY2(version == QLatin1String("Vorpix 1.0.0") || version == QLatin1String("Vorpix 2.0.0"),
                     qPrintable(QStringLiteral("stopped after step %1: the program's folder says '%2'; lib/ holds %3")
                                    .arg(step)
                                    .arg(version, QDir(prefix + QStringLiteral("/lib")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' '))));
            QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), version);

            // The next install (unhindered) finishes the job.
            const Run again = runScript(m_v2, {QStringLiteral("--silent")}, env);
            QVERIFY2(again.exitCode == 0 && !again.killed, again.out.constData());
            QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), QStringLiteral("Vorpix 2.0.0"));
            QVERIFY2(leftovers(prefix).isEmpty(), qPrintable(leftovers(prefix).join(u' ')));
            // Back to the old version for the next round.
            QVERIFY(runScript(m_v1, {QStringLiteral("--silent"), QStringLiteral("--allow-downgrade")}, env).exitCode == 0);
            QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), QStringLiteral("Vorpix 1.0.0"));
        }
        QVERIFY(completed);
        QVERIFY(stops >= 5);
        QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), QStringLiteral("Vorpix 2.0.0"));
    }

    // A package whose archive names another user as owner and set-id, world-writable
    // modes installs files of the user who runs it, with plain modes.
    void packageOwnersAndModesAreNotTaken()
    {
        const QString tree = m_dir.filePath(QStringLiteral("tree-hostile"));
        QVERIFY(makeTree(tree, QStringLiteral("3.0.0")));
        QVERIFY(::chmod(QFile::encodeName(tree + QStringLiteral("/lib/vorpix/vorpix-mcp")).constData(), 06777) == 0);
        QVERIFY(::chmod(QFile::encodeName(tree + QStringLiteral("/share/doc/vorpix")).constData(), 02777) == 0);
        // The archive as the package-maker writes it, but with a stranger's owner and
        // the modes as they are.
        const QString payload = m_dir.filePath(QStringLiteral("hostile.tar.xz"));
        QProcess tar;
        tar.setStandardOutputFile(payload);
        tar.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                              QStringLiteral("cd \"$1\" && tar --owner=1002 --group=1002 --numeric-owner -cf - . | xz -0 -c"),
                                              QStringLiteral("sh"), tree});
        QVERIFY(tar.waitForFinished(vorpix::test::scaledMs(60000)) && tar.exitCode() == 0);
        const QByteArray bytes = vorpix::test::readFile(payload);
        QByteArray header = vorpix::test::readFile(kScripts + QStringLiteral("installer.sh"));
        header.replace("@VERSION@", "3.0.0").replace("@PLATFORM@", "linux-x86_64").replace("@DEPENDS@", "");
        header.replace("@PAYLOAD_SHA256@", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        const QString package = m_dir.filePath(QStringLiteral("Vorpix-Setup-v3.0.0-linux-x86_64.run"));
        QVERIFY(writeExecutable(package, header + bytes));

        const QString home = m_dir.filePath(QStringLiteral("home-modes"));
        const Run run = runScript(package, {QStringLiteral("--silent")}, envFor(home));
        QVERIFY2(run.exitCode == 0, run.out.constData());
        const QString prefix = home + QStringLiteral("/.local");
        int seen = 0;
        const QStringList loose = vorpix::test::looseModesUnder(prefix, &seen);
        QVERIFY2(loose.isEmpty(), qPrintable(loose.join(u'\n')));
        QVERIFY(seen > 10);
        QCOMPARE(versionAt(prefix + QStringLiteral("/bin/vorpix")), QStringLiteral("Vorpix 3.0.0"));
    }

    // Links planted where the installation's folders were (an icon size folder, the
    // licence folder's parent) keep what lies behind them; what the installation made
    // goes, the menu's type cache with it, and what a stopped install left too.
    void uninstallRemovesOnlyWhatItPutThere()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-remove"));
        const QString prefix = home + QStringLiteral("/.local");
        const QProcessEnvironment env = envFor(home);
        QVERIFY(runScript(m_v1, {QStringLiteral("--silent")}, env).exitCode == 0);
        // The installer had the menu's type cache made for the entry's image types.
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/share/applications/mimeinfo.cache")));

        const QString outside = m_dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/apps")));
        QVERIFY(vorpix::test::writeFile(outside + QStringLiteral("/apps/vorpix.png"), "someone else's"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/vorpix")));
        QVERIFY(vorpix::test::writeFile(outside + QStringLiteral("/vorpix/keep.txt"), "kept"));
        const QString sizeFolder = prefix + QStringLiteral("/share/icons/hicolor/64x64");
        QVERIFY(QDir(sizeFolder).removeRecursively());
        QVERIFY(QFile::link(outside, sizeFolder));
        const QString docFolder = prefix + QStringLiteral("/share/doc");
        QVERIFY(QDir(docFolder).removeRecursively());
        QVERIFY(QFile::link(outside, docFolder));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/lib/.vorpix-install.999999.abcdef/lib")));

        const Run run = runScript(prefix + QStringLiteral("/lib/vorpix/uninstall"), {QStringLiteral("--yes")}, env);
        QVERIFY2(run.exitCode == 0, run.out.constData());
        QCOMPARE(vorpix::test::readFile(outside + QStringLiteral("/apps/vorpix.png")), QByteArray("someone else's"));
        QCOMPARE(vorpix::test::readFile(outside + QStringLiteral("/vorpix/keep.txt")), QByteArray("kept"));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/lib/vorpix")));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/vorpix.png")));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/share/applications/vorpix.desktop")));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/share/applications/mimeinfo.cache")));
        QVERIFY(!QFileInfo(prefix + QStringLiteral("/bin/vorpix")).isSymLink());
        QVERIFY2(leftovers(prefix).isEmpty(), qPrintable(leftovers(prefix).join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
