// Generated attacks at the doors of bundles and workflow files: hostile settings bundles
// and workflow files made from a small grammar (sizes, line ends, encodings with byte
// order marks and invalid UTF-8, counts of settings, workflows and steps, name lengths,
// control characters, nesting), each imported as a user imports it (the settings
// page's import with every group and workflow ticked, the workflow page's import). For
// every case the same invariants hold: the memory stays within its bound, the GUI
// thread's loop never stands still for a second, the import ends with its reason in
// bounded time, what it stores is bounded (one-line names and notes within their
// lengths), the next import works, and the log stays within its bound.
#include "app/application.h"
#include "base/logger.h"
#include "generatedcases.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "procstatus.h"
#include "settings/settingsbackup.h"
#include "settings/settingsbundle.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/button.h"
#include "widgets/vorpixmessagebox.h"
#include "workflow/workflowpanel.h"
#include "workflow/workflowstore.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace vorpix;

namespace {

// The invariants' bounds, in a plain build. The memory: a bundle of the largest size a
// bundle may have (16 MB) read, reviewed and stored, its workflows listed afterwards.
constexpr long kMemoryBoundKiB = 768 * 1024;
constexpr int kGuiStillMs = 1000;   // the longest the GUI thread's loop may stand still
constexpr int kEndsWithinMs = 90000; // an import ends, with its reason, within this
constexpr qint64 kLogBoundBytes = 1024 * 1024; // what one import may add to the log

// Measures, while it lives, the longest the GUI thread's loop stood still (a timer of
// that thread every 5 ms) and the most memory the process held (read every 10 ms on a
// thread of its own).
class Watch {
public:
    Watch()
        : m_baseKiB(test::procStatusKiB(QStringLiteral("self"), "VmRSS:"))
        , m_sampler([this] {
            while (!m_stop.load()) {
                const long rss = test::procStatusKiB(QStringLiteral("self"), "VmRSS:");
                if (rss > m_peakKiB.load())
                    m_peakKiB = rss;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
        m_sinceTick.start();
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] {
            m_stillMs = std::max(m_stillMs, m_sinceTick.restart());
        });
        m_tick.start();
    }
    ~Watch()
    {
        m_stop = true;
        m_sampler.join();
    }
    qint64 stillMs() const { return std::max(m_stillMs, m_sinceTick.elapsed()); }
    // Counts from now: what came before (opening the file chooser, which no file's
    // content touches) is not the door's.
    void restartStill()
    {
        m_stillMs = 0;
        m_sinceTick.restart();
    }
    long grownKiB() const { return std::max(0L, m_peakKiB.load() - m_baseKiB); }

private:
    const long m_baseKiB;
    std::atomic<long> m_peakKiB{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_stillMs = 0;
};

qint64 logSize()
{
    return QFileInfo(logger::currentLogFilePath()).size();
}

// Characters hostile names are made of: letters of several scripts, blanks, line
// breaks of every kind, tabs, NUL, direction overrides and marks, a joiner, an emoji
// (two UTF-16 units) and quotes.
const QList<QChar> &nameAlphabet()
{
    static const QList<QChar> chars = [] {
        QList<QChar> c;
        for (const char16_t u : std::initializer_list<char16_t>{u'a', u'Z', u'7', u' ', u'\n', u'\r', u'\t', u'\0', 0x202E, 0x2066,
                                                               0x200F, 0x2028, 0x2029, 0x0085, 0x200D, u'"', u'\\', u'「', u'流'})
            c.append(QChar(u));
        return c;
    }();
    return chars;
}

QString hostileText(test::CaseRng &r, qint64 length)
{
    QString text;
    text.reserve(length + 2);
    while (text.size() < length) {
        if (r.chance(3))
            text += QString::fromUtf16(u"\U0001F600"); // a surrogate pair
        else
            text += r.pick(nameAlphabet());
    }
    return text;
}

const QStringList kLineEnds{QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")};

// A settings text: sections of settings of the program and of none, hotkeys among them
// (everyday keys too), values of any length, with LF, CR, CRLF or mixed line ends.
QString configText(test::CaseRng &r, qint64 *settings)
{
    const int form = int(r.between(0, 3)); // LF, CR, CRLF, mixed
    const auto end = [&r, form] { return form < 3 ? kLineEnds.at(form) : r.pick(kLineEnds); };
    const qint64 count = r.chance(12) ? r.between(settingsbundle::kMaxSettings - 12, settingsbundle::kMaxSettings + 12)
                                      : r.size(300);
    QString text = QStringLiteral("[ui]") + end() + QStringLiteral("theme=") + (r.chance(50) ? QStringLiteral("dark") : QStringLiteral("light")) + end();
    qint64 written = 1;
    text += QStringLiteral("[hotkey]") + end();
    for (const char *row : {"ocr", "lastRegion", "scrollCapture"}) {
        if (written >= count || !r.chance(40))
            continue;
        text += QLatin1String(row) + u'='
              + r.pick({QStringLiteral("Space"), QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+V"), QStringLiteral("Meta+Alt+K"),
                        QStringLiteral("F11"), QStringLiteral("Shift+Q"), QStringLiteral("Ctrl+Nonsense")})
              + end();
        ++written;
    }
    QString section;
    for (; written < count; ++written) {
        if (section.isEmpty() || r.chance(5)) {
            section = r.pick({QStringLiteral("future"), QStringLiteral("capture"), QStringLiteral("junk"), QStringLiteral("pin")});
            text += u'[' + section + u']' + end();
        }
        const qint64 valueLength = r.chance(3) ? r.size(20000) : r.size(40);
        QString value = QString::fromLatin1(r.bytes(valueLength));
        value.remove(u'\\').remove(u'"').remove(u';');
        text += QStringLiteral("k%1=").arg(written) + value + end();
    }
    *settings = count;
    return text;
}

// Arguments nested `depth` levels deep.
QJsonValue nested(int depth, test::CaseRng &r)
{
    QJsonValue value = QString::fromLatin1(r.bytes(r.size(64)));
    for (int i = 0; i < depth; ++i)
        value = r.chance(50) ? QJsonValue(QJsonArray{value}) : QJsonValue(QJsonObject{{QStringLiteral("k"), value}});
    return value;
}

QJsonObject hostileWorkflow(test::CaseRng &r, int steps, bool hugeName)
{
    QJsonArray list;
    for (int i = 0; i < steps; ++i) {
        QJsonObject step{{QStringLiteral("tool"),
                          r.chance(5) ? hostileText(r, r.size(400))
                                      : r.pick({QStringLiteral("click"), QStringLiteral("get_screen_info"),
                                                QStringLiteral("launch_app"), QStringLiteral("type_text")})},
                         {QStringLiteral("args"), QJsonObject{{QStringLiteral("x"), int(r.between(-5, 3000))},
                                                              {QStringLiteral("y"), 5}}}};
        if (r.chance(2))
            step.insert(QStringLiteral("args"), QJsonObject{{QStringLiteral("deep"), nested(int(r.size(40)), r)}});
        if (r.chance(3)) {
            step.insert(QStringLiteral("assertKind"), hostileText(r, r.size(200)));
            step.insert(QStringLiteral("assertValue"), hostileText(r, r.size(5000)));
        }
        list.append(step);
    }
    QJsonObject w{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                  {QStringLiteral("version"), 1},
                  {QStringLiteral("name"), hostileText(r, hugeName ? r.between(100000, 1500000) : r.size(300))},
                  {QStringLiteral("description"), hostileText(r, r.size(3000))},
                  {QStringLiteral("steps"), list}};
    if (r.chance(30))
        w.insert(QStringLiteral("hotkey"), r.pick({QStringLiteral("Space"), QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+Alt+K"),
                                                   QStringLiteral("F6"), QStringLiteral("garbage")}));
    return w;
}

// The bytes of a document in an encoding the grammar picks: UTF-8, with a byte order
// mark, UTF-16 with one, or with invalid UTF-8 put into its strings.
QByteArray encoded(test::CaseRng &r, const QByteArray &utf8, QString *form)
{
    switch (int(r.between(0, 19))) {
    case 0:
        *form = QStringLiteral("UTF-8 with BOM");
        return QByteArray("\xEF\xBB\xBF") + utf8;
    case 1: {
        *form = QStringLiteral("UTF-16LE with BOM");
        QStringEncoder to(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return to.encode(QString::fromUtf8(utf8));
    }
    case 2: {
        *form = QStringLiteral("invalid UTF-8 in strings");
        QByteArray bytes = utf8;
        for (int i = 0; i < 20; ++i) {
            const qsizetype at = bytes.indexOf('"', r.between(0, bytes.size() - 1));
            if (at > 0)
                bytes.insert(at + 1, r.pick({QByteArray("\xFF"), QByteArray("\xC0\xAF"), QByteArray("\x80"), QByteArray("\xED\xA0\x80")}));
        }
        return bytes;
    }
    default:
        *form = QStringLiteral("UTF-8");
        return utf8;
    }
}

struct Generated {
    QByteArray bytes;
    QString what; // the case's form, for a failure's message
};

Generated hostileBundle(test::CaseRng &r)
{
    Generated g;
    qint64 settings = 0;
    const QString config = configText(r, &settings);
    // Workflows: a few, or as many as a bundle may hold and a few more; steps per
    // workflow a few, or about as many as one may hold; kept within about 20 MB.
    const int workflows = r.chance(8) ? int(r.between(settingsbundle::kMaxWorkflows - 3, settingsbundle::kMaxWorkflows + 3))
                                      : int(r.size(12));
    const bool heavy = r.chance(10);
    QJsonArray list;
    for (int i = 0; i < workflows; ++i) {
        int steps = heavy ? int(r.between(700, 1000)) : int(r.size(30));
        if (r.chance(2))
            steps = int(r.between(WorkflowRecord::kMaxSteps - 2, WorkflowRecord::kMaxSteps + 2));
        if (qint64(workflows) * steps > 420000)
            steps = int(420000 / std::max(1, workflows));
        list.append(hostileWorkflow(r, steps, r.chance(4)));
    }
    QJsonObject document{{QStringLiteral("format"), QStringLiteral("vorpix-settings")},
                         {QStringLiteral("version"), 1},
                         {QStringLiteral("appVersion"), QStringLiteral("9.9.9")},
                         {QStringLiteral("exportedAt"), QStringLiteral("2026-01-01T00:00:00")},
                         {QStringLiteral("config"), config},
                         {QStringLiteral("workflows"), list}};
    QString envelope = QStringLiteral("a bundle");
    switch (int(r.between(0, 11))) {
    case 0:
        document.insert(QStringLiteral("format"), QStringLiteral("Vorpix-Settings"));
        envelope = QStringLiteral("another format");
        break;
    case 1:
        document.insert(QStringLiteral("version"), 2);
        envelope = QStringLiteral("a newer version");
        break;
    case 2:
        document.insert(QStringLiteral("config"), QStringLiteral("no section here"));
        envelope = QStringLiteral("no settings");
        break;
    default:
        break;
    }
    QByteArray utf8 = QJsonDocument(document).toJson(r.chance(50) ? QJsonDocument::Compact : QJsonDocument::Indented);
    if (r.chance(5)) {
        utf8.truncate(r.between(0, utf8.size()));
        envelope = QStringLiteral("cut short");
    } else if (r.chance(4)) {
        utf8 += QByteArray(int(settingsbundle::kMaxBytes + r.between(1, 2 << 20) - utf8.size()), ' ');
        envelope = QStringLiteral("past the size a bundle may have");
    }
    QString encoding;
    g.bytes = encoded(r, utf8, &encoding);
    g.what = QStringLiteral("%1 · %2 · %3 settings · %4 workflows%5 · %6 bytes")
                 .arg(envelope, encoding)
                 .arg(settings)
                 .arg(workflows)
                 .arg(heavy ? QStringLiteral(" of many steps") : QString())
                 .arg(g.bytes.size());
    return g;
}

Generated hostileWorkflowFile(test::CaseRng &r)
{
    Generated g;
    const int steps = r.chance(15) ? int(r.between(WorkflowRecord::kMaxSteps - 2, WorkflowRecord::kMaxSteps + 2)) : int(r.size(40));
    const bool hugeName = r.chance(25);
    QJsonObject w = hostileWorkflow(r, steps, hugeName);
    if (r.chance(8))
        w.insert(QStringLiteral("kind"), QStringLiteral("vorpix.workflow "));
    QByteArray utf8 = QJsonDocument(w).toJson(r.chance(50) ? QJsonDocument::Compact : QJsonDocument::Indented);
    if (r.chance(6))
        utf8.truncate(r.between(0, utf8.size()));
    if (r.chance(5))
        utf8 = QByteArray(int(r.between(1, 3)), '[') + utf8; // nested past what JSON may
    if (r.chance(4))
        utf8 += QByteArray(int(16 * 1024 * 1024 + r.between(1, 1 << 20) - utf8.size()), ' ');
    QString encoding;
    g.bytes = encoded(r, utf8, &encoding);
    g.what = QStringLiteral("a workflow file · %1 · %2 steps%3 · %4 bytes")
                 .arg(encoding)
                 .arg(steps)
                 .arg(hugeName ? QStringLiteral(" · a name of a million characters") : QString())
                 .arg(g.bytes.size());
    return g;
}

// What a name or note that a workflow keeps may be: one line, within its length.
QString unboundedIn(const QString &text, int maxChars)
{
    if (text.size() > maxChars)
        return QStringLiteral("%1 characters").arg(text.size());
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x202E))
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return {};
}

QSqlDatabase history()
{
    return QSqlDatabase::database(StorageService::dbConnectionName());
}

} // namespace

class TestImportAttacks : public test::SettingsPanelTest {
    Q_OBJECT

    QTemporaryDir m_files;
    QString m_outcome; // what the import ended with
    int m_caseNumber = 0;

    // Imports `path` on the settings page as a user who ticks everything the review
    // offers; the text of the box it ended with (its reason), or empty when it did not
    // end in time.
    QString importBundle(SettingsPanel &panel, const QString &path, const std::function<void()> &chosen = {})
    {
        QString ended;
        auto *answer = new QTimer(&panel);
        answer->setInterval(10);
        connect(answer, &QTimer::timeout, answer, [&ended, answer, path, chosen] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            if (auto *chooser = qobject_cast<QFileDialog *>(d)) {
                test::choosePath(chooser, path);
                if (chosen)
                    chosen();
            } else if (d->objectName() == QLatin1String("ImportConfirmDialog")) {
                for (QCheckBox *box : d->findChildren<QCheckBox *>())
                    box->setChecked(true);
                test::named<QPushButton>(d, QStringLiteral("import-confirm"))->click();
            } else {
                ended = test::dialogText(d);
                answer->stop();
                d->reject(); // "稍后" after an import
            }
        });
        answer->start();
        panel.onImportSettings();
        (void)QTest::qWaitFor([&] { return !ended.isEmpty() && !panel.property("importBusy").toBool(); },
                              test::scaledMs(kEndsWithinMs));
        answer->stop();
        answer->deleteLater();
        return ended;
    }

    void clearState()
    {
        QFile::remove(settingsbackup::pendingConfigPath());
        QSqlQuery(history()).exec(QStringLiteral("DELETE FROM workflows"));
    }

    // The next import after a hostile one: a small bundle with one workflow that only
    // looks, imported whole.
    void nextImportWorks(SettingsPanel &panel, const QString &label)
    {
        QJsonObject look{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                         {QStringLiteral("name"), QStringLiteral("next %1").arg(m_caseNumber)},
                         {QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("get_screen_info")}}}}};
        const QString path = m_files.filePath(QStringLiteral("next.vorpix-settings"));
        QVERIFY(test::writeFile(path, settingsbundle::build(QStringLiteral("[ui]\ntheme=dark\n"), {look}, QStringLiteral("1"),
                                                            QDateTime::currentDateTime())));
        const QString said = importBundle(panel, path);
        QVERIFY2(said.contains(QStringLiteral("操作流新增 1 条")), qPrintable(label + QStringLiteral(" · then: ") + said));
        QVERIFY2(WorkflowStore::instance().findByName(QStringLiteral("next %1").arg(m_caseNumber)), qPrintable(label));
    }

    void checkStoredWorkflows(const QString &label)
    {
        for (const WorkflowRecord &w : WorkflowStore::instance().list(0)) {
            const QString name = unboundedIn(w.name, WorkflowRecord::kMaxNameChars);
            const QString note = unboundedIn(w.description, WorkflowRecord::kMaxDescriptionChars);
            QVERIFY2(name.isEmpty() && note.isEmpty(), qPrintable(label + QStringLiteral(" · stored name: ") + name
                                                                  + QStringLiteral(" · notes: ") + note));
            QVERIFY2(w.hotkey.isEmpty(), qPrintable(label + QStringLiteral(" · came with a hotkey: ") + w.hotkey));
            for (const WorkflowStep &s : w.steps)
                QVERIFY2(unboundedIn(s.tool, WorkflowStep::kMaxToolChars).isEmpty(), qPrintable(label));
        }
    }

    void checkInvariants(const Watch &watch, qint64 logBefore, const QString &outcome, const QString &label)
    {
        QVERIFY2(!outcome.isEmpty(), qPrintable(label + QStringLiteral(" · no end within %1 s").arg(kEndsWithinMs / 1000)));
        QVERIFY2(watch.stillMs() <= test::scaledMs(kGuiStillMs),
                 qPrintable(label + QStringLiteral(" · the GUI thread stood still %1 ms").arg(watch.stillMs())));
        QVERIFY2(watch.grownKiB() <= kMemoryBoundKiB,
                 qPrintable(label + QStringLiteral(" · memory grew by %1 MB").arg(watch.grownKiB() / 1024)));
        QVERIFY2(logSize() - logBefore <= kLogBoundBytes,
                 qPrintable(label + QStringLiteral(" · the log grew by %1 bytes").arg(logSize() - logBefore)));
        if (qEnvironmentVariableIsSet("VORPIX_ATTACK_CASES"))
            qInfo().noquote() << QStringLiteral("case · still %1 ms · +%2 MB · %3").arg(watch.stillMs()).arg(watch.grownKiB() / 1024).arg(label);
        m_worstStillMs = std::max(m_worstStillMs, watch.stillMs());
        m_worstGrownKiB = std::max(m_worstGrownKiB, watch.grownKiB());
    }

    qint64 m_worstStillMs = 0;
    long m_worstGrownKiB = 0;
    qint64 m_worstEndMs = 0;

    QString runBundle(const Generated &g, const QString &label)
    {
        const QString path = m_files.filePath(QStringLiteral("case.vorpix-settings"));
        if (!test::writeFile(path, g.bytes))
            return QStringLiteral("(the case was not written)");
        clearState();
        SettingsPanel &panel = freshPanel();
        const qint64 logBefore = logSize();
        QString said;
        QElapsedTimer took;
        {
            Watch watch;
            took.start();
            said = importBundle(panel, path, [&watch] { watch.restartStill(); });
            // What the store announced is read by the pages meanwhile.
            test::settleBackgroundWork();
            QCoreApplication::processEvents();
            checkInvariants(watch, logBefore, said, label);
        }
        m_worstEndMs = std::max(m_worstEndMs, took.elapsed());
        if (QTest::currentTestFailed())
            return said;
        [&] {
            QVERIFY2(said.contains(QStringLiteral("导入完成")) || said.contains(QStringLiteral("导入失败"))
                         || said.contains(QStringLiteral("导入不会改动任何东西")),
                     qPrintable(label + QStringLiteral(" · ended with: ") + said));
            // A refusal names its reason, never "plus the earlier import" when none waited.
            QVERIFY2(!said.contains(QStringLiteral("加上之前等重启生效的导入")), qPrintable(label + QStringLiteral(" · ") + said));
            checkStoredWorkflows(label);
            clearState();
            nextImportWorks(panel, label);
            clearState();
        }();
        return said;
    }

    void runWorkflowFile(const Generated &g, const QString &label)
    {
        const QString path = m_files.filePath(QStringLiteral("case.workflow.json"));
        QVERIFY(test::writeFile(path, g.bytes));
        clearState();
        WorkflowPanel page;
        QString ended;
        page.askOpenPath = [path](const QString &, const QString &) { return path; };
        page.confirm = [&ended](const QString &, const QString &text) {
            ended = text;
            return true;
        };
        page.confirmWithDetails = [&ended](const QString &, const QString &text, const QString &) {
            ended = text;
            return true;
        };
        page.showMessage = [&ended](int, const QString &title, const QString &text, bool) { ended = title + u'\n' + text; };
        page.setEmbedded(true);
        page.resize(980, 600);
        page.show();
        const qint64 logBefore = logSize();
        QElapsedTimer took;
        {
            const Watch watch;
            took.start();
            page.importButton()->click();
            (void)QTest::qWaitFor([&] { return !ended.isEmpty() && page.importButton()->isEnabled(); },
                                  test::scaledMs(kEndsWithinMs));
            QCoreApplication::processEvents();
            checkInvariants(watch, logBefore, ended, label);
        }
        m_worstEndMs = std::max(m_worstEndMs, took.elapsed());
        QVERIFY2(ended.contains(QStringLiteral("导入后回放时会按下面的顺序执行")) || ended.startsWith(QStringLiteral("导入失败")),
                 qPrintable(label + QStringLiteral(" · ended with: ") + ended.left(300)));
        // The review quotes the name on one line, however it was made.
        if (!ended.startsWith(QStringLiteral("导入失败")))
            QVERIFY2(!ended.section(u'\n', 0, 0).contains(QChar(0x202E)), qPrintable(label));
        checkStoredWorkflows(label);
        // The next file imports.
        const QString next = m_files.filePath(QStringLiteral("next.workflow.json"));
        QVERIFY(test::writeFile(next, R"({"kind":"vorpix.workflow","name":"next","steps":[{"tool":"get_screen_info"}]})"));
        page.askOpenPath = [next](const QString &, const QString &) { return next; };
        ended.clear();
        page.importButton()->click();
        QVERIFY2(QTest::qWaitFor([&] { return WorkflowStore::instance().findByName(QStringLiteral("next")).has_value(); },
                                 test::scaledMs(20000)),
                 qPrintable(label + QStringLiteral(" · the next file: ") + ended));
        clearState();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
        // The tool catalogue says which steps only read.
        McpToolDispatcher::instance().registerBuiltinTools();
        QVERIFY(m_files.isValid());
        ConfigManager::instance().save();
    }

    void cleanupTestCase()
    {
        qInfo().noquote() << QStringLiteral("attacks · worst figures · the GUI thread stood still %1 ms · memory grew %2 MB · "
                                            "an import ended after %3 ms")
                                 .arg(m_worstStillMs)
                                 .arg(m_worstGrownKiB / 1024)
                                 .arg(m_worstEndMs);
    }

    void cleanup()
    {
        m_panel.reset();
        clearState();
    }

    // The forms named in reports: a bundle within every limit whose 500 workflows hold
    // 820 steps each (16 MB), one of 1,990 to 2,000 settings with no import waiting, a
    // workflow file whose name is 4,000,001 characters long, and settings with CR and
    // CRLF line ends one past the limit.
    void namedForms_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : {"500 workflows of 820 steps", "1990 settings", "2000 settings", "2000 settings on CR lines",
                                 "2001 settings on CR lines", "2001 settings on CRLF lines", "a name of 4000001 characters"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void namedForms()
    {
        QFETCH(QString, form);
        m_caseNumber = -1;
        if (form.startsWith(QLatin1String("a name"))) {
            QJsonObject w{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                          {QStringLiteral("name"), QString(4000001, u'n')},
                          {QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("click")}}}}};
            runWorkflowFile({QJsonDocument(w).toJson(QJsonDocument::Compact), form}, form);
            return;
        }
        QJsonArray workflows;
        QString config = QStringLiteral("[ui]\ntheme=dark\n");
        if (form.startsWith(QLatin1String("500"))) {
            for (int i = 0; i < 500; ++i) {
                QJsonArray steps;
                for (int s = 0; s < 820; ++s)
                    steps.append(QJsonObject{{QStringLiteral("tool"), QStringLiteral("click")},
                                             {QStringLiteral("args"), QJsonObject{{QStringLiteral("x"), s}}}});
                workflows.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                                             {QStringLiteral("name"), QStringLiteral("flow %1").arg(i)},
                                             {QStringLiteral("steps"), steps}});
            }
        } else {
            const int count = form.section(u' ', 0, 0).toInt();
            const QString end = form.endsWith(QLatin1String("CRLF lines")) ? QStringLiteral("\r\n")
                              : form.endsWith(QLatin1String("CR lines"))   ? QStringLiteral("\r")
                                                                           : QStringLiteral("\n");
            config = QStringLiteral("[ui]") + end + QStringLiteral("theme=dark") + end + QStringLiteral("[future]") + end;
            for (int i = 1; i < count; ++i)
                config += QStringLiteral("k%1=1").arg(i) + end;
        }
        // Written compact, as a file within every limit (16 MB) holds them.
        const QByteArray bytes =
            QJsonDocument(QJsonDocument::fromJson(settingsbundle::build(config, workflows, QStringLiteral("1"),
                                                                        QDateTime::currentDateTime()))
                              .object())
                .toJson(QJsonDocument::Compact);
        QVERIFY2(bytes.size() <= settingsbundle::kMaxBytes, qPrintable(QString::number(bytes.size())));
        const QString said = runBundle({bytes, form}, form);
        if (QTest::currentTestFailed())
            return;
        // One past the limit is refused with the count, whatever the line ends; up to it
        // the import goes through, its workflows stored.
        if (form.startsWith(QLatin1String("2001")))
            QVERIFY2(said.contains(QStringLiteral("文件里有 2001 项设置，超过了 2000 项的上限")), qPrintable(said));
        else if (form.startsWith(QLatin1String("500")))
            QVERIFY2(said.contains(QStringLiteral("操作流新增 500 条")), qPrintable(said));
        else
            QVERIFY2(said.contains(QStringLiteral("导入完成")), qPrintable(said));
    }

    void generatedBundles()
    {
        const quint64 seed = test::attackSeed();
        const int cases = test::attackCases(6);
        for (int n = 0; n < cases; ++n) {
            test::CaseRng r(seed, n);
            m_caseNumber = n;
            const Generated g = hostileBundle(r);
            runBundle(g, r.label() + QStringLiteral(" · ") + g.what);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void generatedWorkflowFiles()
    {
        const quint64 seed = test::attackSeed();
        const int cases = test::attackCases(8);
        for (int n = 0; n < cases; ++n) {
            test::CaseRng r(seed, 100000 + n);
            m_caseNumber = n;
            const Generated g = hostileWorkflowFile(r);
            runWorkflowFile(g, r.label() + QStringLiteral(" · ") + g.what);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

int main(int argc, char **argv)
{
    vorpix::test::ScopedDataHome home;
    vorpix::Application app(argc, argv);
    app.initialize();
    TestImportAttacks tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_importattacks.moc"
