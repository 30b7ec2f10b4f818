// ConfigManager's secrets: one protected side file per kind, beside "config.ini".

#include "config/configmanager.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/usernotice.h"
#include "config/secretstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vorpix {

namespace {

struct SecretSlot {
    QString file;
    QString protectedKey;
    QString plainKey;
};

SecretSlot s3Slot()
{
    return {QStringLiteral("upload-secrets.ini"), QStringLiteral("s3/secretKey"), QStringLiteral("s3/secretKeyPlain")};
}

SecretSlot aiSlot(const QString &id)
{
    return {QStringLiteral("ai-secrets.ini"), QStringLiteral("keys/") + id, QStringLiteral("keysPlain/") + id};
}

SecretSlot proxySlot()
{
    return {QStringLiteral("network-secrets.ini"), QStringLiteral("proxy/password"), QStringLiteral("proxy/passwordPlain")};
}

void syncPrivate(QSettings &file)
{
    // A new side file is made private before anything is written into it; the writes
    // that follow keep its mode.
    if (!QFileInfo::exists(file.fileName()))
        checkedfile::write(file.fileName(), QByteArray(), nullptr, checkedfile::Existing::Refuse, 0600);
    syncSettingsFile(file);
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A side file past the settings' limits is someone else's doing: it is not read. It is
// renamed aside (kept, not lost) and the user is told once; reading and writing go on
// with a new file. False when it is still in place (its rename failed): then nothing
// reads or writes it.
bool usable(const QString &path)
{
    QString why;
    if (!ConfigManager::isOversized(path, &why))
        return true;
    const QString aside = ConfigManager::moveAside(path);
    qCWarning(vpConfig).noquote() << "Secrets file NOT read:" << why << "·"
                                  << (aside.isEmpty() ? QStringLiteral("could not be moved aside; left as it is")
                                                      : QStringLiteral("kept as ") + aside);
    const QString shown = QDir::toNativeSeparators(path);
    usernotice::post(QStringLiteral("secrets-too-large:") + QFileInfo(path).fileName(),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 密钥文件太大，没有读入"),
                     aside.isEmpty()
                         ? QCoreApplication::translate("vorpix::ConfigManager",
                                                       "%1 超出了设置文件的上限（%2），没有读入。那个文件没法改名，留在原处没有改动；"
                                                       "在它移走之前，存在里面的密钥都用不了，也存不进新的。")
                               .arg(shown, ConfigManager::oversizeLimitsText())
                         : QCoreApplication::translate("vorpix::ConfigManager",
                                                       "%1 超出了设置文件的上限（%2），没有读入。原文件没有删除，改名留在 %3；"
                                                       "存在里面的密钥需要重新填写。")
                               .arg(shown, ConfigManager::oversizeLimitsText(), QDir::toNativeSeparators(aside)));
    return !aside.isEmpty();
}

QString readSecret(const QString &path, const SecretSlot &slot, const QString &decryptWarning)
{
    if (!usable(path))
        return {};
    const QSettings file(path, QSettings::IniFormat);
    const QString stored = file.value(slot.protectedKey).toString();
    if (!stored.isEmpty()) {
        const QString plain = SecretStore::unprotect(stored);
        if (!plain.isEmpty())
            return plain;
        qCWarning(vpCore).noquote() << decryptWarning;
    }
    return file.value(slot.plainKey).toString();
}

void writeSecret(const QString &path, const SecretSlot &slot, const QString &value, const QString &fallbackWarning)
{
    if (!usable(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    if (value.isEmpty()) {
        file.remove(slot.protectedKey);
        file.remove(slot.plainKey);
        syncPrivate(file);
        return;
    }
    if (SecretStore::isSupported()) {
        const QString stored = SecretStore::protect(value);
        if (!stored.isEmpty()) {
            file.setValue(slot.protectedKey, stored);
            file.remove(slot.plainKey);
            syncPrivate(file);
            return;
        }
    }
    qCWarning(vpCore).noquote() << fallbackWarning;
    usernotice::post(QStringLiteral("secrets-plain"),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 密钥以明文保存"),
                     QCoreApplication::translate("vorpix::ConfigManager",
                                                 "加密用的密钥无法读取或创建（%1），密钥和密码改以明文存放在 %2。请检查该密钥文件后重新填写。")
                         .arg(QDir::toNativeSeparators(SecretStore::keyFilePath()), QDir::toNativeSeparators(path)));
    // An older protected entry would still decrypt and win over the new plain value,
    // silently bringing back the old key or password: the newest value must win.
    file.remove(slot.protectedKey);
    file.setValue(slot.plainKey, value);
    syncPrivate(file);
}

// A plain value is where the key went while protection was unavailable (or where an
// older version kept it); once protection works it moves into the protected entry.
void moveLeftoverPlainValue(const QString &path, const SecretSlot &slot)
{
    if (!usable(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    const QString plain = file.value(slot.plainKey).toString();
    if (plain.isEmpty() || file.contains(slot.protectedKey) || !SecretStore::isSupported())
        return;
    const QString stored = SecretStore::protect(plain);
    if (stored.isEmpty())
        return;
    file.setValue(slot.protectedKey, stored);
    file.remove(slot.plainKey);
    syncPrivate(file);
    qCInfo(vpCore).noquote() << "upload-secrets: plain S3 key moved into the protected entry";
}

} // namespace

QString ConfigManager::sideFilePath(const QString &fileName) const
{
    const QString dir = m_settings ? QFileInfo(m_settings->fileName()).absolutePath() : datapaths::appDataDir();
    return dir + u'/' + fileName;
}

QString ConfigManager::s3SecretKey() const
{
    const QString path = sideFilePath(s3Slot().file);
    moveLeftoverPlainValue(path, s3Slot());
    return readSecret(path, s3Slot(),
                      QStringLiteral("upload-secrets: the S3 secret key could not be decrypted (copied from another "
                                     "user or computer?); enter it again"));
}

void ConfigManager::setS3SecretKey(const QString &key)
{
    writeSecret(sideFilePath(s3Slot().file), s3Slot(), key,
                QStringLiteral("upload-secrets: encryption is unavailable; the S3 secret key is stored in plain text"));
}

bool ConfigManager::isKeyableProfileId(const QString &profileId)
{
    // The side file's key paths fold slashes ("keys/abc/" is "keys/abc"), and a
    // backslash is a separator in the file itself.
    return !profileId.isEmpty() && !profileId.contains(u'/') && !profileId.contains(u'\\');
}

QString ConfigManager::aiProfileKey(const QString &profileId) const
{
    if (!isKeyableProfileId(profileId))
        return {};
    const SecretSlot slot = aiSlot(profileId);
    return readSecret(sideFilePath(slot.file), slot,
                      QStringLiteral("ai-secrets: the key of profile \"%1\" could not be decrypted (copied from "
                                     "another user or computer?); enter it again")
                          .arg(profileId));
}

QStringList ConfigManager::aiProfileIdsWithKey() const
{
    const QString path = sideFilePath(aiSlot(QString()).file);
    if (!usable(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    QStringList ids;
    for (const char *group : {"keys", "keysPlain"}) {
        file.beginGroup(QLatin1String(group));
        for (const QString &id : file.childKeys())
            if (!file.value(id).toString().isEmpty() && !ids.contains(id))
                ids.append(id);
        file.endGroup();
    }
    return ids;
}

void ConfigManager::setAiProfileKey(const QString &profileId, const QString &key)
{
    if (!isKeyableProfileId(profileId))
        return;
    const SecretSlot slot = aiSlot(profileId);
    writeSecret(sideFilePath(slot.file), slot, key,
                QStringLiteral("ai-secrets: encryption is unavailable; the key of profile \"%1\" is stored in plain "
                               "text (do not sync this folder to a cloud drive)")
                    .arg(profileId));
}

QString ConfigManager::aiApiKey() const
{
    return aiProfileKey(m_activeAiProfileId);
}

void ConfigManager::setAiApiKey(const QString &key)
{
    setAiProfileKey(m_activeAiProfileId, key);
}

QString ConfigManager::networkProxyPassword() const
{
    return readSecret(sideFilePath(proxySlot().file), proxySlot(),
                      QStringLiteral("network-secrets: the proxy password could not be decrypted (copied from another "
                                     "user or computer?); enter it again"));
}

void ConfigManager::setNetworkProxyPassword(const QString &password)
{
    if (password == networkProxyPassword())
        return;
    writeSecret(sideFilePath(proxySlot().file), proxySlot(), password,
                QStringLiteral("network-secrets: encryption is unavailable; the proxy password is stored in plain text"));
    announce([this] { Q_EMIT networkProxyChanged(); });
}

} // namespace vorpix
