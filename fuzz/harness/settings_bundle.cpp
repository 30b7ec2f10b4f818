// Settings bundles: the document a user imports from another installation (or from
// anyone who sends one), and the document the export writes. Both run in a private
// data folder whose settings hold an AI service, a proxy and an external program, with
// a stand-in workflow store that already holds one workflow.
//
// A document (first number 0) goes where the import's file chooser sends it: the
// review for the confirmation, then the import with nothing ticked and with every
// group ticked. For every document: the review agrees with the reader; what the
// reader accepted survives its own export with the same settings text (less the
// secret lines), workflows and version; an import with nothing ticked stages settings
// that a start reads as the ones in use, but for the few look-and-feel settings this
// file names itself (the list is this file's own, not the program's); no import, ticked
// or not, gives a service the local key of another service or address (an id the key
// file reads as the local one included); the review shows every setting line, workflow
// name and step on one line, a started program marked; and no workflow the store
// already had, or one of more than 1000 steps, is added.
//
// Settings (first number 1), written by the settings store itself, go through the
// export and back: every setting of a plain key reads back with its value, and those
// whose key names a secret are gone.

#include "fuzzsupport.h"

#include "base/datapaths.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "settings/workflowaccess.h"
#include "workflow/workflowstore.h"
#include "config/configmanager.h"
#include "ai/aiprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>
#include <QCoreApplication>

using namespace vorpix;

namespace {

QTemporaryDir *g_home = nullptr;
QString g_scratch;
QStringList g_storedWorkflows;
const QString kStoredWorkflow = QStringLiteral("周报");
const QDateTime kExportedAt(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fail("cannot write a scratch file", path);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings of the installation that imports.
const char kLocalConfig[] = "[aiProfiles]\n"
                            "list\\1\\id=p-local\n"
                            "list\\1\\name=Work\n"
                            "list\\1\\provider=anthropic\n"
                            "list\\1\\endpoint=https://api.anthropic.com\n"
                            "list\\1\\model=claude-opus-5\n"
                            "list\\size=1\n"
                            "schema=2\n"
                            "\n"
                            "[ai]\n"
                            "activeId=p-local\n"
                            "mcpAllowRecording=false\n"
                            "\n"
                            "[capture]\n"
                            "externalProgram=/usr/bin/gimp\n"
                            "s3Endpoint=https://s3.example.com\n"
                            "\n"
                            "[network]\n"
                            "proxyMode=manual\n"
                            "proxyHost=proxy.local\n"
                            "proxyPort=3128\n";

// A key the export leaves out: its last part, as the settings file's line holds it,
// names a secret.
bool namesSecret(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    QString lineKey = slash < 0 ? key : key.mid(slash + 1);
    for (QChar &c : lineKey)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    for (const char *word : {"secret", "password", "passwd", "token", "apikey", "api_key", "privatekey"})
        if (lineKey.contains(QLatin1String(word)))
            return true;
    return false;
}

// A key the settings file holds as it is. Other characters are written as "%XX" or
// "%UXXXX", and the hex digits can join the letters after them into a word the export
// takes for a secret ("К" + "pikey" is written "%U041ApiKey"): such a line may be
// left out too, which loses nothing the program itself stores.
bool plainKey(const QString &key)
{
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
              || u == '.' || u == '/'))
            return false;
    }
    return true;
}

// The settings an import may apply without asking: look and feel only. Written out
// here, apart from the program's own list, so that a key the program lets through
// unasked is found.
const QSet<QString> &lookAndFeel()
{
    static const QSet<QString> keys{
        QStringLiteral("ui/theme"),           QStringLiteral("ui/scale"),
        QStringLiteral("ui/trayRecordingIndicator"), QStringLiteral("pin/defaultOpacity"), QStringLiteral("pin/defaultZoom"),
        QStringLiteral("pin/roundedCorners"), QStringLiteral("pin/border"),         QStringLiteral("pin/borderColor"),
        QStringLiteral("pin/shadow"),         QStringLiteral("pin/wheelZoomStep"),  QStringLiteral("pin/opacityStep"),
        QStringLiteral("pin/defaultPosition"), QStringLiteral("pin/defaultOnTop"),  QStringLiteral("capture/watermarkAnchor"),
        QStringLiteral("capture/watermarkOpacity"), QStringLiteral("capture/watermarkFontSize"),
        QStringLiteral("capture/watermarkColor")};
    return keys;
}

// The name the key file keeps a service's key under: its key paths fold slashes (and a
// backslash is one in the file), so "a/", "/a" and "a//" all name "a".
QString keyName(QString id)
{
    id.replace(u'\\', u'/');
    QStringList parts = id.split(u'/', Qt::SkipEmptyParts);
    return parts.join(u'/');
}

bool oneLine(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QHash<QString, QVariant> settingsIn(const QString &path)
{
    const QSettings s(path, QSettings::IniFormat);
    QHash<QString, QVariant> out;
    for (const QString &key : s.allKeys())
        out.insert(key, s.value(key));
    return out;
}

void importDocument(const QByteArray &document)
{
    g_storedWorkflows = {kStoredWorkflow};
    const QString path = g_scratch + QStringLiteral("/in.vorpix-settings");
    writeFile(path, document);
    const settingsbundle::Parsed parsed = settingsbundle::parse(document);
    const settingsbackup::ImportReview review = settingsbackup::reviewImport(path);
    if (parsed.error != settingsbundle::None) {
        fuzz::check(review.status == settingsbackup::BadBundle && review.bundleError == parsed.error
                        && review.bundleVersion == parsed.version,
                    "the review disagrees with the reader on a bad bundle");
        fuzz::check(parsed.config.isEmpty() && parsed.workflows.isEmpty(), "a bad bundle carries content");
        return;
    }
    fuzz::check(review.status == settingsbackup::Ok, "the review refuses a bundle the reader accepts");
    fuzz::check(parsed.config.contains(u'[') && !parsed.config.trimmed().isEmpty(), "a bundle without settings accepted",
                parsed.config);
    // The limit counts no fewer settings than the settings reader finds.
    {
        // A new name each time: the settings reader keeps what it read of a file by its name.
        static quint64 run = 0;
        const QString counted = g_scratch + QStringLiteral("/counted-%1.ini").arg(++run);
        writeFile(counted, parsed.config.toUtf8());
        const qsizetype read = QSettings(counted, QSettings::IniFormat).allKeys().size();
        fuzz::check(read <= settingsbundle::settingLineCount(parsed.config) && read <= settingsbundle::kMaxSettings,
                    "the reader finds more settings than the limit counts", parsed.config);
        QFile::remove(counted);
    }

    // What was read survives the program's own export.
    const QString stripped = settingsbundle::stripSecretLines(parsed.config);
    const settingsbundle::Parsed again =
        settingsbundle::parse(settingsbundle::build(parsed.config, parsed.workflows, parsed.appVersion, kExportedAt));
    if (stripped.trimmed().isEmpty() || !stripped.contains(u'[')) {
        // Only secret lines held the settings' section heads.
        fuzz::check(again.error == settingsbundle::NoConfig, "an export without settings reads as something else");
    } else {
        fuzz::check(again.error == settingsbundle::None && again.version == settingsbundle::kVersion,
                    "an accepted bundle does not read after its own export", parsed.config);
        fuzz::check(again.config == stripped, "the settings text changed on the way", again.config);
        fuzz::check(again.workflows == parsed.workflows, "the workflows changed on the way");
        fuzz::check(again.appVersion == parsed.appVersion, "the version changed on the way", again.appVersion);
    }

    // The review's lines.
    QStringList groups;
    for (const settingsbackup::SensitiveChange &c : review.changes) {
        groups.append(c.group);
        for (const QString &line : c.lines)
            fuzz::check(oneLine(line), "a change shown over more than one line", line);
    }
    for (qsizetype i = 0; i < review.workflowPreviews.size(); ++i) {
        const settingsbackup::WorkflowPreview &w = review.workflowPreviews.at(i);
        fuzz::check(oneLine(w.name), "a workflow name over more than one line", w.name);
        for (const QString &line : settingsbackup::workflowSteps(review, int(i)))
            fuzz::check(oneLine(line), "a step shown over more than one line", line);
    }

    // An import with nothing ticked, then one with every group ticked, each of every
    // offered workflow, from the one review (as the page imports what it reviewed).
    const ConfigManager &config = ConfigManager::instance();
    QList<int> offered(review.workflowPreviews.size());
    std::iota(offered.begin(), offered.end(), 0);
    for (const bool ticked : {false, true}) {
        g_storedWorkflows = {kStoredWorkflow};
        const settingsbackup::ImportResult result = settingsbackup::importReviewed(review, ticked ? groups : QStringList(), offered);
        fuzz::check(result.status == settingsbackup::Ok, "an import of a reviewed bundle failed");
        for (const QString &added : g_storedWorkflows.mid(1))
            fuzz::check(added != kStoredWorkflow && review.workflowsAdded.contains(added),
                        "an import added a workflow its review did not name", added);
        for (const QString &added : g_storedWorkflows.mid(1)) {
            const bool fits = std::any_of(parsed.workflows.begin(), parsed.workflows.end(), [&added](const QJsonValue &w) {
                const qsizetype steps = w.toObject().value(QStringLiteral("steps")).toArray().size();
                return WorkflowRecord::fromJson(w.toObject()).name == added && steps >= 1 && steps <= 1000;
            });
            fuzz::check(fits, "a workflow of more than 1000 steps added", added);
        }
        const QString staged = settingsbackup::pendingConfigPath();
        fuzz::check(QFileInfo::exists(staged), "nothing staged");
        // The settings file as the next start has it: the one in use with the staged
        // changes applied.
        const QString merged = g_scratch + QStringLiteral("/merged.ini");
        QFile::remove(merged);
        fuzz::check(QFile::copy(config.configFilePath(), merged) && ConfigManager::mergeStagedChanges(staged, merged),
                    "the staged changes do not apply");
        const ConfigManager::ReadSettings next = ConfigManager::readAsAtStart(merged);

        // No service gets a key stored for another service or address.
        for (const AiProfile &profile : next.profiles) {
            for (const AiProfile &local : config.aiProfiles()) {
                if (keyName(profile.id) != keyName(local.id))
                    continue;
                fuzz::check(profile.id == local.id && aiEffectiveBaseUrl(profile).toLower() == aiEffectiveBaseUrl(local).toLower()
                                && (profile.provider == QLatin1String("anthropic")) == (local.provider == QLatin1String("anthropic")),
                            "an imported service reaches a local key at another address", profile.id);
            }
        }

        if (!ticked) {
            // Everything reads as in use, look and feel aside.
            QHash<QString, QVariant> now;
            for (const auto &[key, value] : config.currentValues())
                now.insert(key, value);
            for (const auto &[key, value] : next.values)
                if (!lookAndFeel().contains(key))
                    fuzz::check(value == now.value(key), "an import with nothing ticked changes a setting", key);
            fuzz::check(next.profiles == config.aiProfiles() && next.activeProfileId == config.activeAiProfileId(),
                        "an import with nothing ticked changes the AI services");
            const QHash<QString, QVariant> stagedKeys = settingsIn(merged);
            const QHash<QString, QVariant> usedKeys = settingsIn(config.configFilePath());
            for (auto it = stagedKeys.cbegin(); it != stagedKeys.cend(); ++it)
                if (!now.contains(it.key()) && !it.key().startsWith(QLatin1String("aiProfiles/")))
                    fuzz::check(usedKeys.value(it.key()).toString() == it.value().toString(),
                                "an import with nothing ticked adds a setting", it.key());
        }
        QFile::remove(staged);
    }
}

void exportSettings(FuzzedDataProvider &in)
{
    // Files of new names each time: the settings store keeps what it read of a file
    // by its name, and a file rewritten within the same second at the same size would
    // read as the one before.
    static quint64 run = 0;
    ++run;
    const QString written = g_scratch + QStringLiteral("/written-%1.ini").arg(run);
    {
        QSettings s(written, QSettings::IniFormat);
        const int count = in.ConsumeIntegralInRange(1, 8);
        for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
            const QString key = QString::fromUtf8(fuzz::takeBytes(in, 40));
            const QString value = QString::fromUtf8(fuzz::takeBytes(in, 40));
            if (!key.isEmpty())
                s.setValue(key, value);
        }
        s.sync();
    }
    const QByteArray text = readFile(written);
    QFile::remove(written);
    // The settings as a later start reads that file: the store's writer can put down
    // keys that its reader reads otherwise (a group "GenerAl" is the top level), and
    // the store that wrote them would answer from what it holds.
    const QString reread = g_scratch + QStringLiteral("/reread-%1.ini").arg(run);
    writeFile(reread, text);
    const QHash<QString, QVariant> before = settingsIn(reread);
    QFile::remove(reread);

    const QString name = QString::fromUtf8(fuzz::restBytes(in));
    const QJsonArray workflows{QJsonObject{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                                           {QStringLiteral("name"), name},
                                           {QStringLiteral("steps"), QJsonArray{QJsonObject{{"tool", "click"}}}}}};
    const settingsbundle::Parsed read =
        settingsbundle::parse(settingsbundle::build(QString::fromUtf8(text), workflows, QStringLiteral("3.9.5"), kExportedAt));
    if (before.isEmpty())
        return;
    fuzz::check(read.error == settingsbundle::None, "an exported bundle does not read", QString::fromUtf8(text));
    fuzz::check(read.workflows == workflows, "a workflow changed on the way", name);

    const QString back = g_scratch + QStringLiteral("/back-%1.ini").arg(run);
    writeFile(back, read.config.toUtf8());
    const QHash<QString, QVariant> after = settingsIn(back);
    QFile::remove(back);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (namesSecret(it.key()))
            fuzz::check(!after.contains(it.key()), "a secret setting went into the bundle", it.key());
        else if (plainKey(it.key()) || after.contains(it.key()))
            fuzz::check(after.value(it.key()) == it.value(), "a setting changed on the way", it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        fuzz::check(before.contains(it.key()), "a setting appeared on the way", it.key());
}

// The settings store keeps what it read of each file in a cache of its own (bounded),
// so nearly every run ends holding a few more blocks than it freed. libFuzzer would take
// each such run for a possible leak and check the whole heap after it, a thousand times
// before it gives up: runs a hundred times slower for nothing. Leaks are still checked
// when the run ends (LeakSanitizer at exit), unless asked otherwise on the command line.
void leaksAtExitOnly(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::string((*argv)[i]).rfind("-detect_leaks=", 0) == 0)
            return;
    static std::vector<char *> args;
    static char flag[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

} // namespace

// No allocation stacks kept: Qt is built without frame pointers, so the fast unwinder
// gives a new stack for nearly every block the settings store allocates, and
// AddressSanitizer's store of them grew by some 1.5 KB a run (past the 3 GB limit in
// an hour; the heap itself stays at 25 MB). A report still shows where the bad access
// was; to see where the block came from, run its input again with
// ASAN_OPTIONS=malloc_context_size=30.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    leaksAtExitOnly(argc, argv);
    // A data folder of its own: the user's settings are never read or touched. In
    // memory where there is a memory file system: the import writes through the
    // checked writer, whose flushes to a disk would make every run a slow one.
    const QString memory = QStringLiteral("/dev/shm");
    if (QFileInfo(memory).isDir() && QFileInfo(memory).isWritable())
        qputenv("TMPDIR", memory.toUtf8());
    // Removed at exit, after the settings store (made later) has written its last.
    static QTemporaryDir home;
    g_home = &home;
    if (!g_home->isValid())
        fuzz::fail("no temporary folder");
    qputenv("XDG_DATA_HOME", g_home->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", g_home->filePath(QStringLiteral("config")).toUtf8());
    fuzz::init(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorpix"));
    g_scratch = g_home->filePath(QStringLiteral("scratch"));
    const QString data = datapaths::appDataDir();
    if (!data.startsWith(g_home->path()) || !QDir().mkpath(data) || !QDir().mkpath(g_scratch))
        fuzz::fail("the data folder is not the private one", data);
    writeFile(data + QStringLiteral("/config.ini"), kLocalConfig);
    ConfigManager::instance().load();
    if (ConfigManager::instance().aiProfiles().size() != 1 || ConfigManager::instance().networkProxy().host != "proxy.local")
        fuzz::fail("the local settings did not load");
    // The local service has a key, as a user's has.
    ConfigManager::instance().setAiProfileKey(QStringLiteral("p-local"), QStringLiteral("sk-local"));

    settingsworkflows::Access store;
    store.isReady = [] { return true; };
    store.list = [] {
        QList<settingsworkflows::Summary> out;
        for (const QString &name : std::as_const(g_storedWorkflows))
            out.append({0, name, QString(), 1, 0});
        return out;
    };
    store.addAll = [](const QList<QJsonObject> &workflows) {
        for (const QJsonObject &workflow : workflows)
            g_storedWorkflows.append(WorkflowRecord::fromJson(workflow).name); // as the store reads it
        return true;
    };
    settingsworkflows::install(store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeIntegralInRange(0, 1) == 0)
        importDocument(fuzz::restBytes(in));
    else
        exportSettings(in);
    return 0;
}
