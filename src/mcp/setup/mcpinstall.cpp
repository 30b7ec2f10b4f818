/*
 * Adds, removes and checks this program's server entry in the configuration files of AI clients,
 * as JSON text or Codex TOML. Installing, removing and checking go through readFile, which
 * resolves links and tells an absent or empty file from an unreadable one. installToFile and
 * removeFromFile work out the complete new text in memory, parse edited JSON again, and touch the
 * client's file only in writeConfig, after a backup; a return before that leaves the file as it
 * was. buildJsonEntry, jsonTopKey and extractCommand together describe the layout of each client
 * and have to change together.
 */
#include "mcp/setup/mcpsetup.h"

#include "base/checkedfile.h"
#include "base/logger.h"
#include "base/outsidetext.h"
#include "base/pathdisplay.h"
#include "mcp/setup/codextoml.h"
#include "mcp/setup/jsonconfig.h"
#include "mcp/setup/setupfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vorpix::mcpsetup {

namespace {

using jsonconfig::Dialect;
using files::fileBehind;
using files::unixMode;

const QStringList kEntryNames{QStringLiteral("vorpix"), QStringLiteral("vorpix-dev")};

QString sidecarForEntries()
{
    QString path = sidecarExePath();
    path.replace(u'\\', u'/');
    return path;
}

QJsonObject devEnv()
{
    return QJsonObject{{QStringLiteral("VORPIX_DEV"), QStringLiteral("1")}};
}

// Decides whether comments are accepted in the file. The first parse, the edits and the final
// check take the dialect from here, so they agree about one file.
Dialect dialectOf(ClientFormat format)
{
    return format == ClientFormat::Zed || format == ClientFormat::OpenCode ? Dialect::WithComments : Dialect::Strict;
}

// Two paths name the same file: cleaned, and with symbolic links resolved where the
// files exist. Letter case counts, as it does on this file system.
QString normalizePath(const QString &path)
{
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // canonicalFilePath is empty for a path that does not exist. The cleaned form then stands in,
    // so a missing path can still be compared as text: "/a/../b" becomes "/b".
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    return canonical.isEmpty() ? cleaned : canonical;
}

// An entry whose program is gone is reported the same way as one for another installation:
// PointsElsewhere. PointsHere needs a command that exists and is this program's own sidecar.
IntegrationStatus::State judge(const QString &command)
{
    if (command.isEmpty() || !QFileInfo(command).isFile())
        return IntegrationStatus::PointsElsewhere;
    return normalizePath(command) == normalizePath(sidecarExePath()) ? IntegrationStatus::PointsHere
                                                                      : IntegrationStatus::PointsElsewhere;
}

// For "a.json" and stamp "S", attempt 0 gives "a.json.bak.S" and attempt 2 gives "a.json.bak.S_2".
QString backupName(const QString &path, int attempt, const QString &stamp)
{
    return path + QStringLiteral(".bak.") + stamp + (attempt > 0 ? QStringLiteral("_%1").arg(attempt) : QString());
}

// A complete copy of `data` beside `path` under the first free backup name, with the
// file's own permissions (these files hold other servers' keys). Empty on failure.
QString writeBackup(const QString &path, const QByteArray &data, int mode, QString *error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString why;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidate = backupName(path, attempt, stamp);
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // treat that name as taken.
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        // Claims the name exclusively: two installs in one second never share a backup.
        if (checkedfile::write(candidate, data, &why, checkedfile::Existing::Refuse, mode))
            return candidate;
        // A failed write with the name now present is taken as a lost race, and the next number is
        // tried. With no such file the cause lies elsewhere, such as a full disk, and more names
        // would not help.
        if (QFileInfo::exists(candidate))
            continue;
        break;
    }
    if (error)
        *error = QObject::tr("备份失败：%1").arg(backupName(path, 0, stamp)) + QStringLiteral(" (") + why
                 + QStringLiteral(")");
    return {};
}

// The largest client configuration file read (Claude Code's keeps its projects' history
// and grows to tens of megabytes); one larger, or one that is no plain file (a folder, a
// pipe, a device behind a link), is unreadable and left as it is: neither read nor
// replaced.
constexpr qint64 kMaxClientFileBytes = 64 * 1024 * 1024;

// present is false for an absent file and for one of zero bytes, so callers handle both as new and
// make no backup. readable means something only when present is true, because it starts out true
// as well.
struct FileRead {
    bool present = false;  // exists with a size above 0
    bool readable = true;
    QByteArray data;
    QString target;        // the file behind a link
    int mode = 0600;
};

FileRead readFile(const QString &path)
{
    FileRead r;
    r.target = fileBehind(path);
    const QFileInfo info(r.target);
    // The zero-size shortcut is for plain files only. A pipe or device can also report size 0, and
    // must go on to be marked unreadable.
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return r;
    r.present = true;
    r.mode = unixMode(info.permissions());
    r.readable = info.isFile() && outsidetext::readFile(r.target, kMaxClientFileBytes, &r.data) == outsidetext::Read::Whole;
    return r;
}

QString shown(const QString &path)
{
    return pathdisplay::forDisplay(path);
}

bool mayRewrite(const FileRead &file, const QString &path, QString *error)
{
    *error = files::refusalToReplace(file.target, shown(path));
    return error->isEmpty();
}

bool writeConfig(const FileRead &file, const QByteArray &data, const QString &path, QString *error)
{
    QString why;
    if (checkedfile::write(file.target, data, &why))
        return true;
    qCWarning(vpService).noquote() << "MCP config write failed ·" << why;
    *error = QObject::tr("无法写入：%1").arg(shown(path)) + QStringLiteral(" (") + why + QStringLiteral(")");
    return false;
}

QString newFileDoc(ClientFormat format)
{
    const QString top = jsonTopKey(format);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{top, QJsonObject{{serverEntryName(), buildJsonEntry(format)}}}})
                                 .toJson(QJsonDocument::Indented));
}

// The server map of a parsed document: its member index in the root (-1 when the
// key is missing) and its object. False with *error when the root or the map is not
// an object.
bool serverMap(const jsonconfig::Document &doc, ClientFormat format, const QString &path, int *index,
               jsonconfig::Object *map, QString *error)
{
    if (!doc.root.isObject()) {
        *error = QObject::tr("配置文件的顶层不是 JSON 对象，未改动原文件：%1").arg(shown(path));
        return false;
    }
    *index = jsonconfig::lastIndexOf(doc.rootObject, jsonTopKey(format));
    // A missing key is no error: *index stays -1, the map stays as the caller made it, and
    // editJson can create the key later.
    if (*index < 0)
        return true;
    const jsonconfig::Member &member = doc.rootObject.members.at(*index);
    if (!doc.root.toObject().value(jsonTopKey(format)).isObject()) {
        *error = QObject::tr("配置文件里的「%1」不是 JSON 对象，未改动原文件：%2").arg(jsonTopKey(format), shown(path));
        return false;
    }
    *map = jsonconfig::objectAt(doc, member.valueBegin);
    return true;
}

// One edit of the JSON text: this program's entry set, or `removeName` taken out
// (every member of that name). Re-parses, so each edit sees the text as it is now.
bool editJson(QByteArray *text, ClientFormat format, const QString &path, const QString &removeName, QString *error)
{
    // Expects text that has already parsed; callers test that before and check the result
    // afterwards. An empty removeName means that the entry is to be set.
    const Dialect dialect = dialectOf(format);
    const jsonconfig::Document doc = jsonconfig::parse(*text, dialect);
    int index = -1;
    jsonconfig::Object map;
    if (!serverMap(doc, format, path, &index, &map, error))
        return false;
    if (!removeName.isEmpty()) {
        const int i = jsonconfig::lastIndexOf(map, removeName);
        if (i >= 0) {
            *text = jsonconfig::removeMember(*text, doc, map, i);
            // Removing a member shifts the positions behind it, so the next duplicate is found
            // through a fresh parse. With two copies the function runs three times: two removals,
            // then a pass that finds none.
            return editJson(text, format, path, removeName, error);
        }
        return true;
    }
    // Without a server map, its key is added to the root with the entry already inside. With a
    // map, only this program's member is set, so the other servers in it are kept.
    const QJsonObject entry{{serverEntryName(), buildJsonEntry(format)}};
    if (index < 0)
        *text = jsonconfig::setMember(*text, doc, doc.rootObject, jsonTopKey(format), entry);
    else
        *text = jsonconfig::setMember(*text, doc, map, serverEntryName(), buildJsonEntry(format));
    return true;
}

// The map of a text that parsed; empty when missing.
QJsonObject mapOf(const jsonconfig::Document &doc, ClientFormat format)
{
    // Qt's toObject gives an empty object for any other type, so a root or map of the wrong type
    // reads as having no servers.
    return doc.root.toObject().value(jsonTopKey(format)).toObject();
}

void logInstall(const QString &what, const InstallResult &r, const QString &key)
{
    qCInfo(vpService).noquote() << QStringLiteral("%1 · key=%2 · entry=%3 · path=%4 · replaced=%5 · staleRemoved=%6 · backup=%7")
                                       .arg(what, key, serverEntryName(), r.path, r.replaced ? "yes" : "no")
                                       .arg(r.staleRemoved)
                                       .arg(r.backupPath.isEmpty() ? QStringLiteral("(none — new file)") : r.backupPath);
}

// r comes in by value with what was gathered so far, so a failure after the backup still reports
// backupPath.
InstallResult failed(InstallResult r, const QString &error)
{
    r.ok = false;
    r.error = error;
    qCWarning(vpService).noquote() << "MCP config not changed ·" << r.path << "·" << error;
    return r;
}

} // namespace

QJsonObject buildMcpServerEntry()
{
    QJsonObject entry{{QStringLiteral("command"), sidecarForEntries()}, {QStringLiteral("args"), QJsonArray()}};
    if (isDevWorld())
        entry.insert(QStringLiteral("env"), devEnv());
    return entry;
}

// With P for the sidecar path, Zed gets {"command": {"path": P, "args": []}}, OpenCode {"type":
// "local", "command": [P], "enabled": true}, and the others {"command": P, "args": []}.
// installToFile compares the edited file with this value, so repeated calls during one install
// must agree.
QJsonObject buildJsonEntry(ClientFormat format)
{
    const bool dev = isDevWorld();
    if (format == ClientFormat::Zed) {
        QJsonObject command{{QStringLiteral("path"), sidecarForEntries()}, {QStringLiteral("args"), QJsonArray()}};
        if (dev)
            command.insert(QStringLiteral("env"), devEnv());
        return QJsonObject{{QStringLiteral("command"), command}};
    }
    if (format == ClientFormat::OpenCode) {
        QJsonObject entry{{QStringLiteral("type"), QStringLiteral("local")},
                          {QStringLiteral("command"), QJsonArray{sidecarForEntries()}},
                          {QStringLiteral("enabled"), true}};
        if (dev)
            entry.insert(QStringLiteral("environment"), devEnv());
        return entry;
    }
    return buildMcpServerEntry();
}

QString jsonTopKey(ClientFormat format)
{
    switch (format) {
    case ClientFormat::Zed:
        return QStringLiteral("context_servers");
    case ClientFormat::OpenCode:
        return QStringLiteral("mcp");
    default:
        return QStringLiteral("mcpServers");
    }
}

// Wrong types do not fail: Qt's conversions, and at(0) on an empty array, end in an empty string.
// installToFile takes that as a dead entry, judge as PointsElsewhere. For OpenCode, ["/a/b", "x"]
// gives "/a/b".
QString extractCommand(ClientFormat format, const QJsonValue &entry)
{
    const QJsonValue command = entry.toObject().value(QStringLiteral("command"));
    if (format == ClientFormat::Zed)
        return command.toObject().value(QStringLiteral("path")).toString();
    if (format == ClientFormat::OpenCode)
        return command.toArray().at(0).toString();
    return command.toString();
}

QString buildMcpServerSnippet(ClientFormat format)
{
    if (format == ClientFormat::CodexToml)
        return toml::ourSectionLines().join(u'\n') + u'\n';
    return newFileDoc(format);
}

QString buildMcpServerJsonSnippet()
{
    return buildMcpServerSnippet(ClientFormat::Json);
}

InstallResult installToFile(const QString &path, ClientFormat format)
{
    InstallResult r;
    r.path = path;
    const QString sidecar = sidecarExePath();
    // Tested before a folder or backup is made: an entry pointing to a missing program would leave
    // the client with a server it cannot start.
    if (!QFileInfo(sidecar).isFile()) {
        qCWarning(vpService).noquote() << "MCP install stopped · vorpix-mcp is missing ·" << sidecar;
        r.error = QObject::tr("未找到 MCP sidecar:%1\n（它应与 vorpix 主程序在同一目录）。可能是安装包未携带或被杀软删除 —— "
                              "请重新安装 Vorpix 后再接入。")
                      .arg(shown(sidecar));
        return r;
    }
    const QString target = fileBehind(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(r, QObject::tr("无法创建目录：%1").arg(QDir::fromNativeSeparators(folder)));

    const FileRead file = readFile(path);
    if (file.present && !file.readable)
        return failed(r, QObject::tr("无法读取：%1").arg(shown(path)));
    QString error;
    if (!mayRewrite(file, path, &error))
        return failed(r, error);
    // The backup comes before parsing, so the message for broken JSON can name it; removeFromFile
    // does it the other way round. A new or empty file has nothing to back up.
    if (file.present) {
        r.backupPath = writeBackup(path, file.data, file.mode, &error);
        if (r.backupPath.isEmpty())
            return failed(r, error);
    }

    QByteArray out;
    if (format == ClientFormat::CodexToml) {
        QString text;
        bool dropped = false;
        if (!toml::rewrite(QString::fromUtf8(file.data), serverEntryName(), true, &text, &dropped, &error))
            return failed(r, error);
        r.replaced = dropped;
        out = text.toUtf8();
    } else if (!file.present) {
        out = newFileDoc(format).toUtf8();
    } else {
        const Dialect dialect = dialectOf(format);
        const jsonconfig::Document doc = jsonconfig::parse(file.data, dialect);
        if (!doc.parsed)
            return failed(r, QObject::tr("原文件 JSON 解析失败：%1（已备份到 %2，未修改原文件）").arg(doc.error, r.backupPath));
        out = file.data;
        int index = -1;
        jsonconfig::Object map;
        if (!serverMap(doc, format, path, &index, &map, &error))
            return failed(r, error);
        // doc, map and servers describe the file as it was read and do not follow the edits to
        // out. The decisions below rest on them, while the edits parse out again.
        const QJsonObject servers = mapOf(doc, format);
        r.replaced = servers.contains(serverEntryName());
        // A dead entry of the other world goes; a live one stays, so a normal and a
        // development installation can both be connected.
        for (const QString &name : kEntryNames) {
            if (name == serverEntryName() || !servers.contains(name))
                continue;
            const QString command = extractCommand(format, servers.value(name));
            // With "vorpix" as this world's entry, a "vorpix-dev" whose program no longer exists
            // is removed and staleRemoved becomes 1. If its program is there, the entry is not
            // touched.
            if (command.isEmpty() || !QFileInfo::exists(command)) {
                if (!editJson(&out, format, path, name, &error))
                    return failed(r, error);
                ++r.staleRemoved;
            }
        }
        // One entry of this program's name: earlier duplicates go, the last one is set.
        const int copies = int(std::count_if(map.members.cbegin(), map.members.cend(),
                                             [](const jsonconfig::Member &m) { return m.key == serverEntryName(); }));
        // copies was counted before the edits and still holds, because the loop above removed only
        // the other name. Starting at 1 leaves one copy: three copies give two passes, while none
        // or one gives no pass.
        for (int i = 1; i < copies; ++i) {
            const jsonconfig::Document now = jsonconfig::parse(out, dialect);
            int at = -1;
            jsonconfig::Object nowMap;
            if (!serverMap(now, format, path, &at, &nowMap, &error))
                return failed(r, error);
            // Searching from the front takes out the earliest copy in each pass, so the last one
            // remains for editJson to set.
            for (int k = 0; k < nowMap.members.size(); ++k) {
                if (nowMap.members.at(k).key == serverEntryName()) {
                    out = jsonconfig::removeMember(out, now, nowMap, k);
                    break;
                }
            }
        }
        if (!editJson(&out, format, path, QString(), &error))
            return failed(r, error);
        // Never write what the client could not read back.
        const jsonconfig::Document check = jsonconfig::parse(out, dialect);
        // An edit that parses but did not put in the exact entry stops here as well, with the
        // client's file still untouched.
        if (!check.parsed || mapOf(check, format).value(serverEntryName()) != QJsonValue(buildJsonEntry(format)))
            return failed(r, QObject::tr("无法写入：%1").arg(shown(path)) + QStringLiteral(" (edit check failed)"));
    }
    if (!writeConfig(file, out, path, &error))
        return failed(r, error);
    r.ok = true;
    if (format == ClientFormat::CodexToml) {
        qCInfo(vpService).noquote() << QStringLiteral("MCP install OK (toml) · entry=%1 · path=%2 · replaced=%3 · backup=%4")
                                           .arg(serverEntryName(), path, r.replaced ? "yes" : "no",
                                                r.backupPath.isEmpty() ? QStringLiteral("(none — new file)") : r.backupPath);
    } else {
        logInstall(QStringLiteral("MCP install OK"), r, jsonTopKey(format));
    }
    return r;
}

InstallResult removeFromFile(const QString &path, ClientFormat format)
{
    InstallResult r;
    r.path = path;
    const FileRead file = readFile(path);
    // Success is assumed from here: an absent file, or one without the entry, needs no change and
    // returns ok without a backup. failed() resets it.
    r.ok = true;
    if (!file.present)
        return r;
    QString error;
    QByteArray out;
    if (format == ClientFormat::CodexToml) {
        if (!file.readable)
            return failed(r, QObject::tr("无法读取：%1").arg(shown(path)));
        QString text;
        bool dropped = false;
        if (!toml::rewrite(QString::fromUtf8(file.data), serverEntryName(), false, &text, &dropped, &error))
            return failed(r, error);
        if (!dropped)
            return r;
        out = text.toUtf8();
    } else {
        if (!file.readable)
            return failed(r, QObject::tr("无法读取：%1").arg(shown(path)));
        const jsonconfig::Document doc = jsonconfig::parse(file.data, dialectOf(format));
        if (!doc.parsed)
            return failed(r, QObject::tr("原文件 JSON 解析失败，未改动"));
        // A root or a server map that is not an object holds no entry of ours.
        if (!mapOf(doc, format).contains(serverEntryName()))
            return r;
        out = file.data;
        if (!editJson(&out, format, path, serverEntryName(), &error))
            return failed(r, error);
        // Never write what the client could not read back.
        const jsonconfig::Document check = jsonconfig::parse(out, dialectOf(format));
        if (!check.parsed || mapOf(check, format).contains(serverEntryName()))
            return failed(r, QObject::tr("无法写入：%1").arg(shown(path)) + QStringLiteral(" (edit check failed)"));
    }
    // Reached only when the entry was found and the new text is ready, so a call with nothing to
    // remove skips this test and leaves no backup behind.
    if (!mayRewrite(file, path, &error))
        return failed(r, error);
    r.backupPath = writeBackup(path, file.data, file.mode, &error);
    if (r.backupPath.isEmpty())
        return failed(r, error);
    if (!writeConfig(file, out, path, &error))
        return failed(r, error);
    // Here replaced means that an entry was taken out.
    r.replaced = true;
    if (format == ClientFormat::CodexToml)
        qCInfo(vpService).noquote() << QStringLiteral("MCP remove OK (toml) · entry=%1 · path=%2 · backup=%3")
                                           .arg(serverEntryName(), path, r.backupPath);
    else
        qCInfo(vpService).noquote() << QStringLiteral("MCP remove OK · key=%1 · entry=%2 · path=%3 · backup=%4")
                                           .arg(jsonTopKey(format), serverEntryName(), path, r.backupPath);
    return r;
}

IntegrationStatus checkIntegration(const QString &path, ClientFormat format)
{
    // Only reads. The default state is returned for an absent or empty file and for one without
    // the entry; the other returns set the state themselves.
    IntegrationStatus status;
    const FileRead file = readFile(path);
    if (!file.present)
        return status;
    if (!file.readable) {
        status.state = IntegrationStatus::Unreadable;
        return status;
    }
    if (format == ClientFormat::CodexToml) {
        bool found = false;
        status.command = toml::readCommand(QString::fromUtf8(file.data), serverEntryName(), &found);
        // found decides, not the command: an entry with an empty command still goes to judge and
        // becomes PointsElsewhere.
        if (found)
            status.state = judge(status.command);
        return status;
    }
    const jsonconfig::Document doc = jsonconfig::parse(file.data, dialectOf(format));
    if (!doc.parsed) {
        status.state = IntegrationStatus::Unreadable;
        return status;
    }
    const QJsonObject servers = mapOf(doc, format);
    if (!servers.contains(serverEntryName()))
        return status;
    status.command = extractCommand(format, servers.value(serverEntryName()));
    status.state = judge(status.command);
    return status;
}

} // namespace vorpix::mcpsetup
