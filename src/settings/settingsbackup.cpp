#include "settings/settingsbackup.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "settings/importguard.h"
#include "settings/settingsbundle.h"
#include "settings/workflowaccess.h"
#include "workflow/workflowreview.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace vorpix::settingsbackup {

namespace {

// The context is the one lupdate files these texts under: this namespace.
QString tr(const char *text)
{
    return QCoreApplication::translate("vorpix::settingsbackup", text);
}

using guard::Kind;

// The address of an AI service as the review names it: scheme, host and port.
QString addressOf(const AiProfile &profile)
{
    const QString base = aiEffectiveBaseUrl(profile);
    const QUrl url(base);
    if (!url.isValid() || url.host().isEmpty())
        return base;
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Whether a stored key of `local` may go with `imported`: the same service (protocol)
// at the same address.
bool sameService(const AiProfile &local, const AiProfile &imported)
{
    const auto address = [](const AiProfile &p) {
        QString base = aiEffectiveBaseUrl(p).trimmed();
        while (base.endsWith(u'/'))
            base.chop(1);
        return base.toLower();
    };
    return aiProtocolOf(local) == aiProtocolOf(imported) && address(local) == address(imported);
}

QHash<QString, QVariant> toHash(const ConfigManager::KeyValues &values)
{
    QHash<QString, QVariant> out;
    for (const auto &kv : values)
        out.insert(kv.first, kv.second);
    return out;
}

// The keys of a settings file the store's values do not cover (read by other parts of
// the program, or by none), with their values.
QHash<QString, QVariant> otherKeys(const QString &path, const QHash<QString, QVariant> &fixed)
{
    QHash<QString, QVariant> out;
    if (!QFileInfo::exists(path))
        return out;
    const QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        if (fixed.contains(key) || key.startsWith(QLatin1String("aiProfiles/")) || key == QLatin1String("ai/activeId")
            || guard::isConsumedAtStart(key))
            continue;
        const QVariant value = file.value(key);
        if (value.isValid())
            out.insert(key, value);
    }
    return out;
}

// Two values of a key outside the store's own as the program reads them: missing
// stands for the key's default, where it has one.
bool sameOutside(const QString &key, const QVariant &a, const QVariant &b)
{
    const QVariant def = guard::outsideDefault(key);
    if (!def.isValid())
        return a.isValid() == b.isValid() && a.toString() == b.toString();
    const QVariant x = a.isValid() ? a : def;
    const QVariant y = b.isValid() ? b : def;
    switch (def.typeId()) {
    case QMetaType::Bool:
        return x.toBool() == y.toBool();
    case QMetaType::Int:
        return x.toInt() == y.toInt();
    default:
        return x.toString() == y.toString();
    }
}

// Everything an import decides.
struct Plan {
    ImportReview review;
    settingsbundle::Parsed parsed;
    ConfigManager::KeyValues current;         // in force now, in the store's order
    QHash<QString, QVariant> bundle;          // the bundle's, as a start would read them
    QHash<QString, QVariant> currentOther;    // other keys of "config.ini"
    QHash<QString, QVariant> bundleOther;     // other keys of the bundle
    QHash<QString, QString> changedGroup;     // guarded key that changes → its group
    QList<AiProfile> currentProfiles, bundleProfiles; // the bundle's with ids renewed
    QString currentActiveId, bundleActiveId;
    bool profilesChange = false;
};

// A line of the review: one line on the screen, however the bundle's keys and values
// are made.
void addLine(ImportReview &review, const QString &group, const QString &text)
{
    const QString line = workflowreview::oneLine(text, 400);
    auto it = std::find_if(review.changes.begin(), review.changes.end(),
                           [&](const SensitiveChange &c) { return c.group == group; });
    if (it == review.changes.end()) {
        review.changes.append({group, guard::groupTitle(group), {}});
        it = review.changes.end() - 1;
    }
    it->lines.append(line);
}

// The bundle's AI services with a new id for every one that must not reach a stored
// key: an id the key store reads as another one, or the id of a local service that is
// not the same service at the same address.
void renewForeignIds(Plan &p)
{
    QHash<QString, AiProfile> local;
    for (const AiProfile &profile : std::as_const(p.currentProfiles))
        local.insert(profile.id, profile);
    QSet<QString> seen;
    for (AiProfile &profile : p.bundleProfiles) {
        const auto mine = local.constFind(profile.id);
        const bool keyable = ConfigManager::isKeyableProfileId(profile.id);
        // A second entry of one id: the key store holds one key for both.
        const bool repeated = seen.contains(profile.id);
        seen.insert(profile.id);
        const bool keepsKey = keyable && !repeated && mine != local.constEnd() && sameService(*mine, profile);
        // A new service keeps its id unless a key is stored under it all the same.
        const bool fresh = keyable && !repeated && mine == local.constEnd()
                        && ConfigManager::instance().aiProfileKey(profile.id).isEmpty();
        if (keepsKey || fresh)
            continue;
        const QString old = profile.id;
        profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (p.bundleActiveId == old)
            p.bundleActiveId = profile.id;
        p.review.profilesWithoutKey.append(QStringLiteral("%1 → %2").arg(profile.name, addressOf(profile)));
    }
}

void reviewProfiles(Plan &p)
{
    QHash<QString, AiProfile> local;
    for (const AiProfile &profile : std::as_const(p.currentProfiles))
        local.insert(profile.id, profile);
    QSet<QString> kept;
    QStringList lines;
    for (const AiProfile &profile : std::as_const(p.bundleProfiles)) {
        const auto mine = local.constFind(profile.id);
        if (mine == local.constEnd()) {
            lines.append(tr("新增 AI 服务「%1」：请求发送到 %2").arg(profile.name, addressOf(profile)));
            continue;
        }
        kept.insert(profile.id);
        if (!(*mine == profile))
            lines.append(tr("AI 服务「%1」的名称、模型或上限会改（地址不变）").arg(mine->name));
    }
    for (const AiProfile &profile : std::as_const(p.currentProfiles))
        if (!kept.contains(profile.id))
            lines.append(tr("AI 服务「%1」会从列表里去掉").arg(profile.name));
    const auto active = [](const QList<AiProfile> &list, const QString &id) {
        for (const AiProfile &profile : list)
            if (profile.id == id)
                return profile;
        return list.isEmpty() ? AiProfile() : list.first();
    };
    const AiProfile before = active(p.currentProfiles, p.currentActiveId);
    const AiProfile after = active(p.bundleProfiles, p.bundleActiveId);
    if (before.id != after.id && !after.id.isEmpty())
        lines.append(tr("当前使用的 AI 服务改为「%1」：之后的对话、AI 识别和翻译都发送到 %2").arg(after.name, addressOf(after)));
    p.profilesChange = !lines.isEmpty();
    for (const QString &line : std::as_const(lines))
        addLine(p.review, QStringLiteral("ai"), line);
}

// What the review says a change does needs a few values after the import.
using ChangeContext = guard::Context;
ChangeContext contextOf(const Plan &p)
{
    ChangeContext c;
    const auto after = [&p](const char *key) { return p.bundle.value(QLatin1String(key)); };
    AiProfile active = p.bundleProfiles.isEmpty() ? AiProfile() : p.bundleProfiles.first();
    for (const AiProfile &profile : p.bundleProfiles)
        if (profile.id == p.bundleActiveId)
            active = profile;
    c.aiAddress = addressOf(active);
    const QString dir = after("capture/defaultDir").toString().trimmed();
    c.screenshotDir = dir.isEmpty() ? pathdisplay::forDisplay(ConfigManager::instance().saveDirFor(ConfigManager::Screenshot))
                                    : pathdisplay::forDisplay(dir);
    c.ocrEngine = after("ocr/engine").toString();
    const QString program = after("capture/externalProgram").toString();
    c.externalAfter = program.isEmpty() ? tr("（未指定的程序）")
                                        : program + u' ' + after("capture/externalArgs").toString();
    const QString endpoint = after("capture/s3Endpoint").toString();
    c.uploadTarget = endpoint.isEmpty() ? tr("（未填写的地址）")
                                        : endpoint + u'/' + after("capture/s3Bucket").toString();
    c.proxyAfter = QStringLiteral("%1:%2").arg(after("network/proxyHost").toString()).arg(after("network/proxyPort").toInt());
    return c;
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
    const QString raw = scratch.filePath(QStringLiteral("bundle.ini"));
    if (!checkedfile::write(raw, p.parsed.config.toUtf8())) {
        p.review.status = ReadFailed;
        return p;
    }
    const ConfigManager &config = ConfigManager::instance();
    const ConfigManager::ReadSettings read = ConfigManager::readAsAtStart(raw, true);
    p.current = config.currentValues();
    const QHash<QString, QVariant> current = toHash(p.current);
    p.bundle = toHash(read.values);
    p.currentOther = otherKeys(config.configFilePath(), current);
    p.bundleOther = otherKeys(raw, current);
    p.currentProfiles = config.aiProfiles();
    p.currentActiveId = config.activeAiProfileId();
    p.bundleProfiles = read.profiles;
    p.bundleActiveId = read.activeProfileId;
    renewForeignIds(p);
    reviewProfiles(p);

    const ChangeContext context = contextOf(p);
    for (const auto &[key, now] : std::as_const(p.current)) {
        const QVariant after = p.bundle.value(key);
        if (guard::kindOf(key) != Kind::Guarded || after == now)
            continue;
        p.changedGroup.insert(key, guard::groupOf(key));
        addLine(p.review, guard::groupOf(key), guard::describe(key, now, after, context));
    }
    QStringList others = p.currentOther.keys() + p.bundleOther.keys();
    others.sort();
    others.removeDuplicates();
    for (const QString &key : std::as_const(others)) {
        const QVariant now = p.currentOther.value(key);
        const QVariant after = p.bundleOther.value(key);
        if (guard::kindOf(key) != Kind::Guarded || sameOutside(key, now, after))
            continue;
        p.changedGroup.insert(key, guard::groupOf(key));
        addLine(p.review, guard::groupOf(key), guard::describe(key, now, after, context));
    }
    const QStringList order = guard::groupOrder();
    std::stable_sort(p.review.changes.begin(), p.review.changes.end(), [&order](const SensitiveChange &a, const SensitiveChange &b) {
        return order.indexOf(a.group) < order.indexOf(b.group);
    });

    for (const QJsonValue &value : std::as_const(p.parsed.workflows)) {
        const QJsonObject workflow = value.toObject();
        const QString name = workflow.value(QStringLiteral("name")).toString();
        const QJsonArray steps = workflow.value(QStringLiteral("steps")).toArray();
        if (name.trimmed().isEmpty() || steps.isEmpty())
            continue;
        const settingsworkflows::Access &store = settingsworkflows::access();
        if (settingsworkflows::ready() && store.hasName && store.hasName(name)) {
            p.review.workflowsKept.append(name);
        } else if (steps.size() > WorkflowRecord::kMaxSteps) {
            p.review.workflowsTooLong.append(name);
        } else {
            p.review.workflowsAdded.append(name);
            const workflowreview::Preview shown = workflowreview::preview(WorkflowRecord::fromJson(workflow));
            p.review.workflowPreviews.append({shown.name, shown.stepCount, shown.lines, shown.attention});
        }
    }
    return p;
}

void writeProfiles(QSettings &file, const QList<AiProfile> &profiles, const QString &activeId)
{
    writeAiProfileList(file, profiles);
    file.setValue(QStringLiteral("ai/activeId"), activeId);
}

// The settings file to stage: written anew from the values the start will read, each
// group the user did not tick (and this installation's own state) at its value in
// force now. Checked by reading it back as the next start will: a refused setting
// that would not read as it is now fails the import.
bool stagedText(const Plan &p, const QStringList &accepted, QTemporaryDir &scratch, QByteArray *text)
{
    const auto takes = [&](const QString &key) {
        switch (guard::kindOf(key)) {
        case Kind::Presentation:
            return true;
        case Kind::LocalState:
            return false;
        case Kind::Guarded:
            return !p.changedGroup.contains(key) || accepted.contains(p.changedGroup.value(key));
        }
        return false;
    };
    const bool takesProfiles = !p.profilesChange || accepted.contains(QStringLiteral("ai"));
    const QString path = scratch.filePath(QStringLiteral("staged.ini"));
    QHash<QString, QVariant> kept; // refused keys and their values now
    {
        QSettings staged(path, QSettings::IniFormat);
        for (const auto &[key, now] : std::as_const(p.current)) {
            if (takes(key)) {
                staged.setValue(key, p.bundle.value(key));
            } else {
                staged.setValue(key, now);
                kept.insert(key, now);
            }
        }
        QStringList others = p.currentOther.keys() + p.bundleOther.keys();
        others.removeDuplicates();
        for (const QString &key : std::as_const(others)) {
            // A key that reads the same either way stays as this file has it.
            const bool fromBundle = guard::kindOf(key) == Kind::Presentation
                                 || (p.changedGroup.contains(key) && takes(key));
            const QHash<QString, QVariant> &from = fromBundle ? p.bundleOther : p.currentOther;
            if (from.contains(key))
                staged.setValue(key, from.value(key));
        }
        // The values written are the migrated ones: the start must not migrate them again.
        for (const char *marker : {"capture/saveAfterDefaultVersion", "pin/defaultPositionDefaultVersion",
                                   "pin/doubleClickActionDefaultVersion"})
            staged.setValue(QLatin1String(marker), 2);
        if (takesProfiles)
            writeProfiles(staged, p.bundleProfiles, p.bundleActiveId);
        else
            writeProfiles(staged, p.currentProfiles, p.currentActiveId);
        staged.sync();
        if (staged.status() != QSettings::NoError)
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = file.readAll();
    file.close();

    const ConfigManager::ReadSettings back = ConfigManager::readAsAtStart(path, true);
    const QHash<QString, QVariant> read = toHash(back.values);
    QStringList differ;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (read.value(it.key()) != it.value())
            differ.append(it.key());
    if (!takesProfiles && !p.currentProfiles.isEmpty()
        && (back.profiles != p.currentProfiles || back.activeProfileId != p.currentActiveId))
        differ.append(QStringLiteral("aiProfiles"));
    if (!differ.isEmpty()) {
        qCWarning(vpService).noquote() << "Settings import not staged · refused settings would read otherwise ·"
                                       << differ.join(u',');
        return false;
    }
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
        const qsizetype steps = workflow.value(QStringLiteral("steps")).toArray().size();
        const bool usable = !name.trimmed().isEmpty() && steps > 0 && steps <= WorkflowRecord::kMaxSteps;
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
