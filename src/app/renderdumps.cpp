#include "app/renderdumps.h"

#include "app/updateabout.h"

#include "ai/access/aiimportdialog.h"
#include "ai/access/aiservicedialog.h"
#include "ai/aiprofile.h"
#include "ai/aispec.h"
#include "ai/aiverifier.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "desktop/sandboxpanel.h"
#include "history/historypanel.h"
#include "history/storageservice.h"
#include "hub/settingspagewiring.h"
#include "mcp/setup/mcppanel.h"
#include "settings/settingspanel.h"
#include "update/updateservice.h"
#include "widgets/aichat/aichatdialog.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/pill.h"
#include "widgets/theme.h"
#include "workflow/workflowpanel.h"
#include "widgets/shownbound.h"

#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <utility>

namespace vorpix::renderdumps {

namespace {

struct Run {
    QString option;
    QString folder;
    QStringList leftOut;
    bool writeFailed = false;
};

// One window of a dump. A maker that returns null names a window whose subsystem is
// not in this build.
struct Window {
    QString className;                      // named on stderr when left out
    std::function<QWidget *()> make;
    QSize size;
    bool placed = false;                    // kept off the mouse cursor
    QStringList files;                      // "%1/name_%2.png": folder, theme
    QPointer<QWidget> widget;
    // Pieces of the window saved after every window's files of a theme.
    std::function<void(Run &, QWidget *, const QString &theme)> parts = {};
};

void say(const QString &line)
{
    std::fputs(qPrintable(QStringLiteral("vorpix: ") + line + u'\n'), stderr);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first corner of the window's screen where the window does not cover the cursor.
void place(QWidget *w)
{
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QSize size = w->size();
    const QPoint cursor = QCursor::pos();
    const auto clamp = [&](QPoint p) {
        return QPoint(qMax(area.left(), p.x()), qMax(area.top(), p.y()));
    };
    const QPoint corners[] = {area.topLeft(), QPoint(area.right() + 1 - size.width(), area.top()),
                              QPoint(area.left(), area.bottom() + 1 - size.height()),
                              QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height())};
    for (const QPoint &corner : corners) {
        const QPoint at = clamp(corner);
        if (!QRect(at, size).contains(cursor)) {
            w->move(at);
            return;
        }
    }
    w->move(area.topLeft());
    qCWarning(vpCore, "dump: no corner clears the cursor (window %dx%d) -- relying on WA_TransparentForMouseEvents to "
                      "keep hover off",
              size.width(), size.height());
}

void setTheme(const QString &theme)
{
    ConfigManager::instance().setTheme(theme);
}

void save(Run &run, QWidget *w, const QString &file, const QString &theme)
{
    const QString path = file.arg(run.folder, theme);
    if (!w->grab().save(path, "PNG")) {
        say(QStringLiteral("%1: cannot write %2").arg(run.option, path));
        run.writeFailed = true;
    }
}

// Makes the windows that exist, names those that do not.
void makeWindows(Run &run, QList<Window> &windows)
{
    for (Window &w : windows) {
        w.widget = w.make ? w.make() : nullptr;
        if (!w.widget) {
            run.leftOut << w.className;
            continue;
        }
        if (w.size.isValid())
            w.widget->resize(w.size);
        if (w.placed)
            place(w.widget);
        w.widget->show();
    }
}

void destroyWindows(QList<Window> &windows)
{
    for (Window &w : windows) {
        if (w.widget) {
            w.widget->hide();
            delete w.widget;
        }
    }
}

// The common frame: windows made and shown, the initial wait and the option's check,
// then per theme (dark, light) the theme, the wait and every file.
int frame(Run &run, QList<Window> windows, int initialMs, int perThemeMs,
          const std::function<int(QList<Window> &)> &check = {})
{
    const QString remembered = ConfigManager::instance().theme();
    makeWindows(run, windows);
    wait(initialMs);
    const int checked = check ? check(windows) : kDone;
    if (checked == kDone) {
        for (const QString &theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            setTheme(theme);
            wait(perThemeMs);
            for (const Window &w : std::as_const(windows)) {
                if (!w.widget)
                    continue;
                for (const QString &file : w.files)
                    save(run, w.widget, file, theme);
            }
            for (const Window &w : std::as_const(windows))
                if (w.widget && w.parts)
                    w.parts(run, w.widget, theme);
        }
    }
    destroyWindows(windows);
    setTheme(remembered);
    return checked;
}

// The soft tone colours of banners, badges and pills, one row per tone.
QWidget *softProbe()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("SoftProbeHost"));
    host->setAutoFillBackground(true);
    const auto paint = [host] {
        QPalette p = host->palette();
        p.setColor(QPalette::Window, ui::c(ui::Role::SurfaceBase));
        host->setPalette(p);
    };
    paint();
    ui::subscribeTheme(host, paint);
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);
    const struct {
        const char *name;
        ui::Banner::Kind kind;
        ui::Tone tone;
    } tones[] = {{"Success", ui::Banner::Kind::Success, ui::Tone::Success},
                 {"Warning", ui::Banner::Kind::Warning, ui::Tone::Warning},
                 {"Danger", ui::Banner::Kind::Danger, ui::Tone::Danger},
                 {"Info", ui::Banner::Kind::Info, ui::Tone::Info}};
    for (const auto &t : tones) {
        const QString name = QString::fromLatin1(t.name);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *banner = new ui::Banner(t.kind, host);
        banner->setTitle(name);
        banner->setText(QStringLiteral("background = --vx-%1-soft (light: opaque / dark: .14 overlay)").arg(name.toLower()));
        row->addWidget(banner, 1);
        row->addWidget(new ui::Badge(name, t.tone, host));
        row->addWidget(new ui::Pill(name, t.tone, host));
        v->addLayout(row);
    }
    return host;
}

// The AI service dialog on a demonstration profile, showing a canned model-list answer.
QWidget *aiServiceDemo()
{
    AiProfile profile;
    profile.id = QStringLiteral("dump-demo");
    profile.name = QStringLiteral("公司网关");
    profile.preset = aiprofile::kCustomPresetKey;
    profile.provider = QStringLiteral("custom");
    profile.endpoint = QStringLiteral("https://gateway.example.com/ai");
    profile.model = QStringLiteral("gpt-5.1");
    auto *dialog = new aiaccess::AiServiceDialog(profile, QString(), false);
    aiprofile::VerifyResult result;
    result.error.code = aiprofile::VerifyError::NotFound;
    result.error.detail = QStringLiteral("HTTP 404");
    result.error.requestedUrl = QStringLiteral("https://gateway.example.com/ai/models");
    result.error.suggestedUrl = QStringLiteral("https://gateway.example.com/ai/v1");
    dialog->presentFetch(result);
    return dialog;
}

// The import dialog with a bundle of three profiles, one of which it cannot import.
QWidget *aiImportDemo()
{
    auto *dialog = new aiaccess::AiImportDialog;
    ui::showPlainText(dialog->pasteEdit(), QStringLiteral(
        "{\"kind\":\"ai.profile.bundle\",\"v\":1,\"data\":{\"profiles\":["
        "{\"name\":\"Login\",\"provider\":\"openai\",\"auth_type\":\"oauth\"},"
        "{\"name\":\"DeepSeek\",\"provider\":\"openai\",\"baseURL\":\"https://api.deepseek.com/v1\","
        "\"apiKey\":\"sk-00000000000000000000000000000000\",\"model\":\"deepseek-chat\"},"
        "{\"name\":\"Kimi\",\"provider\":\"openai\",\"baseURL\":\"https://api.moonshot.cn/v1\","
        "\"apiKey\":\"sk-000000000000000000000000000000000000000000000000\"}]}}"));
    dialog->reparse();
    return dialog;
}

// The settings page as the hub builds it, with the AI cards plugged in.
SettingsPanel *dumpSettingsPage()
{
    app::installAiCards();
    return new SettingsPanel;
}

// The check that brings every settings page of the dump to its group (the page
// scrolls there during the initial wait's remainder and the per-theme wait).
std::function<int(QList<Window> &)> showSettingsGroup(int group)
{
    return [group](QList<Window> &windows) {
        for (const Window &w : std::as_const(windows))
            if (auto *page = qobject_cast<SettingsPanel *>(w.widget.data()))
                page->showTab(group);
        return kDone;
    };
}

// The settings page at each of its groups in the theme in force, one file per group.
void settingsGroups(Run &run, const QString &theme)
{
    SettingsPanel *page = dumpSettingsPage();
    page->resize(980, 720);
    page->show();
    wait(400);
    for (const SettingsPanel::TabSpec &spec : SettingsPanel::tabSpecs()) {
        page->showTab(spec.tab);
        wait(180);
        save(run, page, QStringLiteral("%1/settings_%2_") + QLatin1String(spec.key) + QStringLiteral(".png"), theme);
    }
    page->hide();
    delete page;
}

// The chat window with its demonstration turn (a message, a turn card with its steps
// and the request for computer control).
QWidget *chatProbe()
{
    auto *chat = new AiChatDialog;
    chat->buildProbeStateForDump();
    return chat;
}

// The chat window's pieces one by one: the permission icons, the message avatars and
// the turn cards, "%1/permicon0_%2.png" and so on.
void chatParts(Run &run, QWidget *chat, const QString &theme)
{
    using Piece = std::pair<const char *, const char *>; // object name, file stem
    for (const auto &[name, stem] : {Piece{"PermIcon", "permicon"}, Piece{"MsgAvatar", "avatar"}, Piece{"TurnCard", "turncard"}}) {
        const QList<QWidget *> pieces = chat->findChildren<QWidget *>(QLatin1String(name));
        for (int i = 0; i < pieces.size(); ++i)
            save(run, pieces[i], QStringLiteral("%1/") + QLatin1String(stem) + QString::number(i) + QStringLiteral("_%2.png"), theme);
    }
}

// The AI settings dump's check: the chat window's demonstration turn is all there.
int aisetCheck(QList<Window> &windows)
{
    showSettingsGroup(SettingsPanel::Ai)(windows);
    for (const Window &w : std::as_const(windows)) {
        auto *chat = qobject_cast<AiChatDialog *>(w.widget.data());
        if (!chat)
            continue;
        const int avatars = int(chat->findChildren<QLabel *>(QStringLiteral("MsgAvatar")).size());
        const int cards = int(chat->findChildren<QFrame *>(QStringLiteral("TurnCard")).size());
        const int auths = int(chat->findChildren<QFrame *>(QStringLiteral("TurnAuth")).size());
        qCInfo(vpCore, "dump-aiset: MsgAvatar=%d TurnCard=%d TurnAuth=%d", avatars, cards, auths);
        if (avatars == 0 || cards == 0 || auths == 0) {
            qCWarning(vpCore, "dump-aiset: probe state incomplete (MsgAvatar=%d TurnCard=%d TurnAuth=%d)", avatars, cards,
                      auths);
            return kFailed;
        }
    }
    return kDone;
}

QString file(const QString &stem)
{
    return QStringLiteral("%1/") + stem + QStringLiteral("_%2.png");
}

int histlistCheck(QList<Window> &windows)
{
    QWidget *history = windows.first().widget;
    if (!history)
        return kDone;
    QPushButton *listButton = nullptr;
    for (QPushButton *b : history->findChildren<QPushButton *>()) {
        if (b->accessibleDescription() == QLatin1String("history-view-list")) {
            listButton = b;
            break;
        }
    }
    if (!listButton) {
        qCWarning(vpCore, "dump-histlist: cannot find the list-view button");
        return kFailed;
    }
    listButton->click();
    wait(700);
    auto *table = history->findChild<QTreeWidget *>(QStringLiteral("HistoryTable"));
    const int rows = table ? table->topLevelItemCount() : -1;
    if (!table || !table->isVisible() || rows < 1) {
        qCWarning(vpCore, "dump-histlist: table not shown or empty (rows=%d)", rows);
        return kFailed;
    }
    qCInfo(vpCore, "dump-histlist: rows=%d", rows);
    return kDone;
}

} // namespace

bool requested(const QStringList &arguments)
{
    return !chosenRenderDump(parseCommandLine(arguments)).option.isEmpty();
}

int run(const RenderDump &dump)
{
    Run r{dump.option, QDir(dump.folder).absolutePath(), {}, false};
    if (!QDir().mkpath(r.folder)) {
        say(QStringLiteral("%1: cannot create the folder %2").arg(dump.option, r.folder));
        return kFailed;
    }
    // The dump runs beside the user's instance and its settings: it changes them in
    // memory only.
    ConfigManager::instance().setMemoryOnly(true);
    // The About group reads the program's own update service, build facts and notices.
    UpdateAboutSources about(UpdateService::instance());
    AboutSources::install(&about);
    qCInfo(vpCore).noquote() << "Render dump ·" << dump.option << "→" << r.folder;

    int code = kDone;
    const QString option = dump.option;
    if (option == QLatin1String("--dump-hubpanels")) {
        StorageService::instance().initialize();
        code = frame(r,
                     {{QStringLiteral("WorkflowPanel"),
                       [] {
                           auto *page = new WorkflowPanel;
                           page->setEmbedded(true);
                           return page;
                       },
                       QSize(980, 600), false, {file(QStringLiteral("workflow"))}, {}},
                      {QStringLiteral("SandboxPanel"), [] { return new SandboxPanel; }, QSize(980, 700), false,
                       {file(QStringLiteral("sandbox"))}, {}}},
                     600, 600);
    } else if (option == QLatin1String("--dump-softs")) {
        code = frame(r, {{QStringLiteral("SoftProbeHost"), &softProbe, QSize(760, 368), false, {file(QStringLiteral("softs"))}, {}}},
                     500, 500);
    } else if (option == QLatin1String("--dump-mcppin")) {
        code = frame(r,
                     {{QStringLiteral("McpPanel"), [] { return new McpPanel; }, QSize(1000, 900), true,
                       {file(QStringLiteral("mcp"))}, {}},
                      {QStringLiteral("SettingsPanel"), &dumpSettingsPage, QSize(1000, 760), true, {file(QStringLiteral("setpin"))}, {}}},
                     900, 900, showSettingsGroup(SettingsPanel::Pin));
    } else if (option == QLatin1String("--dump-histlist")) {
        StorageService::instance().initialize();
        code = frame(r,
                     {{QStringLiteral("HistoryPanel"), [] { return new HistoryPanel; }, QSize(1200, 760), true,
                       {file(QStringLiteral("histlist"))}, {}}},
                     1800, 1200, &histlistCheck);
    } else if (option == QLatin1String("--dump-aiset")) {
        code = frame(r,
                     {{QStringLiteral("SettingsPanel"), &dumpSettingsPage, QSize(1000, 1180), true, {file(QStringLiteral("setai"))}, {}},
                      {QStringLiteral("AiChatDialog"), &chatProbe, QSize(980, 700), true, {file(QStringLiteral("hubai"))}, {}, &chatParts},
                      {QStringLiteral("AiServiceDialog"), &aiServiceDemo, QSize(), true, {file(QStringLiteral("aisvc404"))}, {}},
                      {QStringLiteral("AiImportDialog"), &aiImportDemo, QSize(), true, {file(QStringLiteral("aiimport"))}, {}}},
                     900, 1000, &aisetCheck);
    } else if (option == QLatin1String("--dump-aichat")) {
        StorageService::instance().initialize();
        code = frame(r,
                     {{QStringLiteral("HistoryPanel"), [] { return new HistoryPanel; }, QSize(1200, 700), false,
                       {file(QStringLiteral("history"))}, {}}},
                     1500, 1200);
        if (code == kDone) {
            // Per theme the chat dialog, then the settings page at each of its groups.
            const QString remembered = ConfigManager::instance().theme();
            for (const QString &theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
                setTheme(theme);
                auto *chat = new AiChatDialog;
                chat->openEmpty();
                chat->resize(980, 660); // after its own remembered size (no narrower than it allows)
                wait(500);
                save(r, chat, file(QStringLiteral("aichat")), theme);
                chat->hide();
                delete chat;
                settingsGroups(r, theme);
            }
            setTheme(remembered);
        }
    } else {
        say(QStringLiteral("%1 is not a render dump").arg(option));
        return kFailed;
    }

    if (code != kDone)
        return code;
    if (r.writeFailed)
        return kFailed;
    if (!r.leftOut.isEmpty()) {
        say(QStringLiteral("%1: left out, not in this build: %2").arg(option, r.leftOut.join(QStringLiteral(", "))));
        return kLeftOut;
    }
    return kDone;
}

} // namespace vorpix::renderdumps
