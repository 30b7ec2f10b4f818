/*
 * Checks how SecretStore turns text into a protected string and back, and how ConfigManager keeps
 * its secrets in side files next to config.ini through that store. The store's key file is found
 * through XDG_CONFIG_HOME, so a test gets a foreign key, or none at all, by pointing that variable
 * elsewhere for one scope. The side files share one temporary folder and are deleted before each
 * test. Log lines go to one shared capture, so a test that counts them depends on when it was last
 * cleared.
 */
#include "config/configmanager.h"
#include "config/secretstore.h"
#include "testsupport.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <functional>

using namespace vorpix;

namespace {

// Mixes Cyrillic, Chinese, accented letters and an emoji that takes two UTF-16 units, so a step
// through Latin-1 or a cut by character count would not give the same text back.
const QString kSecret = QStringLiteral("sk-ключ-密钥-🔑-Ünïcødé");

// The three secrets the configuration keeps beside config.ini, each in a file of its
// own: how it is set and read, what is logged when it cannot be read, and (for the AI
// keys) the plain-text entry that stays readable beside an unreadable one.
struct SecretKind {
    std::function<void(ConfigManager &, const QString &)> set;
    std::function<QString(ConfigManager &)> get;
    const char *sideFile;
    // Empty for the kinds whose plain-text fallback is not tried in the data-driven test, which
    // then skips that part.
    QString plainKey;
    // Compared with whole log messages, not searched for inside them, so it must match the logged
    // text to the character.
    QString unreadableLog;
};

// The names are the row names of secretRows(). An unknown name falls through to the S3 key, so a
// new row needs its own branch here or it tests S3 a second time.
SecretKind secretKind(const QString &name)
{
    if (name == QLatin1String("ai profile key"))
        return {[](ConfigManager &cm, const QString &v) { cm.setAiProfileKey(QStringLiteral("p1"), v); },
                [](ConfigManager &cm) { return cm.aiProfileKey(QStringLiteral("p1")); }, "ai-secrets.ini",
                QStringLiteral("keysPlain/p1"),
                QStringLiteral("ai-secrets: the key of profile \"p1\" could not be decrypted (copied from another user or computer?); enter it again")};
    if (name == QLatin1String("proxy password"))
        return {[](ConfigManager &cm, const QString &v) { cm.setNetworkProxyPassword(v); },
                [](ConfigManager &cm) { return cm.networkProxyPassword(); }, "network-secrets.ini", QString(),
                QStringLiteral("network-secrets: the proxy password could not be decrypted (copied from another user or computer?); enter it again")};
    return {[](ConfigManager &cm, const QString &v) { cm.setS3SecretKey(v); }, [](ConfigManager &cm) { return cm.s3SecretKey(); },
            "upload-secrets.ini", QString(),
            QStringLiteral("upload-secrets: the S3 secret key could not be decrypted (copied from another user or computer?); enter it again")};
}

void secretRows()
{
    QTest::addColumn<QString>("secret");
    for (const char *name : {"ai profile key", "proxy password", "s3 secret key"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

class TestSecretStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_data;
    QTemporaryDir m_configHome;
    // Held for the whole run. Members are destroyed in reverse order, so the capture and this
    // override go before the temporary folders do.
    std::unique_ptr<test::ScopedEnv> m_env;
    std::unique_ptr<test::MessageCapture> m_log;

    QString configPath() const { return m_data.filePath(QStringLiteral("config.ini")); }
    QString side(const char *name) const { return m_data.filePath(QLatin1String(name)); }
    // Opens the file anew and sorts the names, so the expected lists must be written in sorted
    // order. A missing file and one without entries both give an empty list.
    QStringList keysOf(const char *name) const
    {
        QStringList keys = QSettings(side(name), QSettings::IniFormat).allKeys();
        keys.sort();
        return keys;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<test::MessageCapture>();
        m_env = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
    }
    // Qt Test calls this before each test function and each data row. The key file under
    // m_configHome is left alone, so later tests may meet a key that already exists.
    void init()
    {
        m_log->clear();
        for (const char *f : {"config.ini", "ai-secrets.ini", "upload-secrets.ini", "network-secrets.ini"})
            QFile::remove(side(f));
    }

    void roundTrip()
    {
        QVERIFY(SecretStore::isSupported());
        const QString stored = SecretStore::protect(kSecret);
        QVERIFY(!stored.isEmpty());
        // Decoded first: the Base64 text would never show the secret's bytes, even if nothing had
        // been encrypted.
        QVERIFY(!QByteArray::fromBase64(stored.toLatin1()).contains(kSecret.toUtf8()));
        QCOMPARE(SecretStore::unprotect(stored), kSecret);
        QVERIFY(SecretStore::protect(kSecret) != stored); // a fresh nonce every time

        // The key lives outside the data folder, for this user only.
        const QString key = SecretStore::keyFilePath();
        QVERIFY(key.startsWith(m_configHome.path()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(key).constData(), &st), 0);
        // st_mode also holds the file type, hence the mask; 0600 is read and write for the owner
        // alone.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(st.st_size, 32);
    }

    void emptyAndBrokenInput()
    {
        QCOMPARE(SecretStore::protect(QString()), QString());
        QCOMPARE(SecretStore::unprotect(QString()), QString());
        QCOMPARE(SecretStore::unprotect(QStringLiteral("!!!!")), QString()); // decodes to nothing
        // None of the three inputs counts as a failure, so nothing is logged, unlike the damaged
        // value below.
        QVERIFY(m_log->messages().isEmpty());

        QString damaged = SecretStore::protect(kSecret);
        // The replacement is a different character but still valid Base64, so decoding succeeds
        // and the length stays the same. Character 10 carries bits 60 to 65, so only byte 7 or 8
        // of the decoded data changes, and the store has to notice that.
        damaged[10] = damaged[10] == u'A' ? u'B' : u'A';
        QCOMPARE(SecretStore::unprotect(damaged), QString());
        QCOMPARE(m_log->matching(QStringLiteral("Secret unprotect failed")).size(), 1);
    }

    void sideFilesHoldOnlyProtectedValues()
    {
        ConfigManager cm;
        cm.loadFile(configPath());
        // init() removed config.ini, so this also shows that loading a missing file still leaves
        // an active profile.
        const QString id = cm.activeAiProfileId();
        QVERIFY(!id.isEmpty());

        cm.setAiProfileKey(QStringLiteral("p1"), kSecret);
        // Writes the key of the active profile, which is why it is read back below under that
        // profile's id as well.
        cm.setAiApiKey(QStringLiteral("active-key"));
        cm.setS3SecretKey(kSecret);
        QSignalSpy proxySpy(&cm, &ConfigManager::networkProxyChanged);
        cm.setNetworkProxyPassword(kSecret);
        // The same value again must not emit the signal: the count stays at 1.
        cm.setNetworkProxyPassword(kSecret);
        QCOMPARE(proxySpy.count(), 1);

        QCOMPARE(cm.aiProfileKey(QStringLiteral("p1")), kSecret);
        QCOMPARE(cm.aiApiKey(), QStringLiteral("active-key"));
        QCOMPARE(cm.aiProfileKey(id), QStringLiteral("active-key"));
        QCOMPARE(cm.s3SecretKey(), kSecret);
        QCOMPARE(cm.networkProxyPassword(), kSecret);
        QCOMPARE(cm.aiProfileKey(QString()), QString());

        // The list holds as long as the active id sorts before "p1".
        QCOMPARE(keysOf("ai-secrets.ini"), (QStringList {"keys/" + id, QStringLiteral("keys/p1")}));
        QCOMPARE(keysOf("upload-secrets.ini"), QStringList {QStringLiteral("s3/secretKey")});
        QCOMPARE(keysOf("network-secrets.ini"), QStringList {QStringLiteral("proxy/password")});
        for (const char *f : {"ai-secrets.ini", "upload-secrets.ini", "network-secrets.ini"}) {
            const QByteArray bytes = test::readFile(side(f));
            QVERIFY2(!bytes.contains(kSecret.toUtf8()) && !bytes.contains("active-key"), f);
            QCOMPARE(QFile::permissions(side(f)) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        }
        QVERIFY(!test::readFile(configPath()).contains(kSecret.toUtf8()));

        // Clearing removes both entries; clearing the password announces it too.
        cm.setS3SecretKey(QString());
        cm.setNetworkProxyPassword(QString());
        QVERIFY(keysOf("upload-secrets.ini").isEmpty());
        QVERIFY(keysOf("network-secrets.ini").isEmpty());
        // One signal for the first set, none for the repeated one, one for the clearing.
        QCOMPARE(proxySpy.count(), 2);
    }

    // A data folder read under another key (another account, another machine).
    void anotherUsersValuesReadEmpty_data() { secretRows(); }
    void anotherUsersValuesReadEmpty()
    {
        QFETCH(QString, secret);
        const SecretKind kind = secretKind(secret);
        ConfigManager cm;
        cm.loadFile(configPath());
        kind.set(cm, kSecret);

        QTemporaryDir elsewhere;
        // The value was stored under the first key; from here on the key path leads into an empty
        // folder.
        test::ScopedEnv other("XDG_CONFIG_HOME", elsewhere.path().toLocal8Bit());
        // Cleared so that the count of one below belongs to the single read that follows.
        m_log->clear();
        QCOMPARE(kind.get(cm), QString());
        QVERIFY2(m_log->messages().contains(kind.unreadableLog), qPrintable(m_log->messages().join(u'\n')));
        QCOMPARE(m_log->matching(QStringLiteral("Secret unprotect failed")).size(), 1);

        // A plain entry beside it is what remains readable.
        if (!kind.plainKey.isEmpty()) {
            // The temporary QSettings writes its file when it is destroyed at the end of this
            // statement, so the next read finds the entry. The unreadable protected entry is still
            // beside it.
            QSettings(side(kind.sideFile), QSettings::IniFormat).setValue(kind.plainKey, QStringLiteral("plain"));
            QCOMPARE(kind.get(cm), QStringLiteral("plain"));
        }
        // Reading never creates a key there.
        QVERIFY(!QFileInfo::exists(SecretStore::keyFilePath()));
    }

    // When protection fails the value is kept in plain text, and an older protected
    // entry must not come back over it once protection works again.
    void newestValueWinsOverAnOldProtectedOne()
    {
        ConfigManager cm;
        cm.loadFile(configPath());
        cm.setAiProfileKey(QStringLiteral("p1"), QStringLiteral("old-key"));
        cm.setNetworkProxyPassword(QStringLiteral("old-pass"));
        cm.setS3SecretKey(QStringLiteral("old-s3"));
        {
            QTemporaryDir broken;
            QVERIFY(test::writeFile(broken.filePath("file"), "x"));
            // The variable names a regular file, under which no folder or key file can be created.
            // This holds whatever rights the test runs with, which removing write permission would
            // not.
            test::ScopedEnv noKey("XDG_CONFIG_HOME", broken.filePath("file").toLocal8Bit());
            m_log->clear();
            cm.setAiProfileKey(QStringLiteral("p1"), QStringLiteral("new-key"));
            cm.setNetworkProxyPassword(QStringLiteral("new-pass"));
            cm.setS3SecretKey(QStringLiteral("new-s3"));
            QVERIFY(m_log->messages().contains(QStringLiteral("ai-secrets: encryption is unavailable; the key of profile \"p1\" is stored in plain text (do not sync this folder to a cloud drive)")));
            QVERIFY(m_log->messages().contains(QStringLiteral("network-secrets: encryption is unavailable; the proxy password is stored in plain text")));
            QVERIFY(m_log->messages().contains(QStringLiteral("upload-secrets: encryption is unavailable; the S3 secret key is stored in plain text")));
            // The user is told, once for the three.
            QCOMPARE(m_log->matching(QStringLiteral("Vorpix · 密钥以明文保存")).size(), 1);
        }
        // The first key is back in force, so a leftover protected entry would decrypt again and
        // give "old-key".
        QCOMPARE(cm.aiProfileKey(QStringLiteral("p1")), QStringLiteral("new-key"));
        QCOMPARE(cm.networkProxyPassword(), QStringLiteral("new-pass"));
        QCOMPARE(cm.s3SecretKey(), QStringLiteral("new-s3"));
        // Storing the plain value removed the protected entry. Reading the password has not moved
        // it back into the store, whereas the S3 key does move on reading, as the next test shows.
        QCOMPARE(keysOf("network-secrets.ini"), QStringList {QStringLiteral("proxy/passwordPlain")});
    }

    // An upload secret left in plain text (stored while protection was unavailable)
    // moves into the protected entry once protection works; the value stays the same.
    void plainUploadSecretMovesIntoTheStore()
    {
        ConfigManager cm;
        cm.loadFile(configPath());
        QSettings(side("upload-secrets.ini"), QSettings::IniFormat).setValue(QStringLiteral("s3/secretKeyPlain"), kSecret);

        // The read itself does the move: it returns the value, writes the protected entry and
        // drops the plain one.
        QCOMPARE(cm.s3SecretKey(), kSecret);
        QCOMPARE(keysOf("upload-secrets.ini"), QStringList {QStringLiteral("s3/secretKey")});
        QVERIFY(!test::readFile(side("upload-secrets.ini")).contains(kSecret.toUtf8()));
        QCOMPARE(QFile::permissions(side("upload-secrets.ini")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // This second read can only come from the protected entry, as the plain one is gone.
        QCOMPARE(cm.s3SecretKey(), kSecret);

        // Without a working store the plain value stays where it is, and still reads.
        QFile::remove(side("upload-secrets.ini"));
        // Written afresh, because the first half left a protected entry that would hide what
        // happens to a plain one.
        QSettings(side("upload-secrets.ini"), QSettings::IniFormat).setValue(QStringLiteral("s3/secretKeyPlain"), kSecret);
        QTemporaryDir broken;
        QVERIFY(test::writeFile(broken.filePath("file"), "x"));
        test::ScopedEnv noKey("XDG_CONFIG_HOME", broken.filePath("file").toLocal8Bit());
        QCOMPARE(cm.s3SecretKey(), kSecret);
        // The plain entry may go only once a protected one has been made; dropping it here would
        // lose the secret.
        QCOMPARE(keysOf("upload-secrets.ini"), QStringList {QStringLiteral("s3/secretKeyPlain")});
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
