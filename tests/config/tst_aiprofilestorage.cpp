/*
 * Exercises how ConfigManager creates, migrates, replaces and limits its stored list of AI
 * profiles. The tests prepare a settings file and an API key file in a temporary folder, load them
 * through a ConfigManager, and then compare its getters with the raw file content and the captured
 * log lines. Where a second manager loads the same path, it plays the next program start or
 * another process. Both files are removed before each test, while the temporary folders, the
 * environment override and the log capture last for the whole run.
 */
#include "config/configmanager.h"
#include "config/secretstore.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace vorpix;

namespace {

// Uses the id as the name too, so that one string tells profiles apart in a comparison. The
// endpoint already has the /v1 ending that the migration in oldSchemaMigratesOnce gives to a bare
// host.
AiProfile profile(const QString &id, const QString &model = QStringLiteral("m"))
{
    AiProfile p;
    p.id = id;
    p.name = id;
    p.preset = QStringLiteral("openai_compatible_custom");
    p.provider = QStringLiteral("custom");
    p.endpoint = QStringLiteral("http://host:1/v1");
    p.model = model;
    return p;
}

} // namespace

class TestAiProfileStorage : public QObject {
    Q_OBJECT
private:
    // Holds both files side by side. The manager is given the path of config.ini alone and finds
    // ai-secrets.ini in the same folder.
    QTemporaryDir m_dir;
    // Takes the place of the user's configuration folder through XDG_CONFIG_HOME. It is declared
    // before m_env and so destroyed after it, which means the variable does not point to a removed
    // folder.
    QTemporaryDir m_configHome;
    std::unique_ptr<test::ScopedEnv> m_env;
    std::unique_ptr<test::MessageCapture> m_log;

    QString path() const { return m_dir.filePath(QStringLiteral("config.ini")); }
    QString secrets() const { return m_dir.filePath(QStringLiteral("ai-secrets.ini")); }
    // Reads through a QSettings of its own, so the result shows what was stored and not what a
    // manager holds in memory. An absent key gives an invalid QVariant, which several checks below
    // rely on.
    QVariant fileValue(const QString &key) const { return QSettings(path(), QSettings::IniFormat).value(key); }

    // Writes a stored profile list the way an older version did (no "schema").
    void storeList(const QList<QStringList> &rows, bool withSchema2 = false)
    {
        QSettings s(path(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("aiProfiles"));
        s.beginWriteArray(QStringLiteral("list"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The index counts from 0 here but from 1 in the file: rows.at(0) is stored under
            // aiProfiles/list/1, the path limits() adds to afterwards.
            s.setArrayIndex(int(i));
            const char *keys[] = {"id", "name", "preset", "provider", "endpoint", "model"};
            // A row may be shorter than six cells: value(k) then gives an empty string where at(k)
            // would be out of bounds.
            for (int k = 0; k < 6; ++k)
                s.setValue(QLatin1String(keys[k]), rows.at(i).value(k));
        }
        // beginWriteArray was given no size, so endArray writes list/size from the highest index
        // used.
        s.endArray();
        // Set after endArray so that the key becomes aiProfiles/schema and not a field of the last
        // entry. With it in place the load leaves the entries unmigrated.
        if (withSchema2)
            s.setValue(QStringLiteral("schema"), 2);
        s.endGroup();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Created once for all tests; init() empties it, so a count of messages covers the current
        // test or data row only.
        m_log = std::make_unique<test::MessageCapture>();
        m_env = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
    }
    void init()
    {
        m_log->clear();
        // Removing a file that does not exist only returns false, so this also holds for the first
        // test.
        QFile::remove(path());
        QFile::remove(secrets());
    }

    void firstStartCreatesTheDefaultProfile()
    {
        ConfigManager cm;
        // No save() follows: loading a path without a file must itself store the new profile, or
        // the fileValue() checks below would fail.
        cm.loadFile(path());
        QCOMPARE(cm.aiProfiles().size(), 1);
        const AiProfile p = cm.activeAiProfile();
        QCOMPARE(p.provider, QStringLiteral("anthropic"));
        QCOMPARE(p.model, QStringLiteral("claude-haiku-4-5"));
        // The stored endpoint stays empty for this preset, and aiEndpointEffective() supplies the
        // real address further down.
        QCOMPARE(p.endpoint, QString());
        QCOMPARE(p.preset, QStringLiteral("anthropic_official"));
        QCOMPARE(p.name, aiPresetById(QStringLiteral("anthropic_official"))->label);
        // QUuid::fromString accepts an id with or without braces, so the form without them needs
        // the separate check that follows.
        QVERIFY(!QUuid::fromString(p.id).isNull());
        QVERIFY(!p.id.startsWith(u'{'));
        QCOMPARE(cm.activeAiProfileId(), p.id);
        QCOMPARE(fileValue(QStringLiteral("ai/activeId")).toString(), p.id);
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/schema")).toInt(), 2);
        QCOMPARE(cm.aiEndpointEffective(), QStringLiteral("https://api.anthropic.com/v1"));
        QCOMPARE(cm.aiChatModelEffective(), QStringLiteral("claude-haiku-4-5"));
        QVERIFY(!cm.aiKeyOptional());
        QVERIFY(m_log->messages().contains(QStringLiteral("AI services · new configuration · default profile created · \"%1\"").arg(p.id)));

        // The next start reads it back as it is.
        ConfigManager again;
        again.loadFile(path());
        QCOMPARE(again.aiProfiles(), cm.aiProfiles());
        QCOMPARE(again.activeAiProfileId(), p.id);
    }

    void singleProfileSettingsMigrate_data()
    {
        QTest::addColumn<bool>("protectedKey");
        QTest::newRow("plain key") << false;
        QTest::newRow("protected key") << true;
    }
    // The input is a single service under ai/ and a single API key, with no aiProfiles group. The
    // load must turn them into one active profile and file the key under that profile's id. Both
    // rows have to end in the same state, whichever way the key was stored.
    void singleProfileSettingsMigrate()
    {
        QFETCH(bool, protectedKey);
        {
            // The inner scope ends both QSettings objects before the load, and their destructors
            // write what is still pending.
            QSettings s(path(), QSettings::IniFormat);
            s.setValue(QStringLiteral("ai/provider"), QStringLiteral("openai"));
            s.setValue(QStringLiteral("ai/endpoint"), QStringLiteral("https://api.deepseek.com/v1/chat/completions/"));
            s.setValue(QStringLiteral("ai/modelChat"), QStringLiteral("deepseek-v4-pro"));
            QSettings k(secrets(), QSettings::IniFormat);
            if (protectedKey)
                k.setValue(QStringLiteral("ai/apiKeyEnc"), SecretStore::protect(QStringLiteral("legacy-密钥")));
            else
                k.setValue(QStringLiteral("ai/apiKey"), QStringLiteral("legacy-密钥"));
        }
        ConfigManager cm;
        cm.loadFile(path());
        const AiProfile p = cm.activeAiProfile();
        // The stored provider is "openai", yet the endpoint's address leads to the deepseek
        // preset.
        QCOMPARE(p.preset, QStringLiteral("deepseek"));
        // The request path and the closing slash are cut off: ".../v1/chat/completions/" becomes
        // ".../v1".
        QCOMPARE(p.endpoint, QStringLiteral("https://api.deepseek.com/v1"));
        QCOMPARE(p.model, QStringLiteral("deepseek-v4-pro"));
        QCOMPARE(p.name, aiPresetById(QStringLiteral("deepseek"))->label);
        QCOMPARE(cm.aiApiKey(), QStringLiteral("legacy-密钥"));
        // Comparing the whole key list also shows that neither ai/apiKey nor ai/apiKeyEnc is left
        // beside the new entry.
        const QStringList keys = QSettings(secrets(), QSettings::IniFormat).allKeys();
        QCOMPARE(keys, QStringList {QStringLiteral("keys/") + p.id});
        QVERIFY(fileValue(QStringLiteral("ai/provider")).isValid()); // the old keys stay
        // No limit was stored with the profile, so this figure comes from the program's own data.
        QCOMPARE(cm.aiEffectiveLimits().contextWindow, std::optional<quint32>(1000000));
    }

    // The list's "size" key is only a claim: a file that says two billion but holds two
    // entries loads those two at once (reading every claimed entry never ended), and a
    // size below the entries still ends the list there. An entry after a gap is loaded;
    // a group whose name only reads as a number ("01", "1" and a NUL) is no entry.
    void claimedListSizeIsBoundedByTheEntries_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("ids");
        // Written as raw text because QSettings would store a matching size by itself. A backslash
        // separates groups in an INI key, so list\1\id under [aiProfiles] is the key
        // aiProfiles/list/1/id.
        const QByteArray two = "list\\1\\id=a\nlist\\1\\model=m\nlist\\2\\id=b\nlist\\2\\model=m\n";
        QTest::newRow("two billion claimed") << QByteArray(two + "list\\size=2147483647\n") << QStringList{"a", "b"};
        // 2147483647 is the largest int, so an int counter that steps past this entry would
        // overflow.
        QTest::newRow("an entry at the claimed end")
            << QByteArray(two + "list\\2147483647\\id=z\nlist\\2147483647\\model=m\nlist\\size=2147483647\n")
            << QStringList{"a", "b", "z"};
        QTest::newRow("fewer claimed") << QByteArray(two + "list\\size=1\n") << QStringList{"a"};
        QTest::newRow("a gap") << QByteArray("list\\1\\id=a\nlist\\3\\id=c\nlist\\size=3\n") << QStringList{"a", "c"};
        // In INI keys %00 and %20 are escapes, giving groups named "1" plus a NUL and " 2" with a
        // leading space. The entry list\3 is named properly but lies beyond size=2, so "c" is left
        // out as well.
        QTest::newRow("names that only read as numbers")
            << QByteArray(two + "list\\01\\id=x\nlist\\1%00\\id=y\nlist\\%202\\id=w\nlist\\3\\id=c\nlist\\size=2\n")
            << QStringList{"a", "b"};
    }
    void claimedListSizeIsBoundedByTheEntries()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, ids);
        // The schema marker keeps the migration out of the way, so the ids depend on how the list
        // is read and on nothing else.
        QVERIFY(test::writeFile(path(), "[aiProfiles]\n" + list + "schema=2\n"));
        ConfigManager cm;
        cm.loadFile(path());
        QStringList loaded;
        for (const AiProfile &p : cm.aiProfiles())
            loaded << p.id;
        QCOMPARE(loaded, ids);
    }

    void oldSchemaMigratesOnce()
    {
        // The first row has no preset and a full request address, the second an unknown preset and
        // a bare host, the third no id. The load takes the preset of "a" from its endpoint, while
        // "b" falls back to the custom preset and gains /v1.
        storeList({{"a", "A", "", "openai", "https://api.deepseek.com/v1/chat/completions", "x"},
                   {"b", "B", "bogus", "custom", "http://myhost:9000", "y"},
                   {"", "no id", "", "openai", "", ""}});
        {
            ConfigManager cm;
            cm.loadFile(path());
            const QList<AiProfile> list = cm.aiProfiles();
            QCOMPARE(list.size(), 2); // the entry without an id is dropped
            QCOMPARE(list.at(0).preset, QStringLiteral("deepseek"));
            QCOMPARE(list.at(0).endpoint, QStringLiteral("https://api.deepseek.com/v1"));
            QCOMPARE(list.at(1).preset, QStringLiteral("openai_compatible_custom"));
            QCOMPARE(list.at(1).endpoint, QStringLiteral("http://myhost:9000/v1"));
            QCOMPARE(cm.activeAiProfileId(), QStringLiteral("a")); // repaired to the first
            // Two messages for three stored rows: the dropped one is not reported as migrated.
            QCOMPARE(m_log->matching(QStringLiteral("AI services · profile brought to schema 2")).size(), 2);
            QVERIFY(m_log->messages().contains(QStringLiteral("AI services · profile brought to schema 2 · \"A\" · preset \"\" → \"deepseek\" · endpoint "
                                                       "\"https://api.deepseek.com/v1/chat/completions\" → \"https://api.deepseek.com/v1\"")));
            QCOMPARE(fileValue(QStringLiteral("aiProfiles/schema")).toInt(), 2);
        }
        m_log->clear();
        ConfigManager again;
        again.loadFile(path());
        // The schema marker stored by the first load stops a second pass, and the endpoint still
        // ends in a single /v1.
        QVERIFY(m_log->matching(QStringLiteral("profile brought to schema")).isEmpty());
        QCOMPARE(again.aiProfiles().at(1).endpoint, QStringLiteral("http://myhost:9000/v1"));
    }

    void replacingTheListRemovesKeysOfGoneProfiles()
    {
        ConfigManager cm;
        cm.loadFile(path());
        // The list has to be set before the active id, because an id that is not in the list is
        // ignored, as activeProfileSetters shows.
        cm.setAiProfiles({profile("A"), profile("B")});
        cm.setActiveAiProfileId(QStringLiteral("B"));
        cm.setAiProfileKey(QStringLiteral("A"), QStringLiteral("ka"));
        cm.setAiProfileKey(QStringLiteral("B"), QStringLiteral("kb"));
        // Gives B a second key entry in the plain group, past the manager. Removing B must clear
        // both keys/B and keysPlain/B.
        QSettings(secrets(), QSettings::IniFormat).setValue(QStringLiteral("keysPlain/B"), QStringLiteral("kb-plain"));

        QSignalSpy spy(&cm, &ConfigManager::aiProfilesChanged);
        cm.setAiProfiles({profile("A")});
        // Dropping B also moves the active id from B to A, and still there is one signal for the
        // whole change.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cm.activeAiProfileId(), QStringLiteral("A"));
        QCOMPARE(QSettings(secrets(), QSettings::IniFormat).allKeys(), QStringList {QStringLiteral("keys/A")});
        QCOMPARE(cm.aiProfileKey(QStringLiteral("A")), QStringLiteral("ka"));

        // An empty list is allowed and brings no default profile back: the size is stored as 0,
        // the active id is empty, and activeAiProfile() returns a default-constructed value.
        cm.setAiProfiles({});
        QCOMPARE(spy.count(), 2);
        QCOMPARE(cm.activeAiProfileId(), QString());
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/list/size")).toInt(), 0);
        QCOMPARE(fileValue(QStringLiteral("ai/activeId")).toString(), QString());
        QCOMPARE(cm.activeAiProfile(), AiProfile {});
    }

    void activeProfileSetters()
    {
        ConfigManager cm;
        cm.loadFile(path());
        // The default profile made by the load is not in the new list, so the first entry, A,
        // becomes the active one. The setters below rely on that.
        cm.setAiProfiles({profile("A", "m1"), profile("B", "m2")});
        QSignalSpy spy(&cm, &ConfigManager::aiProfilesChanged);
        cm.setActiveAiProfileId(QStringLiteral("nope"));
        cm.setActiveAiProfileId(QStringLiteral("A")); // already active
        cm.setAiChatModel(QStringLiteral("m1"));      // unchanged
        QCOMPARE(spy.count(), 0);
        cm.setAiChatModel(QStringLiteral("m9"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cm.aiChatModel(), QStringLiteral("m9"));
        // setAiChatModel edits the active profile, here the first entry, and stores it at once.
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/list/1/model")).toString(), QStringLiteral("m9"));

        // A stored active id that names no profile is repaired to the first at load.
        QSettings(path(), QSettings::IniFormat).setValue(QStringLiteral("ai/activeId"), QStringLiteral("ghost"));
        ConfigManager other;
        other.loadFile(path());
        QCOMPARE(other.activeAiProfileId(), QStringLiteral("A"));
        QCOMPARE(other.activeAiProfile().id, QStringLiteral("A"));
    }

    void limits()
    {
        storeList({{"a", "A", "deepseek", "openai", "", "deepseek-flash"}}, true);
        {
            QSettings s(path(), QSettings::IniFormat);
            // Neither 0 nor a word can serve as a user limit, so both load as no value, while
            // 128000 is taken.
            s.setValue(QStringLiteral("aiProfiles/list/1/userMaxOutput"), 0);
            s.setValue(QStringLiteral("aiProfiles/list/1/userContextWindow"), QStringLiteral("lots"));
            s.setValue(QStringLiteral("aiProfiles/list/1/endpointContextWindow"), 128000);
        }
        ConfigManager cm;
        cm.loadFile(path());
        AiProfile p = cm.activeAiProfile();
        QVERIFY(!p.userMaxOutput && !p.userContextWindow);
        QCOMPARE(p.endpointContextWindow, std::optional<quint32>(128000));
        aiprofile::TokenLimits l = cm.aiEffectiveLimits();
        // The endpoint's 128000 goes before the preset's 1000000. For the output nothing usable is
        // stored, so the preset's 384000 applies.
        QCOMPARE(l.contextWindow, std::optional<quint32>(128000));
        QCOMPARE(l.contextWindowSource, std::optional(aiprofile::LimitSource::Endpoint));
        QCOMPARE(l.maxOutput, std::optional<quint32>(384000));
        QCOMPARE(l.maxOutputSource, std::optional(aiprofile::LimitSource::Preset));

        // nullopt removes the stored window, so the preset's 1000000 applies again, while the new
        // 8192 takes the place of 384000 for the output.
        cm.setAiProfileEndpointLimits(QStringLiteral("a"), std::nullopt, 8192);
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/list/1/endpointMaxOutput")).toUInt(), 8192u);
        QVERIFY(!fileValue(QStringLiteral("aiProfiles/list/1/endpointContextWindow")).isValid());
        // The unusable 0 has left the file too, now that the list has been written again.
        QVERIFY(!fileValue(QStringLiteral("aiProfiles/list/1/userMaxOutput")).isValid());
        l = cm.aiEffectiveLimits();
        QCOMPARE(l.contextWindow, std::optional<quint32>(1000000));
        QCOMPARE(l.maxOutput, std::optional<quint32>(8192));
    }

    // A one-shot run beside the instance leaves the instance's profiles alone unless it
    // changed them itself.
    void changedKeysOnlyKeepsTheInstancesProfiles()
    {
        { ConfigManager first; first.loadFile(path()); first.setAiProfiles({profile("A", "m1")}); }
        // Loads before the other manager makes its change, so from then on it holds the outdated
        // model "m1". Saving its own theme must not write that model back.
        ConfigManager oneShot;
        oneShot.loadFile(path());
        oneShot.setWriteMode(ConfigManager::WriteMode::ChangedKeysOnly);
        {
            ConfigManager instance;
            instance.loadFile(path());
            instance.setAiChatModel(QStringLiteral("from-instance"));
        }
        oneShot.setTheme(QStringLiteral("dark"));
        oneShot.save();
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/list/1/model")).toString(), QStringLiteral("from-instance"));
        // A change to a profile made by this run itself does reach the file, in the same write
        // mode.
        oneShot.setAiChatModel(QStringLiteral("from-one-shot"));
        QCOMPARE(fileValue(QStringLiteral("aiProfiles/list/1/model")).toString(), QStringLiteral("from-one-shot"));
    }

    void frozenStoreKeepsChangesInMemory()
    {
        ConfigManager cm;
        cm.loadFile(path());
        cm.setAiProfiles({profile("A")});
        cm.freezeForRestart();
        // Read only now, because setAiProfiles above still writes to the file.
        const QByteArray before = test::readFile(path());
        QSignalSpy spy(&cm, &ConfigManager::aiProfilesChanged);
        cm.setAiChatModel(QStringLiteral("later"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cm.aiChatModel(), QStringLiteral("later"));
        QCOMPARE(test::readFile(path()), before);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAiProfileStorage)
#include "tst_aiprofilestorage.moc"
