/*
 * Keeps a marked, versioned block of usage rules inside instruction files that belong to the user.
 * discoverTargets reads the candidate files from disk and detectState grades the block that
 * findBlock locates; scanOutdated narrows the result to blocks due for an update. Writing goes the
 * other way: updateAll asks isAllowedPath again, then apply backs the file up, merges the new body
 * and replaces the file. Nothing is remembered between calls, so a Target is a snapshot, and apply
 * reads the file afresh instead of relying on it.
 */
#include "mcp/setup/mcpguidance.h"

#include "base/checkedfile.h"
#include "base/outsidetext.h"
#include "mcp/setup/mcpsetup.h"
#include "mcp/setup/setupfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vorpix::mcpguidance {

namespace {

QString rulesTemplate()
{
    return QObject::tr(
        "# Vorpix 截图与桌面操作 · AI 使用规则(由 Vorpix 自动写入,勿手改本区块内部)\n"
        "\n"
        "你已接入 **Vorpix**(本机截图 / 标注 / 桌面自动化工具)的 MCP 服务。%1\n"
        "\n"
        "## 何时主动用 + 边界\n"
        "\n"
        "用户说「看看我的屏幕」「看下这个窗口」「帮我截个图」「我之前截过的那张……」时,直接调用工具,不要反问要不要截图。\n"
        "\n"
        "**边界:管屏幕与原生桌面软件,不管网页。** 打开或阅读网页先交给会话里的浏览器自动化 MCP 服务器(如果有);"
        "只有会话里没有这样的服务器,或用户明确要用 Chrome / 系统浏览器时,才用 `launch_app` 打开网址。\n"
        "\n"
        "Electron 等内嵌浏览器内核的应用里的页面,驱动和验证优先交给浏览器自动化 MCP 服务器(如果会话里有),"
        "它在后台操作,不动鼠标、不抢前台。Vorpix 负责原生控件的桌面程序(Qt / GTK 等)、截图、看屏幕、标注和 OCR,"
        "以及系统级操作(原生文件对话框、托盘、从文件管理器拖文件、真实输入法、拖动窗口)。只有三种情况才由 Vorpix "
        "自己驱动这类应用(会接管前台和鼠标):会话里没有这样的服务器(它的工具失败或不存在);目标是用户已经打开的"
        "窗口(这类服务器通常只能附着它自己启动的实例);用户明确要用真实的鼠标键盘。\n"
        "\n"
        "## 铁律一:能用元素就绝不猜坐标\n"
        "\n"
        "操作控件的首选永远是 `list_ui_elements` → `click_element_by_id`(AT-SPI 无障碍元素,不移动鼠标,结果确定)。"
        "返回的 `clickX` / `clickY` 已是逻辑像素,和 `click` 的单位相同,不要再换算。只有没有无障碍元素时(画布、自绘或"
        "老程序)才退回 `click_ocr_text` 或坐标 `click`。Electron 等应用见上面的边界,先找浏览器自动化服务器。\n"
        "\n"
        "## 铁律二:动完必须回读确认\n"
        "\n"
        "点击、输入、滚动之后,先 `wait_for_ui_idle`,再截图或 `get_element_state` 回读,凭看到的结果判断成败,"
        "绝不凭工具报告「已执行」就算成功。后台模式(`background_*`)投递的是合成消息:送达是确定的,效果不确定,"
        "每一步都用 `background_screenshot` 确认。");
}

// An instruction file that exists, read whole when it is a plain file within the bound.
bool readInstructions(const QString &path, QByteArray *bytes)
{
    const QFileInfo info(path);
    return info.isFile() && outsidetext::readFile(path, kMaxFileBytes, bytes) == outsidetext::Read::Whole;
}

// A file that is there but cannot be read whole becomes Unread with empty content. An absent one
// goes on with empty bytes, and detectState turns exists == false into Missing.
Target makeTarget(const QString &label, const QString &path, bool isDefault)
{
    Target t;
    t.label = label;
    t.path = path;
    t.isDefault = isDefault;
    const bool exists = QFileInfo::exists(path);
    QByteArray bytes;
    if (exists && !readInstructions(path, &bytes)) {
        t.state = Unread;
        return t;
    }
    t.content = QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.state = detectState(t.content, exists);
    return t;
}

QString defaultLabel(bool dev)
{
    return dev ? QObject::tr("开发环境（默认）") : QObject::tr("本地生产环境（全局）");
}

QString instanceLabel(bool dev, int n)
{
    return dev ? QObject::tr("开发实例 %1").arg(n) : QObject::tr("实例 %1").arg(n);
}

} // namespace

QString blockBegin()
{
    return QStringLiteral("<!-- VORPIX:GUIDANCE:BEGIN");
}

QString blockEnd()
{
    return QStringLiteral("<!-- VORPIX:GUIDANCE:END -->");
}

QString suggestedBody(Kind kind)
{
    const QString name = mcpsetup::serverEntryName();
    QString line;
    switch (kind) {
    case Kind::ClaudeCode:
        line = QObject::tr("本段写在 Claude Code 的全局记忆 `CLAUDE.md`,对所有项目生效。Vorpix 的工具以 `mcp__%1__` 前缀出现。")
                   .arg(name);
        break;
    case Kind::Codex:
        line = QObject::tr("本段写在 Codex 的全局指令 `AGENTS.md`。工具名形如 `%1_click`,若被收进工具搜索里,"
                           "用「vorpix screenshot」「vorpix click」检索取用。")
                   .arg(name);
        break;
    case Kind::Cursor:
        line = QObject::tr("本段放到 Cursor 的**项目根** `AGENTS.md`,或 `.cursor/rules/` 下。Vorpix 的工具以 `mcp__%1__` 前缀出现。")
                   .arg(name);
        break;
    }
    return rulesTemplate().arg(line);
}

std::pair<int, int> findBlock(const QString &text)
{
    const qsizetype start = text.indexOf(blockBegin());
    if (start < 0)
        return {-1, -1};
    // Searching from behind the first begin marker skips an end marker that stands before it. It
    // also keeps end - blockBegin().size() at or above start, so the backward search below never
    // gets a negative offset, which Qt would count from the end of the text.
    const qsizetype end = text.indexOf(blockEnd(), start + blockBegin().size());
    if (end < 0)
        return {-1, -1};
    // A begin marker left without its end (a block cut by hand) is text: the block
    // starts at the last begin marker before its end, so a merge never swallows the
    // lines between the two.
    const qsizetype last = text.lastIndexOf(blockBegin(), end - blockBegin().size());
    // For "BEGIN a BEGIN b END", start is the first marker and last the second, so the block is
    // "BEGIN b END" and "BEGIN a " stays the user's text.
    return {int(std::max(start, last)), int(end + blockEnd().size())};
}

int detectState(const QString &content, bool exists)
{
    if (!exists)
        return Missing;
    const auto [start, end] = findBlock(content);
    if (start < 0)
        return NoBlock;
    // The version must follow the begin marker directly, since the match is anchored at that
    // offset; a "v9" later in the body does not count. With kBlockVersion 7, " v7 -->" gives
    // Current and " v6 -->" gives Outdated.
    static const QRegularExpression version(QStringLiteral("\\s*v(\\d+)"));
    const QRegularExpressionMatch m =
        version.match(content, start + blockBegin().size(), QRegularExpression::NormalMatch,
                      QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return Outdated;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n >= kBlockVersion ? Current : Outdated;
}

QString signatureOf(int version, const QList<QString> &bodies)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &body : bodies) {
        hash.addData(body.toUtf8());
        // The zero byte marks where a body ends: without it {"ab", "c"} and {"a", "bc"} would give
        // the same hash.
        hash.addData(QByteArrayView("\0", 1));
    }
    return QStringLiteral("v%1-%2").arg(version).arg(QString::fromLatin1(hash.result().toHex().left(8)));
}

QString currentSignature()
{
    // Covers the two clients that have files to update. The bodies are translated text with the
    // entry name in them, so another language or entry name can alter the signature at the same
    // version.
    return signatureOf(kBlockVersion, {suggestedBody(Kind::ClaudeCode), suggestedBody(Kind::Codex)});
}

QString merge(const QString &existing, const QString &body)
{
    // The body and the end marker go in with one arg call, so a "%4" typed into the body remains
    // as it is; chained calls would put the end marker there. Trimming keeps blank lines at the
    // body's edges out of the file.
    const QString block = QStringLiteral("%1 v%2 -->\n%3\n%4").arg(blockBegin()).arg(kBlockVersion).arg(body.trimmed(), blockEnd());
    const auto [start, end] = findBlock(existing);
    // Nothing is added around the replaced block: the line break after the old end marker is still
    // in existing.mid(end). Merging the same body twice therefore gives the same text.
    if (start >= 0)
        return existing.left(start) + block + existing.mid(end);
    QString head = existing;
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    // Trailing whitespace goes so that exactly one empty line comes before the block: "a\n\n\n"
    // becomes "a", then "a\n\n" and the block.
    head.remove(trailing);
    if (head.isEmpty())
        return block + u'\n';
    return head + QStringLiteral("\n\n") + block + u'\n';
}

QList<Target> discoverTargets(Kind kind, const QString &home)
{
    if (kind == Kind::Cursor)
        return {};
    const bool dev = mcpsetup::isDevBuild();
    const QString base = home.isEmpty() ? QDir::homePath() : QDir::fromNativeSeparators(home);
    const bool claude = kind == Kind::ClaudeCode;
    // CODEX_HOME moves only the default Codex file, and only when no home is passed; the instance
    // folders below are still looked for under base.
    QString defaultPath;
    if (claude)
        defaultPath = base + (dev ? QStringLiteral("/.claude-dev/CLAUDE.md") : QStringLiteral("/.claude/CLAUDE.md"));
    else if (home.isEmpty() && !qEnvironmentVariableIsEmpty("CODEX_HOME"))
        defaultPath = mcpsetup::codexHome() + QStringLiteral("/AGENTS.md");
    else
        defaultPath = base + (dev ? QStringLiteral("/.codex-dev/AGENTS.md") : QStringLiteral("/.codex/AGENTS.md"));
    QList<Target> targets{makeTarget(defaultLabel(dev), QDir::toNativeSeparators(defaultPath), true)};

    const QString fileName = claude ? QStringLiteral("CLAUDE.md") : QStringLiteral("AGENTS.md");
    const QString prefix = claude ? QStringLiteral(".claude") : QStringLiteral(".codex");
    for (const auto &[n, name] : mcpsetup::files::instanceFolders(base, prefix, dev))
        targets.append(makeTarget(instanceLabel(dev, n), QDir::toNativeSeparators(base + u'/' + name + u'/' + fileName), false));
    return targets;
}

bool isAllowedPath(Kind kind, const QString &path, const QString &home)
{
    // Compares exact strings with a fresh scan, so a path must come back in the form
    // discoverTargets gave it, native separators included. Another spelling of the same file's
    // path is refused.
    const QList<Target> targets = discoverTargets(kind, home);
    return std::any_of(targets.cbegin(), targets.cend(), [&](const Target &t) { return t.path == path; });
}

QList<Target> filterOutdated(const QList<Target> &targets)
{
    QList<Target> out;
    for (const Target &t : targets) {
        if (t.state == Outdated)
            out.append(t);
    }
    return out;
}

QList<OutdatedTarget> scanOutdated(const QString &home)
{
    QList<OutdatedTarget> out;
    for (Kind kind : {Kind::ClaudeCode, Kind::Codex}) {
        for (const Target &t : filterOutdated(discoverTargets(kind, home)))
            out.append({kind, t});
    }
    return out;
}

bool shouldPrompt(const QList<OutdatedTarget> &outdated, const QString &currentSignature,
                  const QString &dismissedSignature)
{
    // A dismissal silences one signature: once the version or a body changes, the signatures
    // differ and the prompt returns.
    return !outdated.isEmpty() && currentSignature != dismissedSignature;
}

bool apply(const QString &path, const QString &body, QString *error, QString *backupPath)
{
    // Cleared first so that a failure before the backup reports none. It is set before the final
    // write, so a failed write still names the backup.
    if (backupPath)
        backupPath->clear();
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // The file behind a link is what gets read and replaced, so the link itself stays. The backup
    // is named after the path given and lies beside it.
    const QString target = mcpsetup::files::fileBehind(path);
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QObject::tr("创建目录失败： %1").arg(info.absolutePath()));
    if (const QString refusal = mcpsetup::files::refusalToReplace(target, QDir::toNativeSeparators(path)); !refusal.isEmpty())
        return fail(refusal);
    QString existing;
    if (info.exists()) {
        QByteArray raw;
        if (!readInstructions(target, &raw))
            return fail(info.isFile() && info.size() > kMaxFileBytes
                            ? QObject::tr("文件超过 %1 MB，不像是规则文件：Vorpix 不读也不改它。").arg(kMaxFileBytes / (1024 * 1024))
                            : QObject::tr("读取失败：这不是一个可读的普通文件，Vorpix 不改它。"));
        existing = QString::fromUtf8(raw).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!existing.isEmpty()) {
            // The whole old file first; the previous backup stays until this one is complete.
            const QString backup = QFileInfo(path).absolutePath() + u'/' + QFileInfo(path).fileName()
                                   + QStringLiteral(".vorpix.bak");
            QString why;
            // The backup takes the old file's permissions, so a private file does not gain a more
            // open copy.
            if (!checkedfile::write(backup, raw, &why, checkedfile::Existing::Replace,
                                    mcpsetup::files::unixMode(info.permissions())))
                return fail(QObject::tr("备份失败： %1").arg(why));
            if (backupPath)
                *backupPath = backup;
        }
    }
    QString why;
    if (!checkedfile::write(target, merge(existing, body).toUtf8(), &why))
        return fail(QObject::tr("写入失败： %1").arg(why));
    return true;
}

int updateAll(const QList<OutdatedTarget> &outdated, QList<UpdateFailure> *failures, const QString &home)
{
    int count = 0;
    for (const OutdatedTarget &entry : outdated) {
        QString error;
        // The scan may be old by now: a folder deleted since then is no longer listed, and apply
        // would create it again through mkpath. A failure is recorded and the loop goes on with
        // the next entry.
        if (isAllowedPath(entry.kind, entry.target.path, home)) {
            if (apply(entry.target.path, suggestedBody(entry.kind), &error)) {
                ++count;
                continue;
            }
        } else {
            error = QObject::tr("该路径已不在可写入的目标列表里");
        }
        if (failures)
            failures->append({entry, error});
    }
    return count;
}

} // namespace vorpix::mcpguidance
