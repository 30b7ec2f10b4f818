#include "settings/aboutsources.h"

#include "base/logger.h"
#include "widgets/vorpixmessagebox.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

namespace vorpix {

namespace {

// Until the update subsystem arrives: no update service (never checked, nothing
// offered), the build facts the compiler knows, and the components this build links
// and starts.
class StandInAboutSources final : public AboutSources {
public:
    Phase phase() const override { return Phase::Idle; }
    QString offeredVersion() const override { return {}; }
    QString offeredNotes() const override { return {}; }
    QDateTime lastCheckAt() const override { return {}; }
    QDateTime lastSuccessfulCheckAt() const override { return {}; }
    QString lastCheckFailure() const override { return {}; }
    void checkManually() override
    {
        // The signal goes out although no state changed, so a listener that waits for the outcome
        // of a manual check still gets its cue to refresh.
        qCInfo(vpService) << "Update check · no update service in this build";
        Q_EMIT updateStateChanged();
    }
    bool autoCheckBlockedInThisBuild() const override { return true; }

    QString buildDate() const override
    {
        // __DATE__ pads a one-digit day with a second space, which simplified() reduces to one so
        // that the "d" pattern matches. The C locale is needed because the month names are always
        // English. Both macros give the time this source file was compiled, so a build that leaves
        // it untouched keeps the earlier time.
        const QDateTime built = QLocale::c().toDateTime(QStringLiteral(__DATE__ " " __TIME__).simplified(),
                                                       QStringLiteral("MMM d yyyy HH:mm:ss"));
        return built.isValid() ? built.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral(__DATE__);
    }
    QString compiler() const override
    {
#if defined(__clang__)
        return QStringLiteral("Clang " __clang_version__);
#elif defined(__GNUC__)
        return QStringLiteral("GCC " __VERSION__);
#else
        return QStringLiteral("C++");
#endif
    }
    QString commit() const override { return {}; }
    bool commitDirty() const override { return false; }

    QList<DependencyRow> dependencyRows(const QString &ocrEngineVersion) const override
    {
        // Stands in the version note of rows whose version is empty. Qt's row needs none, since
        // qVersion() gives the version of the library loaded at run time.
        const QString system = QCoreApplication::translate("vorpix::AboutSources", "随系统安装，版本以系统为准");
        return {
            {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), {}, QStringLiteral("LGPL-3.0"),
             QCoreApplication::translate("vorpix::AboutSources", "界面、网络、数据库与图像"),
             QStringLiteral("https://download.qt.io/archive/qt/"), QStringLiteral("download.qt.io")},
            {QStringLiteral("FFmpeg"), {}, system, QStringLiteral("LGPL-2.1"),
             QCoreApplication::translate("vorpix::AboutSources", "录屏的 MP4 编码与视频读取"),
             QStringLiteral("https://ffmpeg.org/download.html"), QStringLiteral("ffmpeg.org")},
            {QStringLiteral("gifski"), {}, system, QStringLiteral("AGPL-3.0"),
             QCoreApplication::translate("vorpix::AboutSources", "高质量 GIF 编码（独立进程）"),
             QStringLiteral("https://github.com/ImageOptim/gifski"), QStringLiteral("github.com/ImageOptim/gifski")},
            {QStringLiteral("Tesseract"), {}, system, QStringLiteral("Apache-2.0"),
             QCoreApplication::translate("vorpix::AboutSources", "本地文字识别引擎 vorpix-ocr 的识别库（独立进程）"), {}, {}},
            {QStringLiteral("zxing-cpp"), {}, system, QStringLiteral("Apache-2.0"),
             QCoreApplication::translate("vorpix::AboutSources", "钉图里的二维码识别"), {}, {}},
            {QStringLiteral("libsodium"), {}, system, QStringLiteral("ISC"),
             QCoreApplication::translate("vorpix::AboutSources", "密钥的本机加密与签名校验"), {}, {}},
            {QStringLiteral("Lucide"), {}, QCoreApplication::translate("vorpix::AboutSources", "图标随程序打包"),
             QStringLiteral("ISC"), QCoreApplication::translate("vorpix::AboutSources", "界面图标"), {}, {}},
        };
    }
    void showNoticesDialog(QWidget *parent) override
    {
        QStringList lines;
        // Built from the same rows as the table, so a component added there appears in the notices
        // too.
        for (const DependencyRow &row : dependencyRows(QString()))
            lines << QStringLiteral("%1 · %2").arg(row.name, row.licence);
        VorpixMessageBox::info(parent, QCoreApplication::translate("vorpix::AboutSources", "开源软件声明"),
                               lines.join(u'\n'));
    }
    QString websiteUrl() const override { return QStringLiteral("https://vorpix.app"); }
    QString docsUrl() const override { return QStringLiteral("https://vorpix.app/docs/"); }
    QWidget *buildShowcase(QWidget *) override { return nullptr; }
};

QPointer<AboutSources> &installed()
{
    static QPointer<AboutSources> source;
    return source;
}

} // namespace

AboutSources &AboutSources::instance()
{
    if (AboutSources *source = installed())
        return *source;
    // Created on the first call that finds no installed source, then kept until the program exits.
    static StandInAboutSources standIn;
    return standIn;
}

// Replaces the pointer without deleting the previous source or emitting a signal. Connections made
// to the earlier object stay with it, and references already obtained from instance() do not
// switch over.
void AboutSources::install(AboutSources *source)
{
    installed() = source;
}

} // namespace vorpix
