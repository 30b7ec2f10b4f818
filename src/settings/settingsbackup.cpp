#include "settings/settingsbackup.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/keynames.h"
#include "base/logger.h"
#include "base/savefailure.h"
#include "base/pathdisplay.h"
#include "base/workingfiles.h"
#include "config/configmanager.h"
#include "ai/aispec.h"
#include "settings/hotkeyrows_p.h"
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
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <numeric>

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

} // namespace

// The bundle as read from its file, before this installation is looked at.
struct BundleRead {
    int status = Ok;
    int bundleError = 0;
    int bundleVersion = 0;
    qint64 count = 0;
    settingsbundle::Parsed parsed;
    std::shared_ptr<workingfiles::TemporaryDir> scratch;     // holds the bundle's settings as a file
    QString rawPath;                            // that file
    ConfigManager::ReadSettings read;           // the bundle's settings as a start would read them
    QList<WorkflowRecord> workflows;            // the bundle's workflows, in order
    QList<QJsonObject> workflowJson;            // the same, as the bundle holds them
};

// This installation as the review compares a bundle with it.
struct Local {
    ConfigManager::KeyValues current;         // the settings in force, in the store's order
    QString configPath;                       // the settings file
    QList<AiProfile> profiles;
    QString activeId;
    QSet<QString> keyed;                      // AI service ids with a stored key
    QString screenshotDir;                    // where screenshots are saved, as the user reads it
    QSet<QString> workflows;                  // the stored workflows' names
};

// Everything an import decides.
struct Plan {
    std::shared_ptr<const BundleRead> read;
    std::shared_ptr<const Local> local;
    ImportReview review;
    ConfigManager::KeyValues current;         // in force now, in the store's order
    QHash<QString, QVariant> bundle;          // the bundle's, as a start would read them
    QHash<QString, QVariant> currentOther;    // other keys of "config.ini"
    QHash<QString, QVariant> bundleOther;     // other keys of the bundle
    QHash<QString, QString> changedGroup;     // guarded key that changes → its group
    QList<AiProfile> currentProfiles, bundleProfiles; // the bundle's with ids renewed
    QHash<QString, QString> renewedFrom;      // a renewed id → the id the bundle gave it
    QString currentActiveId, bundleActiveId;
    bool profilesChange = false;
    QList<int> offered;                       // index in the bundle of each offered workflow
};

namespace {

// A line of the review: one line on the screen, however the bundle's keys and values
// are made; a line already said in its group is not said twice.
void addLine(ImportReview &review, const QString &group, const QString &text)
{
    if (text.isEmpty())
        return;
    const QString line = workflowreview::oneLine(text, 400);
    auto it = std::find_if(review.changes.begin(), review.changes.end(),
                           [&](const SensitiveChange &c) { return c.group == group; });
    if (it == review.changes.end()) {
        review.changes.append({group, guard::groupTitle(group), {}});
        it = review.changes.end() - 1;
    }
    if (!it->lines.contains(line))
        it->lines.append(line);
}

// A service's name as the interface shows it: a preset's own name in the interface's
// language.
QString serviceName(const AiProfile &profile)
{
    return aiprofile::presetText(profile.name);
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
        const bool fresh = keyable && !repeated && mine == local.constEnd() && !p.local->keyed.contains(profile.id);
        if (keepsKey || fresh)
            continue;
        const QString old = profile.id;
        profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        p.renewedFrom.insert(profile.id, old);
        if (p.bundleActiveId == old)
            p.bundleActiveId = profile.id;
        p.review.profilesWithoutKey.append(QStringLiteral("%1 → %2").arg(serviceName(profile), addressOf(profile)));
    }
}

// One line per real change of the service list: a service added, one moved to another
// address (it takes the place of the local one of its id), one renamed or given another
// model, one removed, and the one in use.
void reviewProfiles(Plan &p)
{
    QHash<QString, AiProfile> local;
    for (const AiProfile &profile : std::as_const(p.currentProfiles))
        local.insert(profile.id, profile);
    QSet<QString> matched;
    QStringList lines;
    // A service of another installation has an id of its own: one of the same name
    // takes the place of the local one of that name.
    QHash<QString, QString> pairedWith; // a bundle's id → the local service it takes the place of
    for (const AiProfile &profile : std::as_const(p.bundleProfiles)) {
        const QString id = p.renewedFrom.value(profile.id, profile.id);
        if (!local.contains(id) || matched.contains(id))
            continue;
        matched.insert(id);
    }
    QSet<QString> named = matched;
    matched.clear();
    for (const AiProfile &profile : std::as_const(p.bundleProfiles)) {
        const QString id = p.renewedFrom.value(profile.id, profile.id);
        const auto mine = local.constFind(id);
        if (mine == local.constEnd() || matched.contains(id)) {
            const auto same = std::find_if(p.currentProfiles.cbegin(), p.currentProfiles.cend(),
                                           [&](const AiProfile &l) { return !named.contains(l.id) && l.name == profile.name; });
            if (same != p.currentProfiles.cend()) {
                named.insert(same->id);
                matched.insert(same->id);
                pairedWith.insert(profile.id, same->id);
                lines.append(tr("AI 服务「%1」换成文件里的同名服务：请求发送到 %2（不带本机的 Key，导入后要重新填）")
                                 .arg(serviceName(*same), addressOf(profile)));
            } else {
                lines.append(tr("新增 AI 服务「%1」：请求发送到 %2").arg(serviceName(profile), addressOf(profile)));
            }
            continue;
        }
        matched.insert(id);
        if (p.renewedFrom.contains(profile.id))
            lines.append(tr("AI 服务「%1」改为发送到 %2（不带本机的 Key，导入后要重新填）")
                             .arg(serviceName(*mine), addressOf(profile)));
        else if (!(*mine == profile))
            lines.append(tr("AI 服务「%1」的名称、模型或上限会改（地址不变）").arg(serviceName(*mine)));
    }
    for (const AiProfile &profile : std::as_const(p.currentProfiles))
        if (!matched.contains(profile.id))
            lines.append(tr("AI 服务「%1」会从列表里去掉").arg(serviceName(profile)));
    const auto active = [](const QList<AiProfile> &list, const QString &id) {
        for (const AiProfile &profile : list)
            if (profile.id == id)
                return profile;
        return list.isEmpty() ? AiProfile() : list.first();
    };
    const AiProfile before = active(p.currentProfiles, p.currentActiveId);
    const AiProfile after = active(p.bundleProfiles, p.bundleActiveId);
    if (pairedWith.value(after.id, p.renewedFrom.value(after.id, after.id)) != before.id && !after.id.isEmpty())
        lines.append(tr("当前使用的 AI 服务改为「%1」：之后的对话、AI 识别和翻译都发送到 %2")
                         .arg(serviceName(after), addressOf(after)));
    p.profilesChange =
        !lines.isEmpty() || p.currentProfiles != p.bundleProfiles || p.currentActiveId != p.bundleActiveId;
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
    c.screenshotDir = dir.isEmpty() ? p.local->screenshotDir : pathdisplay::forDisplay(dir);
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

// A workflow's hotkey as the bundle gives it: one key chord; empty for none or one this
// program cannot read. It is shown in the review and never taken: an imported workflow
// has no hotkey until the user gives it one.
QKeySequence workflowKeys(const QJsonObject &workflow)
{
    const QString text = workflow.value(QStringLiteral("hotkey")).toString().trimmed();
    const QKeySequence keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (keys.isEmpty() || keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
        return {};
    return keys;
}

std::shared_ptr<Plan> plan(const std::shared_ptr<const BundleRead> &read, const std::shared_ptr<const Local> &local)
{
    auto made = std::make_shared<Plan>();
    Plan &p = *made;
    p.read = read;
    p.local = local;
    p.review.status = read->status;
    p.review.bundleError = read->bundleError;
    p.review.bundleVersion = read->bundleVersion;
    p.review.bundleCount = read->count;
    if (read->status != Ok)
        return made;
    p.review.addsToPending = hasPendingImport();
    p.current = local->current;
    const QHash<QString, QVariant> current = toHash(p.current);
    p.bundle = toHash(read->read.values);
    p.currentOther = otherKeys(local->configPath, current);
    p.bundleOther = otherKeys(read->rawPath, current);
    // The staged file's own group is never a setting to take.
    const QString own = QLatin1String(ConfigManager::kImportGroup) + u'/';
    for (auto it = p.bundleOther.begin(); it != p.bundleOther.end();)
        it = it.key().startsWith(own, Qt::CaseInsensitive) ? p.bundleOther.erase(it) : std::next(it);
    p.currentProfiles = local->profiles;
    p.currentActiveId = local->activeId;
    p.bundleProfiles = read->read.profiles;
    p.bundleActiveId = read->read.activeProfileId;
    renewForeignIds(p);
    reviewProfiles(p);

    const ChangeContext context = contextOf(p);
    for (const auto &[key, now] : std::as_const(p.current)) {
        const QVariant after = p.bundle.value(key);
        if (after == now)
            continue;
        if (guard::kindOf(key) == Kind::Presentation)
            ++p.review.presentationChanges;
        if (guard::kindOf(key) != Kind::Guarded)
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

    QSet<QString> stored = local->workflows;
    for (qsizetype i = 0; i < read->workflows.size(); ++i) {
        const WorkflowRecord &record = read->workflows.at(i);
        const qsizetype steps = read->workflowJson.at(i).value(QStringLiteral("steps")).toArray().size();
        if (record.name.trimmed().isEmpty() || steps == 0)
            continue;
        if (stored.contains(record.name.trimmed())) {
            p.review.workflowsKept.append(record.name);
        } else if (steps > WorkflowRecord::kMaxSteps) {
            p.review.workflowsTooLong.append(record.name);
        } else {
            // A name the bundle gives twice is offered once: the store keeps one of each.
            stored.insert(record.name.trimmed());
            p.offered.append(int(i));
            p.review.workflowsAdded.append(record.name);
            WorkflowPreview shown;
            shown.name = workflowreview::oneLine(record.name.trimmed(), workflowreview::kNameChars);
            shown.stepCount = int(record.steps.size());
            shown.attention = std::any_of(record.steps.cbegin(), record.steps.cend(),
                                          [](const WorkflowStep &s) { return workflowreview::needsAttention(s.tool); });
            shown.hotkey = keynames::shown(workflowKeys(read->workflowJson.at(i)));
            p.review.workflowPreviews.append(shown);
        }
    }
    return made;
}

void writeProfiles(QSettings &file, const QList<AiProfile> &profiles, const QString &activeId)
{
    writeAiProfileList(file, profiles);
    file.setValue(QStringLiteral("ai/activeId"), activeId);
}

// Whether a staged file holds changes (kImportGroup's "kind"), not a whole settings
// file (as an older version staged).
bool holdsChanges(const QString &staged)
{
    return QSettings(staged, QSettings::IniFormat).value(QLatin1String(ConfigManager::kImportGroup) + QStringLiteral("/kind"))
        == QLatin1String("changes");
}

// The settings file the next start would have with `staged` applied to `config` (which
// may not exist), written to `out`; what a start applies is ConfigManager's.
bool nextStartFile(const QString &staged, const QString &config, const QString &out)
{
    QFile::remove(out);
    if (!holdsChanges(staged))
        return QFile::copy(staged, out);
    if (QFileInfo::exists(config) && !QFile::copy(config, out))
        return false;
    return ConfigManager::mergeStagedChanges(staged, out);
}

// The staged file of an earlier import with a later one's changes added, written to
// `out`: where both change a setting the later value holds, a setting either removes
// and the other does not set goes, and the later AI service list replaces the earlier
// one. An earlier whole settings file (an older version's) takes the changes and stays
// whole.
bool combineStaged(const QString &earlier, const QString &later, const QString &out)
{
    const QString group = QLatin1String(ConfigManager::kImportGroup) + u'/';
    QFile::remove(out);
    if (!QFile::copy(earlier, out))
        return false;
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList removed;
    bool replacesProfiles = false;
    {
        const QSettings a(earlier, QSettings::IniFormat);
        const QSettings b(later, QSettings::IniFormat);
        removed = a.value(group + QLatin1String("remove")).toStringList();
        for (const QString &key : b.value(group + QLatin1String("remove")).toStringList())
            if (!removed.contains(key))
                removed.append(key);
        replacesProfiles = a.value(group + QLatin1String("replacesProfiles")).toBool()
                        || b.value(group + QLatin1String("replacesProfiles")).toBool();
    }
    const bool changes = holdsChanges(earlier);
    if (!ConfigManager::mergeStagedChanges(later, out))
        return false;
    if (!changes)
        return true;
    QSettings combined(out, QSettings::IniFormat);
    const QStringList keys = combined.allKeys();
    const QSet<QString> set(keys.cbegin(), keys.cend());
    removed.removeIf([&set](const QString &key) { return set.contains(key); });
    if (removed.isEmpty())
        combined.remove(group + QLatin1String("remove"));
    else
        combined.setValue(group + QLatin1String("remove"), removed);
    if (replacesProfiles)
        combined.setValue(group + QLatin1String("replacesProfiles"), true);
    combined.sync();
    return combined.status() == QSettings::NoError;
}

QByteArray readAll(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

// Stages the import: only what it changes — the look-and-feel settings the bundle sets
// otherwise, and each ticked group's changes — so that every other setting stays as the
// user has it when the import is applied; added to an import that waits already.
// Checked by applying the staged file to a copy of the settings file and reading that
// as the next start will: a refused setting that would then not read as it would
// without this import fails it.
Staging stage(const Plan &p, const QStringList &accepted)
{
    Staging result;
    result.status = WriteFailed;
    const auto takes = [&](const QString &key) {
        switch (guard::kindOf(key)) {
        case Kind::Presentation:
            return true;
        case Kind::LocalState:
            return false;
        case Kind::Guarded:
            if (!guard::refusedHotkey(key, p.bundle.value(key)).isEmpty())
                return false;
            return !p.changedGroup.contains(key) || accepted.contains(p.changedGroup.value(key));
        }
        return false;
    };
    workingfiles::TemporaryDir scratch;
    if (!scratch.isValid())
        return result;
    const bool replacesProfiles = p.profilesChange && accepted.contains(QStringLiteral("ai"));
    const QString group = QLatin1String(ConfigManager::kImportGroup) + u'/';
    const QString path = scratch.filePath(QStringLiteral("staged.ini"));
    QStringList kept; // refused keys
    {
        QSettings staged(path, QSettings::IniFormat);
        staged.setValue(group + QLatin1String("kind"), QStringLiteral("changes"));
        for (const auto &[key, now] : std::as_const(p.current)) {
            if (!takes(key))
                kept.append(key);
            else if (p.bundle.value(key) != now)
                staged.setValue(key, p.bundle.value(key));
        }
        QStringList others = p.currentOther.keys() + p.bundleOther.keys();
        others.removeDuplicates();
        QStringList removed;
        for (const QString &key : std::as_const(others)) {
            if (!p.changedGroup.contains(key) || !takes(key))
                continue;
            if (p.bundleOther.contains(key))
                staged.setValue(key, p.bundleOther.value(key));
            else
                removed.append(key);
        }
        if (!removed.isEmpty())
            staged.setValue(group + QLatin1String("remove"), removed);
        if (replacesProfiles) {
            staged.setValue(group + QLatin1String("replacesProfiles"), true);
            writeProfiles(staged, p.bundleProfiles, p.bundleActiveId);
        }
        staged.sync();
        if (staged.status() != QSettings::NoError)
            return result;
    }

    // An import waiting already: this one is added to it. Its file is read as the
    // start reads one, within the same limits.
    const QString pending = pendingConfigPath();
    QString staging = path;
    result.hadPending = QFileInfo::exists(pending);
    if (result.hadPending) {
        bool read = false;
        result.pendingBefore = readAll(pending, &read);
        QString why;
        if (!read || !ConfigManager::isWithinForeignLimits(pending, &why, ConfigManager::kMaxStagedSettings)) {
            qCWarning(vpService).noquote() << "Settings import not staged · the import waiting before cannot be read ·" << why;
            result.count = ConfigManager::settingLineCount(QByteArrayView(result.pendingBefore));
            if (read && result.count > ConfigManager::kMaxStagedSettings)
                result.status = StagedTooLarge;
            return result;
        }
        const QString earlier = scratch.filePath(QStringLiteral("earlier.ini"));
        staging = scratch.filePath(QStringLiteral("combined.ini"));
        if (!checkedfile::write(earlier, result.pendingBefore) || !combineStaged(earlier, path, staging)) {
            qCWarning(vpService).noquote() << "Settings import not staged · it does not add to the import waiting before";
            return result;
        }
    }
    bool read = false;
    const QByteArray text = readAll(staging, &read);
    if (!read)
        return result;
    if (const qsizetype lines = ConfigManager::settingLineCount(QByteArrayView(text));
        text.size() > ConfigManager::kMaxForeignBytes || lines > ConfigManager::kMaxStagedSettings) {
        qCWarning(vpService).noquote() << "Settings import not staged ·"
                                       << (result.hadPending ? "with the import waiting before it" : "it")
                                       << "would hold" << lines << "settings," << text.size() << "bytes";
        result.status = StagedTooLarge;
        result.count = lines;
        return result;
    }

    // The settings of the next start with this import, and without it: those in force,
    // or with the import that waits already.
    const QString config = p.local->configPath;
    const QString after = scratch.filePath(QStringLiteral("after.ini"));
    if (!nextStartFile(staging, config, after)) {
        qCWarning(vpService).noquote() << "Settings import not staged · the changes do not apply to the settings file";
        return result;
    }
    const ConfigManager::ReadSettings with = ConfigManager::readAsAtStart(after, true);
    ConfigManager::ReadSettings without{p.current, p.currentProfiles, p.currentActiveId};
    if (result.hadPending) {
        const QString before = scratch.filePath(QStringLiteral("before.ini"));
        if (!nextStartFile(scratch.filePath(QStringLiteral("earlier.ini")), config, before)) {
            qCWarning(vpService).noquote() << "Settings import not staged · the import waiting before does not apply";
            return result;
        }
        // A file without a service list gets a new one at each start: nothing to compare.
        const bool listed = QSettings(before, QSettings::IniFormat).value(QStringLiteral("aiProfiles/list/size")).toInt() > 0;
        without = ConfigManager::readAsAtStart(before, true);
        if (!listed)
            without.profiles.clear();
    }
    const QHash<QString, QVariant> was = toHash(without.values);
    const QHash<QString, QVariant> now = toHash(with.values);
    QStringList differ;
    for (const QString &key : std::as_const(kept))
        if (now.value(key) != was.value(key))
            differ.append(key);
    if (!replacesProfiles && !without.profiles.isEmpty()
        && (with.profiles != without.profiles || with.activeProfileId != without.activeProfileId))
        differ.append(QStringLiteral("aiProfiles"));
    if (!differ.isEmpty()) {
        qCWarning(vpService).noquote() << "Settings import not staged · refused settings would read otherwise ·"
                                       << differ.join(u',');
        return result;
    }
    if (!stageConfig(text))
        return result;
    result.status = Ok;
    return result;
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
        result.why = savefailure::why(path, checkedfile::lastFailure());
        return result;
    }
    qCInfo(vpService).noquote() << "Settings exported · workflows =" << result.workflowCount;
    return result;
}

std::shared_ptr<const BundleRead> readBundle(const QString &path)
{
    auto made = std::make_shared<BundleRead>();
    BundleRead &r = *made;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.status = ReadFailed;
        return made;
    }
    // Refused before it is read: a file of any size can be chosen.
    if (file.size() > settingsbundle::kMaxBytes) {
        r.status = BadBundle;
        r.bundleError = settingsbundle::TooLarge;
        r.count = file.size();
        return made;
    }
    const QByteArray bytes = ConfigManager::readAtMost(file, settingsbundle::kMaxBytes);
    if (bytes.size() > settingsbundle::kMaxBytes) { // it grew while it was read
        r.status = BadBundle;
        r.bundleError = settingsbundle::TooLarge;
        r.count = bytes.size();
        return made;
    }
    r.parsed = settingsbundle::parse(bytes);
    if (r.parsed.error != settingsbundle::None) {
        r.status = BadBundle;
        r.bundleError = r.parsed.error;
        r.bundleVersion = r.parsed.version;
        r.count = r.parsed.count;
        return made;
    }
    r.bundleVersion = r.parsed.version;
    r.scratch = std::make_shared<workingfiles::TemporaryDir>();
    r.rawPath = r.scratch->filePath(QStringLiteral("bundle.ini"));
    if (!r.scratch->isValid() || !checkedfile::write(r.rawPath, r.parsed.config.toUtf8())) {
        r.status = ReadFailed;
        return made;
    }
    r.read = ConfigManager::readAsAtStart(r.rawPath, true);
    for (const QJsonValue &value : std::as_const(r.parsed.workflows)) {
        const QJsonObject workflow = value.toObject();
        r.workflowJson.append(workflow);
        // A workflow longer than one may be is named, not read.
        const bool tooLong = workflow.value(QStringLiteral("steps")).toArray().size() > WorkflowRecord::kMaxSteps;
        WorkflowRecord record = tooLong ? WorkflowRecord() : WorkflowRecord::fromJson(workflow);
        if (tooLong)
            record.name = workflow.value(QStringLiteral("name")).toString();
        r.workflows.append(record);
    }
    return made;
}

std::shared_ptr<const Local> localNow()
{
    auto made = std::make_shared<Local>();
    Local &l = *made;
    const ConfigManager &c = ConfigManager::instance();
    l.current = c.currentValues();
    l.configPath = c.configFilePath();
    l.profiles = c.aiProfiles();
    l.activeId = c.activeAiProfileId();
    for (const QString &id : c.aiProfileIdsWithKey())
        l.keyed.insert(id);
    l.screenshotDir = pathdisplay::forDisplay(c.saveDirFor(ConfigManager::Screenshot));
    for (const settingsworkflows::Summary &w : settingsworkflows::list())
        l.workflows.insert(w.name);
    return made;
}

ImportReview reviewBundle(const std::shared_ptr<const BundleRead> &read, const std::shared_ptr<const Local> &local)
{
    const std::shared_ptr<Plan> p = plan(read, local);
    ImportReview review = p->review;
    if (review.status == Ok)
        review.plan = p;
    return review;
}

ImportReview reviewBundle(const std::shared_ptr<const BundleRead> &read)
{
    return reviewBundle(read, localNow());
}

ImportReview reviewImport(const QString &path)
{
    return reviewBundle(readBundle(path));
}

QStringList workflowSteps(const ImportReview &review, int index)
{
    if (!review.plan || index < 0 || index >= review.plan->offered.size())
        return {};
    return workflowreview::preview(review.plan->read->workflows.at(review.plan->offered.at(index))).lines;
}

Staging stageReviewed(const ImportReview &review, const QStringList &acceptedGroups)
{
    if (review.status != Ok || !review.plan) {
        Staging refused;
        refused.status = review.status == Ok ? WriteFailed : review.status;
        return refused;
    }
    return stage(*review.plan, acceptedGroups);
}

ImportResult finishImport(const ImportReview &review, const Staging &staging, const QStringList &acceptedGroups,
                          const QList<int> &workflows)
{
    ImportResult result;
    result.status = review.status;
    result.bundleError = review.bundleError;
    result.bundleVersion = review.bundleVersion;
    if (result.status != Ok || !review.plan)
        return result;
    if (staging.status != Ok) {
        result.status = staging.status;
        result.count = staging.count;
        result.addsToPending = staging.hadPending;
        return result;
    }
    const Plan &p = *review.plan;
    // Undoes the staging: the import that waited before stays as it was.
    const auto undo = [&staging] {
        QString why;
        if (staging.hadPending ? !stageConfig(staging.pendingBefore, &why) : !QFile::remove(pendingConfigPath()))
            qCWarning(vpService).noquote() << "Settings import not undone ·" << why;
    };
    QList<int> chosen;
    for (const int i : workflows)
        if (i >= 0 && i < p.offered.size() && !chosen.contains(i))
            chosen.append(i);
    std::sort(chosen.begin(), chosen.end());
    if (!chosen.isEmpty() && (!settingsworkflows::ready() || !settingsworkflows::access().addAll)) {
        undo();
        result.status = WriteFailed;
        return result;
    }

    // An imported workflow comes without a hotkey: a key the user never chose for this
    // installation would act on the desktop from any program.
    QList<QJsonObject> adding;
    for (const int i : std::as_const(chosen)) {
        QJsonObject workflow = p.read->workflowJson.at(p.offered.at(i));
        workflow.remove(QStringLiteral("hotkey"));
        adding.append(workflow);
    }
    // All or none: a store that refuses leaves neither the workflows nor this import's
    // staged settings.
    if (!adding.isEmpty() && !settingsworkflows::access().addAll(adding)) {
        undo();
        qCWarning(vpService).noquote() << "Settings import undone · the workflows could not be stored";
        result.status = WriteFailed;
        return result;
    }
    result.workflowsAdded = int(adding.size());
    result.workflowsSkipped = int(p.read->workflowJson.size()) - result.workflowsAdded;
    QStringList kept;
    for (const SensitiveChange &change : p.review.changes)
        if (!acceptedGroups.contains(change.group))
            kept.append(change.group);
    qCInfo(vpService).noquote() << QStringLiteral("Settings imported · config staged (applies on restart) · workflows +%1, "
                                                  "skipped %2")
                                       .arg(result.workflowsAdded)
                                       .arg(result.workflowsSkipped)
                                   << (staging.hadPending ? QStringLiteral("· added to the import waiting before") : QString())
                                   << (kept.isEmpty() ? QString() : QStringLiteral("· kept local ") + kept.join(u','));
    return result;
}

ImportResult importReviewed(const ImportReview &review, const QStringList &acceptedGroups, const QList<int> &workflows)
{
    return finishImport(review, stageReviewed(review, acceptedGroups), acceptedGroups, workflows);
}

ImportResult importFrom(const QString &path, const QStringList &acceptedGroups,
                        const std::optional<QList<int>> &workflows)
{
    const ImportReview review = reviewImport(path);
    QList<int> all(review.workflowPreviews.size());
    std::iota(all.begin(), all.end(), 0);
    return importReviewed(review, acceptedGroups, workflows.value_or(all));
}

} // namespace vorpix::settingsbackup
