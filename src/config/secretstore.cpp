#include "config/secretstore.h"

#include "base/logger.h"
#include "base/workingfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorpix {

namespace {

constexpr unsigned char kFormatVersion = 1;
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;

// A key held in locked memory and wiped when it goes out of scope.
struct Key {
    unsigned char bytes[kKeyBytes];
    Key() { sodium_mlock(bytes, sizeof(bytes)); }
    ~Key() { sodium_munlock(bytes, sizeof(bytes)); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
};

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Reads the key; false with `error` when it is missing (ENOENT), unsafe or unreadable.
bool readKey(const QByteArray &path, Key *key, QString *error, int *err)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        *error = errnoText(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        *error = QStringLiteral("the key file is not a regular file of this user");
        ok = false;
    } else if (ok && st.st_size != off_t(kKeyBytes)) {
        *error = QStringLiteral("the key file has the wrong size");
        ok = false;
    }
    if (ok && (st.st_mode & 077))
        ::fchmod(fd, 0600);
    if (ok) {
        ssize_t n;
        do {
            n = ::read(fd, key->bytes, kKeyBytes);
        } while (n < 0 && errno == EINTR);
        if (n != ssize_t(kKeyBytes)) {
            *error = QStringLiteral("the key file cannot be read");
            ok = false;
        }
    }
    ::close(fd);
    *err = ok ? 0 : (*err ? *err : EINVAL);
    return ok;
}

// Creates the key file without ever replacing one: written under a private temporary
// name, then linked into place, so two processes that race agree on one key.
bool createKey(const QString &path, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray target = QFile::encodeName(path);
    // A working file of its own (marked: a kill while it is written leaves nothing the
    // next start does not clear).
    const QFileInfo info(path);
    const QString tempName = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-")
                             + QString::number(qint64(::getpid()));
    const workingfiles::Scoped marked(workingfiles::Kind::Temporary, tempName);
    const QByteArray temp = QFile::encodeName(tempName);
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    Key key;
    randombytes_buf(key.bytes, kKeyBytes);
    bool ok = ::write(fd, key.bytes, kKeyBytes) == ssize_t(kKeyBytes) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key.bytes, kKeyBytes);
    if (ok && ::link(temp.constData(), target.constData()) != 0 && errno != EEXIST) {
        *error = errnoText(errno);
        ok = false;
    }
    ::unlink(temp.constData());
    return ok;
}

bool loadKey(bool create, Key *key, QString *error)
{
    const QString path = SecretStore::keyFilePath();
    const QByteArray native = QFile::encodeName(path);
    int err = 0;
    if (readKey(native, key, error, &err))
        return true;
    if (!create || err != ENOENT)
        return false;
    if (!createKey(path, error))
        return false;
    return readKey(native, key, error, &err);
}

} // namespace

QString SecretStore::keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VorpixQt/secret.key");
}

bool SecretStore::isSupported()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString SecretStore::protect(const QString &plain)
{
    if (plain.isEmpty())
        return {};
    Key key;
    QString error;
    if (!isSupported() || !loadKey(true, &key, &error)) {
        qCWarning(vpCore).noquote() << "Secret protect failed · error =" << (isSupported() ? error : QStringLiteral("libsodium unavailable"));
        return {};
    }
    QByteArray message = plain.toUtf8();
    QByteArray blob(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(blob.data());
    out[0] = kFormatVersion;
    randombytes_buf(out + 1, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + 1 + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()), out + 1, key.bytes);
    sodium_memzero(message.data(), size_t(message.size()));
    return QString::fromLatin1(blob.toBase64());
}

QString SecretStore::unprotect(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const QByteArray blob = QByteArray::fromBase64(stored.toLatin1());
    if (blob.isEmpty())
        return {};
    const qsizetype header = 1 + crypto_secretbox_NONCEBYTES;
    if (!isSupported() || blob.size() < header + qsizetype(crypto_secretbox_MACBYTES) || blob.at(0) != char(kFormatVersion)) {
        qCWarning(vpCore) << "Secret unprotect failed · error = not a protected value";
        return {};
    }
    Key key;
    QString error;
    if (!loadKey(false, &key, &error)) {
        qCWarning(vpCore).noquote() << "Secret unprotect failed · error = no key ·" << error;
        return {};
    }
    const auto *in = reinterpret_cast<const unsigned char *>(blob.constData());
    QByteArray plain(blob.size() - header - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), in + header,
                                   size_t(blob.size() - header), in + 1, key.bytes)
        != 0) {
        qCWarning(vpCore) << "Secret unprotect failed · error = the value does not open with this user's key";
        return {};
    }
    const QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}

} // namespace vorpix
