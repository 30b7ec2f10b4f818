#include "capture/output/capturenaming.h"

#include "desktop/winquery.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <utility>

namespace vorpix {

namespace {

const QRegularExpression &illegalChars()
{
    static const QRegularExpression kBad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    return kBad;
}

const QRegularExpression &underscoreRuns()
{
    static const QRegularExpression kDupUnderscore(QStringLiteral("_{2,}"));
    return kDupUnderscore;
}

// Steps 2 to 4 of the expansion: tokens, whole-name cleaning, dots and spaces at the ends.
QString expandOnce(const QString &templ, const NameContext &ctx, const QDateTime &time)
{
    QString out = templ.trimmed();
    out.replace(QStringLiteral("%date%"), time.toString(QStringLiteral("yyyy-MM-dd")));
    out.replace(QStringLiteral("%time%"), time.toString(QStringLiteral("HH-mm-ss")));
    out.replace(QStringLiteral("%source%"), naming::sanitizeSegment(ctx.source, 24));
    out.replace(QStringLiteral("%app%"), naming::sanitizeSegment(ctx.app, 32));
    out.replace(QStringLiteral("%title%"), naming::sanitizeSegment(ctx.title, 60));
    out.replace(QStringLiteral("%seq%"), QString::number(ctx.seq));
    out = naming::sanitizeSegment(out, 120);

    qsizetype lead = 0;
    while (lead < out.size() && out.at(lead) == u'.')
        ++lead;
    out.remove(0, lead);
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    return out.trimmed();
}

// Paths handed out by buildSavePath whose files are not written yet.
QMutex g_reservedMutex;
QSet<QString> g_reservedPaths;

} // namespace

QString naming::sanitizeSegment(const QString &text, int cap)
{
    QString s = text;
    for (QChar &ch : s) {
        if (ch == u'\n' || ch == u'\r' || ch == u'\t')
            ch = u' ';
    }
    s.remove(illegalChars());
    s = s.simplified();
    if (s.size() > cap)
        s = s.left(cap).trimmed();
    return s;
}

int nextNameSequence()
{
    static std::atomic<int> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

QString expandNameTemplate(const QString &templ, const NameContext &ctx)
{
    const QDateTime time = ctx.time.isValid() ? ctx.time : QDateTime::currentDateTime();
    QString name = expandOnce(templ, ctx, time);
    if (name.isEmpty())
        name = expandOnce(QString::fromLatin1(kDefaultNameTemplate), ctx, time);
    if (name.isEmpty())
        name = QStringLiteral("Vorpix");
    name.replace(underscoreRuns(), QStringLiteral("_"));
    while (name.startsWith(u'_'))
        name.remove(0, 1);
    while (name.endsWith(u'_'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Vorpix") : name;
}

QString sourceForFileName(const QString &label)
{
    QString l = label;
    if (l.startsWith(QLatin1String("tray-")))
        l.remove(0, 5);
    return naming::capitalisedLabel(l);
}

QString sourceDisplayName(const QString &label)
{
    static const std::pair<const char *, const char *> kNames[] = {
        {"region", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "区域截图")},
        {"fullscreen", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "全屏截图")},
        {"window", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "窗口截图")},
        {"scroll", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "滚动截图")},
        {"ocr", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "文字识别")},
        {"tray-ocr", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "文字识别")},
        {"ai", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "问 AI")},
        {"tray-ai", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "问 AI")},
        {"translate", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "翻译")},
        {"upload", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "上传")},
        {"editor", QT_TRANSLATE_NOOP("vorpix::CaptureManager", "标注")},
    };
    const QString l = label.toLower();
    for (const auto &[key, name] : kNames) {
        if (l == QLatin1String(key))
            return QCoreApplication::translate("vorpix::CaptureManager", name);
    }
    return label;
}

ConfigManager::SaveCategory categoryForSourceLabel(const QString &label)
{
    const QString l = label.toLower();
    if (l == QLatin1String("editor"))
        return ConfigManager::Annotated;
    if (l == QLatin1String("ocr") || l == QLatin1String("tray-ocr") || l == QLatin1String("translate"))
        return ConfigManager::Recognition;
    return ConfigManager::Screenshot;
}

QString naming::firstFreePath(const QString &folder, const QString &base, const QString &extension,
                              const std::function<bool(const QString &)> &taken)
{
    QString candidate = QStringLiteral("%1/%2.%3").arg(folder, base, extension);
    for (int n = 2; taken(candidate); ++n)
        candidate = QStringLiteral("%1/%2_%3.%4").arg(folder, base, QString::number(n), extension);
    return candidate;
}

QString naming::capitalisedLabel(const QString &label)
{
    QString out = label;
    if (!out.isEmpty())
        out[0] = out.at(0).toUpper();
    return out;
}

void fillForegroundWindow(NameContext &ctx)
{
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    ctx.title = fg.title;
    ctx.app = fg.exeName;
    if (ctx.app.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        ctx.app.chop(4);
}

QString buildSavePath(const QString &sourceLabel, const QString &extension)
{
    NameContext ctx;
    ctx.time = QDateTime::currentDateTime();
    ctx.source = sourceForFileName(sourceLabel);
    ctx.seq = nextNameSequence();
    fillForegroundWindow(ctx);

    QString templ = ConfigManager::instance().nameTemplate().trimmed();
    if (templ.isEmpty())
        templ = QString::fromLatin1(kDefaultNameTemplate);
    const QString folder = ConfigManager::instance().saveDirFor(categoryForSourceLabel(sourceLabel));
    const QString base = expandNameTemplate(templ, ctx);

    QMutexLocker lock(&g_reservedMutex);
    const QString path = naming::firstFreePath(folder, base, extension, [](const QString &candidate) {
        return g_reservedPaths.contains(candidate) || QFileInfo::exists(candidate);
    });
    g_reservedPaths.insert(path);
    return path;
}

void releaseSavePath(const QString &path)
{
    QMutexLocker lock(&g_reservedMutex);
    g_reservedPaths.remove(path);
}

} // namespace vorpix
