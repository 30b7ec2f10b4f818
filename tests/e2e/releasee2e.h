#pragma once

// The release road as a user meets it, for the end-to-end tests: the build installed by
// its install target, wrapped into the release package by the release's own script
// (scripts/release.d/make-installer.sh), signed by minisign with a key of the test's
// own, served over HTTPS with a certificate of the test's own authority.

#include "../update/loopbackhttp.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

namespace vorpix::test::release {

// Runs a program to its end: true when it ended by itself with 0. Its standard output
// and error go to `out`.
inline bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    const bool ended = p.waitForFinished(test::scaledMs(600000));
    const QByteArray text = p.readAll();
    if (out)
        *out = text;
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args.join(u' ') << "failed:" << p.errorString() << text.right(3000);
        return false;
    }
    return true;
}

// The build installed into `prefix` by its install target (`cmake --install`), the
// programs stripped as a release's are.
inline bool installTarget(const QString &prefix)
{
    return run(QStringLiteral(VORPIX_CMAKE),
               {QStringLiteral("--install"), QStringLiteral(VORPIX_BINARY_DIR), QStringLiteral("--prefix"), prefix,
                QStringLiteral("--strip")});
}

// The release package of the installed tree `tree` as `version`, written into `folder`;
// its path, or empty when the script failed. Packed quickly (the format is the same).
inline QString makePackage(const QString &tree, const QString &folder, const QString &version)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORPIX_PACKAGE_XZ_LEVEL"), QStringLiteral("0"));
    QByteArray out;
    if (!run(QStringLiteral("/bin/sh"),
             {QStringLiteral(VORPIX_SOURCE_DIR "/scripts/release.d/make-installer.sh"), tree, folder, version}, &out, env))
        return {};
    const QString path = QString::fromLocal8Bit(out).trimmed().section(u'\n', -1);
    return QFileInfo(path).isFile() ? path : QString();
}

// The version of a program as it says it (`--version`): "Vorpix 3.9.5" gives "3.9.5".
inline QString versionOf(const QString &program, const QProcessEnvironment &env)
{
    QByteArray out;
    if (!run(program, {QStringLiteral("--version")}, &out, env))
        return {};
    const QString line = QString::fromLocal8Bit(out).trimmed().section(u'\n', -1);
    return line.startsWith(QLatin1String("Vorpix ")) ? line.mid(7) : QString();
}

// A minisign key pair of the test's own, without a password.
struct SigningKey {
    QString publicFile, secretFile;
    bool make(const QString &folder)
    {
        publicFile = folder + QStringLiteral("/test.pub");
        secretFile = folder + QStringLiteral("/test.key");
        return run(QStringLiteral("minisign"),
                   {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"), QStringLiteral("-p"), publicFile,
                    QStringLiteral("-s"), secretFile});
    }
    // As the program's key override takes it: the public-key file in base64.
    QString publicKeyBase64() const { return QString::fromLatin1(readFile(publicFile).toBase64()); }
    // The minisign signature of `file` with this trusted comment, as its text.
    QByteArray sign(const QString &file, const QString &trustedComment) const
    {
        const QString signature = file + QStringLiteral(".test.minisig");
        QFile::remove(signature);
        if (!run(QStringLiteral("minisign"), {QStringLiteral("-S"), QStringLiteral("-s"), secretFile, QStringLiteral("-m"), file,
                                              QStringLiteral("-x"), signature, QStringLiteral("-t"), trustedComment}))
            return {};
        const QByteArray text = readFile(signature);
        QFile::remove(signature);
        return text;
    }
};

// A certificate authority of the test's own (what the program trusts through
// VORPIX_UPDATE_CA) and a server certificate for 127.0.0.1 that it issued.
struct Authority {
    QString caFile;
    QSslCertificate certificate;
    QSslKey key;
    bool make(const QString &folder)
    {
        const auto path = [&](const char *name) -> QString { return folder + u'/' + QLatin1String(name); };
        caFile = path("ca.pem");
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        if (!writeFile(path("server.ext"), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                           "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
            || !run(QStringLiteral("openssl"),
                    QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                        + QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"), caFile,
                                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=Vorpix test authority"), QStringLiteral("-addext"),
                                      QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
            || !run(QStringLiteral("openssl"),
                    QStringList{QStringLiteral("req")} + ec
                        + QStringList{QStringLiteral("-keyout"), path("server.key"), QStringLiteral("-out"),
                                      path("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            || !run(QStringLiteral("openssl"),
                    {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path("server.csr"),
                     QStringLiteral("-CA"), caFile, QStringLiteral("-CAkey"), path("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), path("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), path("server.ext")}))
            return false;
        certificate = QSslCertificate(readFile(path("server.pem")), QSsl::Pem);
        key = QSslKey(readFile(path("server.key")), QSsl::Ec, QSsl::Pem);
        return !certificate.isNull() && !key.isNull();
    }
};

// The process whose program is the file `exe` (as /proc names it: the file that is
// there now, not one replaced since), other than `except`; 0 when none runs.
inline qint64 processRunning(const QString &exe, qint64 except = 0)
{
    const QString wanted = QFileInfo(exe).canonicalFilePath();
    if (wanted.isEmpty())
        return 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == except)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == wanted)
            return pid;
    }
    return 0;
}

inline bool processGone(qint64 pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))
        || readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
}

} // namespace vorpix::test::release
