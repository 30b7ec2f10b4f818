/*
 * Turns settings text and workflows into one JSON object and back. Filtering happens only on the
 * way out, where build() runs the config through stripSecretLines(); parse() hands the stored text
 * back as it stands. parse() runs its checks in sequence and returns at the first that fails. No
 * state is kept between calls except one constant regular expression.
 */
#include "settings/settingsbundle.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorpix::settingsbundle {

QString stripSecretLines(const QString &config)
{
    // [^=]* cannot cross an equals sign, so only the key is tested: "note=my password" stays. The
    // \s* can give back a space to satisfy the lookahead, so ";token=x" stays while " ;token=x" is
    // dropped.
    static const QRegularExpression secretKey(
        QStringLiteral("^\\s*(?![\\[;#])[^=]*(secret|password|passwd|token|apikey|api_key|privatekey)[^=]*="),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = config.split(u'\n');
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString &line : lines) {
        if (!secretKey.match(line).hasMatch())
            kept.append(line);
    }
    // Splitting at \n leaves any \r on its line and keeps empty lines, so joining restores the
    // original line ends.
    return kept.join(u'\n');
}

qsizetype settingLineCount(const QString &config)
{
    return ConfigManager::settingLineCount(QStringView(config));
}

QByteArray build(const QString &config, const QJsonArray &workflows, const QString &appVersion,
                 const QDateTime &exportedAt)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("appVersion"), appVersion);
    o.insert(QStringLiteral("exportedAt"), exportedAt.toString(Qt::ISODate));
    o.insert(QStringLiteral("config"), stripSecretLines(config));
    o.insert(QStringLiteral("workflows"), workflows);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Parsed parse(const QByteArray &bytes)
{
    Parsed p;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        p.error = NotAnObject;
        return p;
    }
    const QJsonObject o = doc.object();
    // A missing or non-string format reads as an empty string and fails here too.
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)) {
        p.error = WrongFormat;
        return p;
    }
    // A fractional or non-numeric version reads as 0; a whole one beyond the int range
    // as the nearest int (a number of any size can be written).
    const QJsonValue version = o.value(QStringLiteral("version"));
    const double number = version.toDouble(0);
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. So 2.5 gives 0, and 1e12 gives the largest int, which is then refused as newer.
    p.version = version.isDouble() && number == std::trunc(number)
        ? int(std::clamp(number, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())))
        : 0;
    if (p.version > kVersion) {
        p.error = NewerVersion;
        return p;
    }
    const QString config = o.value(QStringLiteral("config")).toString();
    // Trimming serves this test only; a missing or non-string config arrives here empty.
    if (config.trimmed().isEmpty() || !config.contains(u'[')) {
        p.error = NoConfig;
        return p;
    }
    // Exactly kMaxSettings lines still pass.
    if (const qsizetype settings = settingLineCount(config); settings > kMaxSettings) {
        p.error = TooManySettings;
        p.count = settings;
        return p;
    }
    // Missing or non-array workflows become an empty array, which is no error.
    const QJsonArray workflows = o.value(QStringLiteral("workflows")).toArray();
    if (workflows.size() > kMaxWorkflows) {
        p.error = TooManyWorkflows;
        p.count = workflows.size();
        return p;
    }
    // The payload is filled only after the last check, so a failed result never carries part of a
    // document.
    p.config = config;
    p.workflows = workflows;
    p.appVersion = o.value(QStringLiteral("appVersion")).toString();
    return p;
}

} // namespace vorpix::settingsbundle
