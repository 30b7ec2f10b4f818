// Every argument of every built-in tool is held to what its tool can use: generated
// numbers past what the tool reads, at any depth, are refused with the argument's path
// before anything runs, and so are words that are none of an argument's choices. Only
// the built-in tools are registered here, as the program registers them.

#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "generatedcases.h"
#include "mcptesting.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

using namespace vorpix;

namespace {

// One numeric or choice argument of a tool, by its path: "x", "annotations[].x".
struct Argument {
    QString tool;
    QString path;
    QJsonObject property;
};

void collect(const QString &tool, const QString &path, const QJsonObject &property, QList<Argument> *out)
{
    const QString type = property.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("integer") || type == QLatin1String("number") || property.contains(QStringLiteral("enum")))
        out->append({tool, path, property});
    if (type == QLatin1String("array") && property.value(QStringLiteral("items")).isObject())
        collect(tool, path + QStringLiteral("[]"), property.value(QStringLiteral("items")).toObject(), out);
    const QJsonObject members = property.value(QStringLiteral("properties")).toObject();
    for (auto it = members.begin(); it != members.end(); ++it)
        collect(tool, path.isEmpty() ? it.key() : path + u'.' + it.key(), it.value().toObject(), out);
}

QList<Argument> builtInArguments()
{
    QList<Argument> all;
    for (const QJsonValue &t : McpToolDispatcher::instance().toolsList()) {
        const QJsonObject tool = t.toObject();
        collect(tool.value(QStringLiteral("name")).toString(), QString(), tool.value(QStringLiteral("inputSchema")).toObject(),
                &all);
    }
    return all;
}

// The arguments of a call that put `value` at `path` ("annotations[].x" becomes a list
// of one item), the rest left out.
QJsonObject callWith(const QString &path, const QJsonValue &value)
{
    const qsizetype list = path.indexOf(QStringLiteral("[]"));
    if (list < 0) {
        const qsizetype dot = path.indexOf(u'.');
        if (dot < 0)
            return {{path, value}};
        return {{path.left(dot), callWith(path.mid(dot + 1), value)}};
    }
    const QString rest = path.mid(list + 3);
    return {{path.left(list), QJsonArray{rest.isEmpty() ? value : QJsonValue(callWith(rest, value))}}};
}

// The path as a refusal names it: the first item of each list.
QString shownPath(const QString &path)
{
    return QString(path).replace(QStringLiteral("[]"), QStringLiteral("[0]"));
}

QString firstText(const QJsonObject &result)
{
    return result.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString();
}

struct AuditRow {
    QString verdict, result;
};

QList<AuditRow> auditRows()
{
    QList<AuditRow> rows;
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(QStringLiteral("SELECT verdict, result FROM mcp_audit ORDER BY id"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace

class TestToolArguments : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        test::setDispatcherConfig(m_home.dataDir(), {});
        McpToolDispatcher::instance().registerBuiltinTools();
    }

    void init()
    {
        QSqlQuery(QSqlDatabase::database(StorageService::dbConnectionName())).exec(QStringLiteral("DELETE FROM mcp_audit"));
    }

    // A tool reads a whole number as an int, an id or a window handle as a 64-bit number:
    // past what it reads it took its default (a mark drawn at 0,0 for 3,000,000,000).
    // Generated values past an int, just past and far past, at any depth and for every
    // number of every tool: each call is refused naming the argument's path and the
    // range, nothing runs, and the audit keeps the refusal.
    void numbersPastWhatTheToolReadsAreRefused()
    {
        test::CaseRng rng(test::attackSeed(), 0);
        const int rounds = test::attackCases(2);
        constexpr double kLowest = -2147483648.0, kHighest = 2147483647.0, kWhole = 9007199254740991.0;
        int calls = 0, previews = 0, numbers = 0;
        for (const Argument &a : builtInArguments()) {
            if (a.property.value(QStringLiteral("type")).toString() != QLatin1String("integer"))
                continue;
            const QString name = a.path.section(u'.', -1).remove(QStringLiteral("[]"));
            if (name == QLatin1String("id") || name == QLatin1String("hwnd") || name.endsWith(QLatin1String("_id")))
                continue;
            ++numbers;
            QList<double> past{kHighest + 1, kLowest - 1};
            for (int round = 0; round < rounds; ++round) {
                const double far = double(rng.between(2, qint64(kWhole - kHighest)));
                past << (rng.chance(50) ? kHighest + far : kLowest - far);
            }
            for (const double value : std::as_const(past)) {
                const QJsonObject result = McpToolDispatcher::instance().dispatch(
                    QStringLiteral("external_mcp"), a.tool, callWith(a.path, QJsonValue(value)));
                ++(a.tool == QLatin1String("screen_preview") ? previews : calls);
                const QString text = firstText(result);
                const QString expected = QStringLiteral("'%1' must lie between -2147483648 and 2147483647, not %2")
                                             .arg(shownPath(a.path))
                                             .arg(qint64(value));
                QVERIFY2(result.value(QStringLiteral("isError")).toBool() && text.contains(expected)
                             && text.contains(QStringLiteral("Nothing was done.")),
                         qPrintable(a.tool + QStringLiteral(": ") + text));
            }
        }
        QVERIFY2(numbers > 40, qPrintable(QString::number(numbers)));
        // One row a call, but a caller's previews share theirs.
        const QList<AuditRow> rows = auditRows();
        QCOMPARE(rows.size(), calls + (previews > 0 ? 1 : 0));
        for (const AuditRow &row : rows) {
            QCOMPARE(row.verdict, QStringLiteral("error"));
            QVERIFY2(row.result.contains(QStringLiteral("value out of range of '")), qPrintable(row.result));
        }
    }

    // A word that is none of an argument's choices is refused with the choices, at any
    // depth, whatever its case: the tool would have read it as its default or as nothing.
    void wordsOutsideTheChoicesAreRefused()
    {
        test::CaseRng rng(test::attackSeed(), 1);
        int choices = 0;
        for (const Argument &a : builtInArguments()) {
            const QJsonArray allowed = a.property.value(QStringLiteral("enum")).toArray();
            if (allowed.isEmpty())
                continue;
            ++choices;
            QStringList words{QStringLiteral("circle"), allowed.first().toString() + QStringLiteral("x"), QString()};
            words << QString::fromLatin1(rng.bytes(rng.between(1, 12)).toHex());
            for (const QString &word : std::as_const(words)) {
                const QJsonObject result = McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), a.tool,
                                                                                  callWith(a.path, word));
                const QString text = firstText(result);
                QVERIFY2(result.value(QStringLiteral("isError")).toBool()
                             && text.contains(QStringLiteral("'%1' must be one of '%2'")
                                                  .arg(shownPath(a.path), allowed.first().toString())),
                         qPrintable(a.tool + QStringLiteral(": ") + text));
            }
        }
        // The tools' choices: origins, buttons, actions, conditions, formats, kinds of marks.
        QVERIFY2(choices >= 15, qPrintable(QString::number(choices)));
    }
};

QTEST_MAIN(TestToolArguments)
#include "tst_toolarguments.moc"
