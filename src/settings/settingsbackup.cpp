#include "settings/settingsbackup.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "settings/settingsbundle.h"
#include "settings/workflowaccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <functional>

namespace vorpix::settingsbackup {

namespace {

// The context is the one lupdate files these texts under: this namespace.
QString tr(const char *text)
{
    return QCoreApplication::translate("vorpix::settingsbackup", text);
}

// One setting an import may only change with the user's consent: its group, key,
// the value it has when a file does not hold it, and its value in force now.
struct SensitiveKey {
    const char *group;
    QString key;
    QVariant factory;
    std::function<QVariant(const ConfigManager &)> current;
};

QList<SensitiveKey> sensitiveKeys()
{
    using C = const ConfigManager &;
    QList<SensitiveKey> keys = {
        {"external", QStringLiteral("capture/afterExternal"), false, [](C c) { return QVariant(c.externalAfterCapture()); }},
        {"external", QStringLiteral("capture/externalProgram"), QString(), [](C c) { return QVariant(c.externalProgram()); }},
        {"external", QStringLiteral("capture/externalArgs"), QStringLiteral("{path}"),
         [](C c) { return QVariant(c.externalArgs()); }},
        {"admin", QStringLiteral("startup/alwaysAdmin"), false, [](C c) { return QVariant(c.alwaysAdmin()); }},
        {"aigates", QStringLiteral("ai/mcpAllowScreenshot"), true, [](C c) { return QVariant(c.mcpAllowScreenshot()); }},
        {"aigates", QStringLiteral("ai/mcpAllowDelete"), true, [](C c) { return QVariant(c.mcpAllowDelete()); }},
        {"aigates", QStringLiteral("ai/mcpAllowRecording"), false, [](C c) { return QVariant(c.mcpAllowRecording()); }},
        {"aigates", QStringLiteral("ai/mcpAutoLaunchGui"), true, [](C c) { return QVariant(c.mcpAutoLaunchGui()); }},
        {"aigates", QStringLiteral("ai/mcpAllowAutomation"), true, [](C c) { return QVariant(c.mcpAllowAutomation()); }},
        {"aigates", QStringLiteral("ai/mcpAutomationAlwaysAllow"), false,
         [](C c) { return QVariant(c.mcpAutomationAlwaysAllow()); }},
        {"aigates", QStringLiteral("ai/mcpAllowWhileLocked"), false, [](C c) { return QVariant(c.mcpAllowWhileLocked()); }},
        {"aigates", QStringLiteral("ai/mcpAutomationArmedUntil"), qint64(0),
         [](C c) { return QVariant(c.mcpAutomationArmedUntil()); }},
        {"aigates", QStringLiteral("ai/mcpAutomationArmDefaultSecs"), 300,
         [](C c) { return QVariant(c.mcpAutomationArmDefaultSecs()); }},
        {"aigates", QStringLiteral("ai/mcpKeepAiShotsInHistory"), true,
         [](C c) { return QVariant(c.mcpKeepAiShotsInHistory()); }},
        {"proxy", QStringLiteral("network/proxyMode"), QStringLiteral("system"), [](C c) { return QVariant(c.networkProxy().mode); }},
        {"proxy", QStringLiteral("network/proxyType"), QStringLiteral("http"), [](C c) { return QVariant(c.networkProxy().type); }},
        {"proxy", QStringLiteral("network/proxyHost"), QString(), [](C c) { return QVariant(c.networkProxy().host); }},
        {"proxy", QStringLiteral("network/proxyPort"), 0, [](C c) { return QVariant(c.networkProxy().port); }},
        {"proxy", QStringLiteral("network/proxyUser"), QString(), [](C c) { return QVariant(c.networkProxy().user); }},
        {"upload", QStringLiteral("capture/s3Enabled"), false, [](C c) { return QVariant(c.s3Enabled()); }},
        {"upload", QStringLiteral("capture/s3Endpoint"), QString(), [](C c) { return QVariant(c.s3Endpoint()); }},
        {"upload", QStringLiteral("capture/s3Bucket"), QString(), [](C c) { return QVariant(c.s3Bucket()); }},
        {"upload", QStringLiteral("capture/s3Region"), QStringLiteral("us-east-1"), [](C c) { return QVariant(c.s3Region()); }},
        {"upload", QStringLiteral("capture/s3Prefix"), QString(), [](C c) { return QVariant(c.s3Prefix()); }},
        {"upload", QStringLiteral("capture/s3PublicBaseUrl"), QString(), [](C c) { return QVariant(c.s3PublicBaseUrl()); }},
        {"upload", QStringLiteral("capture/s3PathStyle"), false, [](C c) { return QVariant(c.s3PathStyle()); }},
        {"upload", QStringLiteral("capture/s3UseHttps"), true, [](C c) { return QVariant(c.s3UseHttps()); }},
        {"upload", QStringLiteral("capture/s3AccessKeyId"), QString(), [](C c) { return QVariant(c.s3AccessKeyId()); }},
        {"upload", QStringLiteral("capture/afterUpload"), false, [](C c) { return QVariant(c.uploadAfterCapture()); }},
        {"savedir", QStringLiteral("capture/defaultDir"), QString(), [](C c) { return QVariant(c.defaultDir()); }},
    };
    for (int n = 1; n <= 3; ++n) {
        const QString g = QStringLiteral("capturePreset%1/").arg(n);
        keys.append({"external", g + QStringLiteral("external"), false,
                     [n](C c) { return QVariant(c.capturePreset(n).external); }});
        keys.append({"external", g + QStringLiteral("externalProgram"), QString(),
                     [n](C c) { return QVariant(c.capturePreset(n).externalProgram); }});
        keys.append({"external", g + QStringLiteral("externalArgs"), QStringLiteral("{path}"),
                     [n](C c) { return QVariant(c.capturePreset(n).externalArgs); }});
        keys.append({"upload", g + QStringLiteral("upload"), false, [n](C c) { return QVariant(c.capturePreset(n).upload); }});
    }
    return keys;
}

QString groupTitle(const QString &group)
{
    if (group == QLatin1String("external"))
        return tr("截图后启动的外部程序");
    if (group == QLatin1String("admin"))
        return tr("始终以管理员身份启动");
    if (group == QLatin1String("aigates"))
        return tr("AI / MCP 权限与鼠键授权");
    if (group == QLatin1String("proxy"))
        return tr("网络代理");
    if (group == QLatin1String("upload"))
        return tr("上传目的地与自动上传");
    return tr("默认保存目录");
}

// The value as the settings store reads it, in the type of its factory value.
QVariant typed(const QVariant &raw, const QVariant &like)
{
    switch (like.typeId()) {
    case QMetaType::Bool:
        return raw.toBool();
    case QMetaType::Int:
        return raw.toInt();
    case QMetaType::LongLong:
        return raw.toLongLong();
    default:
        return raw.toString();
    }
}

QString shown(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    const QString text = v.toString();
    return text.isEmpty() ? tr("（空）") : text;
}

QString endpointKey(QString endpoint)
{
    endpoint = endpoint.trimmed();
    while (endpoint.endsWith(u'/'))
        endpoint.chop(1);
    return endpoint.toLower();
}

// Everything an import decides, worked out on a private copy of the bundle's
// settings file.
struct Plan {
    ImportReview review;
    settingsbundle::Parsed parsed;
    QByteArray settings;           // the bundle's settings as the store reads them, written anew
    QList<SensitiveKey> changed;   // keys whose value the bundle would change
    QStringList reboundIds;        // profile ids to give new ids
};

// Settings text written anew from what the settings store reads in `text`. The store
// reads some malformed text differently from one look-up to another (after a section
// head left open, "[ai", a key is listed but not found by its name), and a rewrite keeps
// the text of sections it did not parse: the review and the next start must read the
// same settings, so both read this text. `fresh` names the file that holds it.
bool settingsAsRead(const QByteArray &text, QTemporaryDir &scratch, const QString &fresh, QByteArray *out)
{
    const QString raw = scratch.filePath(QStringLiteral("raw.ini"));
    if (!checkedfile::write(raw, text))
        return false;
    {
        const QSettings read(raw, QSettings::IniFormat);
        QSettings written(fresh, QSettings::IniFormat);
        for (const QString &key : read.allKeys())
            written.setValue(key, read.value(key));
        written.sync();
        if (written.status() != QSettings::NoError)
            return false;
    }
    QFile file(fresh);
    if (!file.exists()) {
        out->clear(); // settings without a single key
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *out = file.readAll();
    return true;
}

Plan plan(const QString &path, QTemporaryDir &scratch)
{
    Plan p;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        p.review.status = ReadFailed;
        return p;
    }
    p.parsed = settingsbundle::parse(file.readAll());
    if (p.parsed.error != settingsbundle::None) {
        p.review.status = BadBundle;
        p.review.bundleError = p.parsed.error;
        p.review.bundleVersion = p.parsed.version;
        return p;
    }
    const QString read = scratch.filePath(QStringLiteral("read.ini"));
    if (!settingsAsRead(p.parsed.config.toUtf8(), scratch, read, &p.settings)) {
        p.review.status = ReadFailed;
        return p;
    }
    QSettings staged(read, QSettings::IniFormat);
    const ConfigManager &config = ConfigManager::instance();

    for (const SensitiveKey &k : sensitiveKeys()) {
        const QVariant now = typed(k.current(config), k.factory);
        const QVariant after = staged.contains(k.key) ? typed(staged.value(k.key), k.factory) : k.factory;
        if (now == after)
            continue;
        p.changed.append(k);
        const QString group = QLatin1String(k.group);
        auto it = std::find_if(p.review.changes.begin(), p.review.changes.end(),
                               [&](const SensitiveChange &c) { return c.group == group; });
        if (it == p.review.changes.end()) {
            p.review.changes.append({group, groupTitle(group), {}});
            it = p.review.changes.end() - 1;
        }
        it->lines.append(QStringLiteral("%1: %2 → %3").arg(k.key, shown(now), shown(after)));
    }

    // An AI service the bundle points elsewhere under an id that holds a local key.
    QHash<QString, QString> localEndpoints;
    for (const AiProfile &profile : config.aiProfiles())
        localEndpoints.insert(profile.id, endpointKey(profile.endpoint));
    for (const int i : beginReadArrayHeld(staged, QStringLiteral("aiProfiles/list"))) {
        staged.setArrayIndex(i);
        const QString id = staged.value(QStringLiteral("id")).toString();
        const auto local = localEndpoints.constFind(id);
        if (id.isEmpty() || local == localEndpoints.constEnd()
            || *local == endpointKey(staged.value(QStringLiteral("endpoint")).toString()))
            continue;
        p.reboundIds.append(id);
        p.review.profilesWithoutKey.append(QStringLiteral("%1 → %2").arg(staged.value(QStringLiteral("name")).toString(),
                                                                        staged.value(QStringLiteral("endpoint")).toString()));
    }
    staged.endArray();

    for (const QJsonValue &value : std::as_const(p.parsed.workflows)) {
        const QJsonObject workflow = value.toObject();
        const QString name = workflow.value(QStringLiteral("name")).toString();
        if (name.trimmed().isEmpty() || workflow.value(QStringLiteral("steps")).toArray().isEmpty())
            continue;
        const settingsworkflows::Access &store = settingsworkflows::access();
        if (settingsworkflows::ready() && store.hasName && store.hasName(name))
            p.review.workflowsKept.append(name);
        else
            p.review.workflowsAdded.append(name);
    }
    return p;
}

// The bundle's settings (as read) with the refused groups kept at their current values
// and the re-pointed AI services under new ids.
bool stagedText(const Plan &p, const QStringList &accepted, QTemporaryDir &scratch, QByteArray *text)
{
    QList<SensitiveKey> keep;
    for (const SensitiveKey &k : p.changed)
        if (!accepted.contains(QLatin1String(k.group)))
            keep.append(k);
    if (keep.isEmpty() && p.reboundIds.isEmpty()) {
        *text = p.settings;
        return true;
    }
    const QString copy = scratch.filePath(QStringLiteral("staged.ini"));
    checkedfile::write(copy, p.settings);
    {
        QSettings staged(copy, QSettings::IniFormat);
        const ConfigManager &config = ConfigManager::instance();
        for (const SensitiveKey &k : std::as_const(keep))
            staged.setValue(k.key, typed(k.current(config), k.factory));
        if (!p.reboundIds.isEmpty()) {
            QList<QHash<QString, QVariant>> entries;
            for (const int i : beginReadArrayHeld(staged, QStringLiteral("aiProfiles/list"))) {
                staged.setArrayIndex(i);
                QHash<QString, QVariant> entry;
                for (const QString &key : staged.childKeys())
                    entry.insert(key, staged.value(key));
                entries.append(entry);
            }
            staged.endArray();
            QString activeId = staged.value(QStringLiteral("ai/activeId")).toString();
            for (QHash<QString, QVariant> &entry : entries) {
                const QString id = entry.value(QStringLiteral("id")).toString();
                if (!p.reboundIds.contains(id))
                    continue;
                const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
                entry.insert(QStringLiteral("id"), fresh);
                if (activeId == id)
                    activeId = fresh;
            }
            // The list is written anew, numbered without gaps: what the file held
            // besides the entries read (beyond the claimed size, under names that only
            // look like numbers) would otherwise stay beside them.
            staged.remove(QStringLiteral("aiProfiles/list"));
            staged.beginWriteArray(QStringLiteral("aiProfiles/list"), int(entries.size()));
            for (int i = 0; i < entries.size(); ++i) {
                staged.setArrayIndex(i);
                for (auto it = entries[i].cbegin(); it != entries[i].cend(); ++it)
                    staged.setValue(it.key(), it.value());
            }
            staged.endArray();
            if (staged.contains(QStringLiteral("ai/activeId")))
                staged.setValue(QStringLiteral("ai/activeId"), activeId);
        }
        staged.sync();
        if (staged.status() != QSettings::NoError)
            return false;
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    return true;
}

} // namespace

QString pendingConfigPath()
{
    return datapaths::appDataDir() + u'/' + QLatin1String(kPendingConfigName);
}

bool hasPendingImport()
{
    return QFileInfo::exists(pendingConfigPath());
}

bool stageConfig(const QByteArray &configText, QString *error)
{
    QString why;
    if (!checkedfile::write(pendingConfigPath(), configText, &why, checkedfile::Existing::Replace, 0600)) {
        if (error)
            *error = why;
        qCWarning(vpConfig).noquote() << "Settings import not staged ·" << why;
        return false;
    }
    qCInfo(vpConfig) << "config staged (applies on restart)";
    return true;
}

ExportResult exportTo(const QString &path)
{
    ExportResult result;
    QFile config(datapaths::appDataDir() + QStringLiteral("/config.ini"));
    if (!config.open(QIODevice::ReadOnly)) {
        result.status = ReadFailed;
        return result;
    }
    const QString text = QString::fromUtf8(config.readAll());
    const settingsworkflows::Access &store = settingsworkflows::access();
    const QJsonArray workflows = settingsworkflows::ready() && store.exportAll ? store.exportAll() : QJsonArray();
    result.workflowCount = int(workflows.size());
    const QByteArray bundle =
        settingsbundle::build(text, workflows, QCoreApplication::applicationVersion(), QDateTime::currentDateTime());
    QString why;
    if (!checkedfile::write(path, bundle, &why)) {
        qCWarning(vpService).noquote() << "Settings export failed ·" << why;
        result.status = WriteFailed;
        return result;
    }
    qCInfo(vpService).noquote() << "Settings exported · workflows =" << result.workflowCount;
    return result;
}

ImportReview reviewImport(const QString &path)
{
    QTemporaryDir scratch;
    return plan(path, scratch).review;
}

ImportResult importFrom(const QString &path, const QStringList &acceptedGroups)
{
    ImportResult result;
    QTemporaryDir scratch;
    const Plan p = plan(path, scratch);
    result.status = p.review.status;
    result.bundleError = p.review.bundleError;
    result.bundleVersion = p.review.bundleVersion;
    if (result.status != Ok)
        return result;
    QByteArray text;
    if (!stagedText(p, acceptedGroups, scratch, &text) || !stageConfig(text)) {
        result.status = WriteFailed;
        return result;
    }
    const settingsworkflows::Access &store = settingsworkflows::access();
    for (const QJsonValue &value : std::as_const(p.parsed.workflows)) {
        const QJsonObject workflow = value.toObject();
        const QString name = workflow.value(QStringLiteral("name")).toString();
        const bool usable = !name.trimmed().isEmpty() && !workflow.value(QStringLiteral("steps")).toArray().isEmpty();
        if (!usable || !settingsworkflows::ready() || !store.hasName || !store.addFromJson || store.hasName(name)) {
            ++result.workflowsSkipped;
            continue;
        }
        if (store.addFromJson(workflow))
            ++result.workflowsAdded;
        else
            ++result.workflowsSkipped;
    }
    QStringList kept;
    for (const SensitiveChange &c : p.review.changes)
        if (!acceptedGroups.contains(c.group))
            kept.append(c.group);
    qCInfo(vpService).noquote() << QStringLiteral("Settings imported · config staged (applies on restart) · workflows +%1, "
                                                  "skipped %2")
                                       .arg(result.workflowsAdded)
                                       .arg(result.workflowsSkipped)
                                   << (kept.isEmpty() ? QString() : QStringLiteral("· kept local ") + kept.join(u','));
    return result;
}

} // namespace vorpix::settingsbackup
