/*
 * Holds the program's settings in members, fills them from config.ini and writes them back.
 * loadFile() opens the store, readAll() checks the values and notes the ones it had to change, and
 * fixedValues() turns the members into key and value pairs for save(). Setters store, save and may
 * announce a change; a batch holds saves and announcements back until it ends. Settings that
 * delete user data are compared with a record of confirmed values, and one that would remove more
 * waits for the user. Staged imports go into the file before it is read.
 */
#include "config/configmanager.h"

#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/logger.h"
#include "base/outsidetext.h"
#include "base/uilanguage.h"
#include "base/usernotice.h"
#include "base/workingfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <utility>

namespace vorpix {

namespace {

// Both bounds are included: with 0 to 100, 250 gives 100 and -3 gives 0.
int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

QKeySequence seqFromText(const QString &text) { return QKeySequence(text, QKeySequence::NativeText); }

// The portable form does not change with the interface language, so a hotkey compares equal to its
// stored text after the language is switched.
QString portable(const QKeySequence &seq) { return seq.toString(QKeySequence::PortableText); }

// A rate outside 1 to 60 becomes 0, the automatic rate, and not the nearer bound: 75 gives 0.
// readAll() holds the stored value to the same rule.
int normalisedFps(int v) { return (v >= 1 && v <= 60) ? v : 0; }

// An invalid colour is the answer for a missing value and for text that does not parse; the
// callers then take their default.
QColor colorFromVariant(const QVariant &v)
{
    if (!v.isValid())
        return QColor();
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return QColor::fromString(v.toString());
}

// saveDirFor() indexes this array with the SaveCategory value, so the order has to follow that
// enum from Screenshot to Recognition. A new category needs its folder at the matching place.
const char *const kSaveFolders[] = {"Screenshots", "Annotated", "Recordings", "AI", "Recognition"};

} // namespace

QColor defaultPinBorderColor() { return QColor(255, 159, 69); }

// Compares exactly, so callers trim and lower the text first, as readAll() and
// setRecordingBarCaptureMode() do.
bool isValidBarCaptureMode(const QString &mode)
{
    return mode == QLatin1String("auto") || mode == QLatin1String("always") || mode == QLatin1String("off");
}

ConfigManager::ConfigManager() = default;

ConfigManager::~ConfigManager()
{
    // A last save for values that changed without one. It leaves the file alone when nothing was
    // loaded, after freezeForRestart() and in a memory-only run.
    save();
}

void ConfigManager::load()
{
    if (m_settings)
        return;
    loadFile(datapaths::appDataDir() + QStringLiteral("/config.ini"));
}

// Writes what the object still holds back and picks up what others wrote. Only an access error
// counts as failure: a file with a format error still gives true.
bool syncSettingsFile(QSettings &file)
{
    file.sync();
    // The status stays at the first error for the object's life: one notice is all it
    // can give, and all the user needs.
    if (file.status() != QSettings::AccessError)
        return true;
    usernotice::post(QStringLiteral("settings-write"),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 设置没能保存"),
                     QCoreApplication::translate("vorpix::ConfigManager",
                                                 "写入 %1 失败（磁盘已满或没有写权限）。文件保持原样，本次的更改退出后会丢失。")
                         .arg(QDir::toNativeSeparators(file.fileName())));
    return false;
}

// Gives the 0-based indexes of the array entries that are really in the file, in ascending order,
// and leaves the array open: the caller sets an index and later calls endArray(). With a claimed
// size of 5 and the groups 1, 3, 03 and 9 the result is 0 and 2, since 03 is not how 3 is written
// and 9 lies past the size.
QList<int> beginReadArrayHeld(QSettings &file, const QString &prefix)
{
    const int claimed = file.beginReadArray(prefix);
    QList<int> held;
    // Asked before any setArrayIndex(), so the groups listed are the entry numbers themselves. The
    // work depends on what the file holds and not on the size it states.
    for (const QString &group : file.childGroups()) {
        bool ok = false;
        const int number = group.toInt(&ok);
        // toInt() stops at a NUL and takes leading zeros and blanks: only the name the
        // store itself writes for that entry counts.
        if (ok && number >= 1 && number <= claimed && group == QString::number(number))
            held.append(number - 1);
    }
    // Group names can come in text order, where 10 stands before 2; sorting the numbers restores
    // the order of the list.
    std::sort(held.begin(), held.end());
    return held;
}

// Empty before a load. In a run on a private copy this is the path of the copy, not of the user's
// file.
QString ConfigManager::configFilePath() const
{
    return m_settings ? m_settings->fileName() : QString();
}

// Ties two constants that live in different headers: changing one alone stops the build.
static_assert(ConfigManager::kMaxForeignBytes == outsidetext::kMaxSettingsBytes,
              "every reader of a settings file holds it to one bound");

// A missing file is not readable either, so a first start passes as not oversized. Without that
// test isWithinForeignLimits() would answer false for it and the start would treat it as too
// large.
bool ConfigManager::isOversized(const QString &path, QString *why)
{
    // An unreadable file is left to the settings reader, which reads what it can.
    return QFileInfo(path).isReadable() && !isWithinForeignLimits(path, why);
}

// Renames the file within its folder and returns the new path, or an empty string when the rename
// fails. The original content is not touched.
QString ConfigManager::moveAside(const QString &path)
{
    const QString stamp = path + QStringLiteral(".too-large-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A taken name gets -2, then -3 and so on. The link test is needed because exists() follows a
    // link and answers false for one whose target is gone.
    QString aside = stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stamp + QStringLiteral("-%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}

// translate() fills in the count of settings for %n, arg() the size in whole megabytes.
QString ConfigManager::oversizeLimitsText()
{
    return QCoreApplication::translate("vorpix::ConfigManager", "至多 %1 MB、%n 项设置", nullptr, kMaxForeignSettings)
        .arg(kMaxForeignBytes / (1024 * 1024));
}

// The return value and setAside together give three outcomes. An empty text means the file can be
// read. A reason with setAside true means it was renamed, and the path is free for a new file. A
// reason with setAside false means it still stands there, and loadFile() must neither read nor
// write it.
QString ConfigManager::setAsideIfOversized(const QString &path, bool *setAside)
{
    *setAside = false;
    QString why;
    if (!isOversized(path, &why))
        return {};
    // setAside is still false here, which sends loadFile() to its empty private store.
    if (m_memoryOnly) {
        // A run that never writes the file leaves it where it is.
        qCWarning(vpConfig).noquote() << "Config NOT read:" << why << "· defaults in force for this run";
        return why;
    }
    const QString aside = moveAside(path);
    *setAside = !aside.isEmpty();
    qCWarning(vpConfig).noquote() << "Config NOT read:" << why << "·"
                                  << (*setAside ? QStringLiteral("kept as ") + aside
                                                : QStringLiteral("could not be moved aside; nothing is written to it"));
    const QString shown = QDir::toNativeSeparators(path);
    usernotice::post(QStringLiteral("settings-too-large"),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 设置文件太大，没有读入"),
                     *setAside ? QCoreApplication::translate("vorpix::ConfigManager",
                                                             "%1 超出了设置文件的上限（%2），这次以默认设置启动。原文件没有删除，"
                                                             "改名留在 %3。")
                                     .arg(shown, oversizeLimitsText(), QDir::toNativeSeparators(aside))
                               : QCoreApplication::translate("vorpix::ConfigManager",
                                                             "%1 超出了设置文件的上限（%2），这次以默认设置启动。那个文件没法改名，"
                                                             "留在原处没有改动；这次运行中的设置更改不会保存。")
                                     .arg(shown, oversizeLimitsText()));
    return why;
}

// Opens the store, reads all members and sets the starting points for later change detection. It
// returns at once when a store is open, so reading again needs m_settings reset first, as
// adoptPendingImport() does.
void ConfigManager::loadFile(const QString &path)
{
    if (m_settings)
        return;
    QString source = path;
    // A settings file far past anything the program writes (someone else's doing, or a
    // damaged disk) is not read: reading takes as long as it is big, and its values would
    // flow into every window. It is kept aside, and this run starts from the defaults.
    bool setAside = false;
    // A file that was renamed falls through both branches in a normal run: the settings object
    // then opens a path where no file is left, and every value takes its default.
    if (!setAsideIfOversized(path, &setAside).isEmpty() && !setAside) {
        // Left where it was: read none of it and write nothing over it.
        m_memoryOnly = true;
        m_readInPlace = true;
        m_memoryCopy = std::make_unique<workingfiles::TemporaryDir>();
        // Nothing is copied into this new directory, so the store opened below is empty and
        // readAll() works from defaults.
        source = m_memoryCopy->filePath(QStringLiteral("config.ini"));
    } else if (m_memoryOnly && !m_readInPlace) {
        // Reading fills in defaults and migrates old keys in the file it reads: a
        // private copy takes those writes, and the user's file is only read.
        m_memoryCopy = std::make_unique<workingfiles::TemporaryDir>();
        source = m_memoryCopy->filePath(QStringLiteral("config.ini"));
        // A missing original makes the copy fail, which is no problem: the store then starts empty
        // in the private directory.
        QFile::copy(path, source);
        // A copy takes over the permissions of the original. Without this, a read-only settings
        // file would give a read-only copy, and the writes readAll() makes could not be stored.
        QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    m_settings = std::make_unique<QSettings>(source, QSettings::IniFormat);
    readAll();
    // Stores the migrations readAll() made right away instead of leaving them to the first save.
    syncSettingsFile(*m_settings);
    // A quiet reader only looks at values: it posts no notices and decides nothing about removal
    // settings. The reading must come first, since both calls use the corrections it collected.
    if (!m_quiet) {
        tellCorrections();
        resolveRemovalSettings();
    }

    // What was just read counts as written. In ChangedKeysOnly mode writeKey() compares with this
    // and leaves unchanged keys alone.
    const KeyValues values = fixedValues();
    m_written.clear();
    for (const auto &kv : values)
        m_written.insert(kv.first, kv.second);
    // A store read again (an adopted import) announces what the reading changed.
    if (m_announced.isEmpty())
        takeChangedKeys(values);

    if (m_quiet)
        return;
    qCInfo(vpConfig).noquote() << "Config loaded from" << path << "· hkRegion =" << portable(m_hkCaptureRegion)
                               << "· hkFullscreen =" << portable(m_hkCaptureFullscreen);
}

// Reads a file with the same checks, defaults and migrations as a start and returns the result,
// without notices. With scratch true the file itself is opened and takes the migrations; with
// false a private copy does and the given file is only read.
ConfigManager::ReadSettings ConfigManager::readAsAtStart(const QString &path, bool scratch)
{
    ConfigManager reader;
    // All three flags have to be set before loadFile() looks at them. The memory-only flag also
    // keeps the destructor's save() from writing when the reader goes out of scope.
    reader.m_memoryOnly = true;
    reader.m_quiet = true;
    reader.m_readInPlace = scratch;
    reader.loadFile(path);
    return {reader.fixedValues(), reader.m_aiProfiles, reader.m_activeAiProfileId};
}

QString ConfigManager::sessionLanguage(const QProcessEnvironment &environment)
{
    return uilanguage::ofSession(environment);
}

QString ConfigManager::defaultLanguage()
{
    return sessionLanguage(QProcessEnvironment::systemEnvironment());
}

namespace {

// A value as a settings file holds it, for the user: a list (the reader splits a value
// at its commas) joined again, on one line and bounded.
QString readText(const QVariant &value)
{
    const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                   : value.toString();
    return outsidetext::name(text, 80);
}

// boolean() trims and lowers the text before it looks here, so " TRUE " and "Yes" count as well.
const QStringList kTrueWords = {QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("on")};
const QStringList kFalseWords = {QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("off")};

// Reads the settings file for readAll() and notes each value it had to change on the
// way (a number out of its range or no number at all, a word none of the choices, a
// colour or key combination that does not parse): the key, the value read and the value
// used. A key the file does not hold takes its default, which is no change.
class ValueReader {
public:
    // Keeps a reference to the settings and a pointer to the list, so both must outlive the
    // reader. readAll() uses it as a local object.
    ValueReader(QSettings &settings, QList<ConfigManager::Correction> *corrections)
        : m_s(settings), m_out(corrections)
    {
    }

    bool has(const QString &key) const { return m_s.contains(key); }
    QVariant raw(const QString &key) const { return m_s.value(key); }
    // `used` is the text shown to the user and compared by no one; the key is what
    // resolveRemovalSettings() looks for later.
    void note(const QString &key, const QVariant &read, const QString &used) const
    {
        m_out->append({key, readText(read), used});
    }

    // The default stands in for a missing key only. A key that is there with an empty value stays
    // empty, so a user can clear a text whose default is not empty.
    QString text(const QString &key, const QString &def = QString()) const { return has(key) ? joined(key) : def; }

    // A word outside both lists gives the default and is noted, instead of silently counting as
    // false.
    bool boolean(const QString &key, bool def) const
    {
        if (!has(key))
            return def;
        const QVariant v = raw(key);
        const QString word = v.toString().trimmed().toLower();
        if (kTrueWords.contains(word))
            return true;
        if (kFalseWords.contains(word))
            return false;
        note(key, v, boolText(def));
        return def;
    }

    // A whole number held to lo..hi (its nearer bound, or `def` when `outsideGivesDefault`);
    // no number at all gives `def`.
    int integer(const QString &key, int def, int lo, int hi, bool outsideGivesDefault = false) const
    {
        if (!has(key))
            return def;
        const QVariant v = raw(key);
        bool ok = false;
        // Read as 64 bits so that a number too large for int is still a number: 3000000000 for a
        // setting of 20 to 100000 becomes 100000 rather than the default. Only beyond 64 bits does
        // it count as no number.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            note(key, v, QString::number(def));
            return def;
        }
        // With a range of 20 to 100000, a 5 becomes 20. With outsideGivesDefault, a range of 0 to
        // 3 and a default of 0, a 7 becomes 0 and not 3.
        const int used = n >= lo && n <= hi ? int(n) : outsideGivesDefault ? def : int(std::clamp<qlonglong>(n, lo, hi));
        if (used != n)
            note(key, v, QString::number(used));
        return used;
    }

    // Has no range: any whole number that fits 64 bits is taken, negative ones too.
    qint64 longInteger(const QString &key, qint64 def) const
    {
        if (!has(key))
            return def;
        const QVariant v = raw(key);
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        note(key, v, QString::number(def));
        return def;
    }

    // One of `allowed`, compared exactly (or ignoring case, then written as listed);
    // anything else gives `def`.
    QString choice(const QString &key, const QString &def, const QStringList &allowed,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const
    {
        if (!has(key))
            return def;
        const QVariant v = raw(key);
        const QString value = joined(key);
        // In the case-insensitive form "GIF" comes back as the listed "gif", and no correction is
        // noted for it.
        for (const QString &a : allowed)
            if (value.compare(a, sensitivity) == 0)
                return sensitivity == Qt::CaseSensitive ? value : a;
        note(key, v, def);
        return def;
    }

    // `word`, or a whole percentage of lo..hi; anything else gives `def`.
    QString wordOrPercent(const QString &key, const QString &def, const QString &word, int lo, int hi) const
    {
        if (!has(key))
            return def;
        const QString value = joined(key);
        bool ok = false;
        // The value stays text, so the caller can hold either the word or the number. For 100 to
        // 300, "150" is kept, while "90" and "150%" both give the default.
        const int percent = value.toInt(&ok, 10);
        if (value == word || (ok && percent >= lo && percent <= hi))
            return value;
        note(key, raw(key), def);
        return def;
    }

    // A colour by its name ("#ff9f45", "white"); one that does not parse gives `def`.
    QColor colour(const QString &key, const QColor &def) const
    {
        if (!has(key))
            return def;
        const QVariant v = raw(key);
        const QColor c = colorFromVariant(v);
        if (c.isValid())
            return c;
        // The note shows the default in the #rrggbb form that a settings file takes.
        note(key, v, def.name(QColor::HexRgb));
        return def;
    }

    // A key combination; the default only when the key is missing (an empty value
    // leaves the hotkey unset). Text that names no key, or more than the one
    // combination a hotkey has, gives what of it can be used.
    QKeySequence keys(const QString &key, const char *def) const
    {
        if (!has(key))
            return seqFromText(QString::fromLatin1(def));
        const QVariant v = raw(key);
        const QString text = joined(key).trimmed();
        const QKeySequence seq = seqFromText(text);
        QKeySequence used = seq;
        if (!seq.isEmpty()) {
            // A key sequence can hold several combinations pressed one after another, while a
            // hotkey has one: "Ctrl+K, Ctrl+C" gives Ctrl+K.
            const QKeyCombination first = seq[0];
            // A first combination without a usable key leaves the hotkey unset; the default is not
            // put in its place.
            used = first.key() == Qt::Key_unknown || first.key() == Qt::Key(0) ? QKeySequence() : QKeySequence(first);
        }
        // Noted in two cases: there was text but nothing usable came of it, or combinations were
        // cut off. A blank value that gives an unset hotkey is what the user wrote and passes
        // without a note.
        if (used.isEmpty() != text.isEmpty() || used.count() != seq.count())
            note(key, v, used.isEmpty() ? notSetText() : portable(used));
        return used;
    }

    static QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString notSetText()
    {
        return QCoreApplication::translate("vorpix::ConfigManager", "（不设）");
    }

private:
    // The value as text, a list joined again as it stood in the file.
    QString joined(const QString &key) const
    {
        // QSettings splits an INI value at its commas into a string list, and toString() on a list
        // of several parts is empty. Joining keeps a value such as "{path}, -x" from being lost.
        const QVariant v = raw(key);
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
    }

    QSettings &m_s;
    QList<ConfigManager::Correction> *m_out;
};

} // namespace

// Fills every member from the open store and collects the corrections anew. Besides reading, it
// writes a few migrations and removes some keys, so it works on whatever store loadFile() chose. A
// new setting needs a line here and one in fixedValues(), under the same key.
void ConfigManager::readAll()
{
    QSettings &s = *m_settings;
    m_corrections.clear();
    const ValueReader r(s, &m_corrections);
    auto str = [&r](const char *key, const QString &def = QString()) { return r.text(QLatin1String(key), def); };
    auto boolean = [&r](const char *key, bool def) { return r.boolean(QLatin1String(key), def); };
    auto integer = [&r](const char *key, int def, int lo, int hi) { return r.integer(QLatin1String(key), def, lo, hi); };
    auto choice = [&r](const char *key, const QString &def, const QStringList &allowed) {
        return r.choice(QLatin1String(key), def, allowed);
    };
    auto seqOrDefault = [&r](const char *key, const char *def) { return r.keys(QLatin1String(key), def); };
    // A migration marker: the program's own, read as a number.
    auto marker = [&s](const char *key) { return s.value(QLatin1String(key), 1).toInt(); };

    // ui
    m_theme = choice("ui/theme", QStringLiteral("light"), {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("auto")});
    // The default follows the language of the session, so a file without this key can give
    // different results on different machines.
    m_language = choice("ui/language", defaultLanguage(), {QStringLiteral("zh_CN"), QStringLiteral("en_US")});
    m_uiScale = r.wordOrPercent(QStringLiteral("ui/scale"), QStringLiteral("auto"), QStringLiteral("auto"), 100, 300);
    m_closeAction = choice("ui/closeAction", QStringLiteral("tray"), {QStringLiteral("tray"), QStringLiteral("quit"), QStringLiteral("ask")});
    m_trayRecordingIndicator = boolean("ui/trayRecordingIndicator", true);

    // capture
    m_defaultFormat = choice("capture/defaultFormat", QStringLiteral("png"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp")});
    m_nameTemplate = str("capture/nameTemplate");
    m_watermarkEnabled = boolean("capture/watermarkEnabled", false);
    m_watermarkText = str("capture/watermarkText");
    m_watermarkAnchor = choice("capture/watermarkAnchor", QStringLiteral("BottomRight"),
                               {QStringLiteral("TopLeft"), QStringLiteral("TopCenter"), QStringLiteral("TopRight"),
                                QStringLiteral("MiddleLeft"), QStringLiteral("Center"), QStringLiteral("MiddleRight"),
                                QStringLiteral("BottomLeft"), QStringLiteral("BottomCenter"), QStringLiteral("BottomRight")});
    // Held to the ranges their setters keep.
    m_watermarkOpacity = integer("capture/watermarkOpacity", 60, 0, 100);
    m_watermarkFontSize = integer("capture/watermarkFontSize", 16, 8, 200);
    m_watermarkColor = r.colour(QStringLiteral("capture/watermarkColor"), QColor(Qt::white));
    m_s3Enabled = boolean("capture/s3Enabled", false);
    m_s3Endpoint = str("capture/s3Endpoint");
    m_s3Bucket = str("capture/s3Bucket");
    m_s3Region = str("capture/s3Region", QStringLiteral("us-east-1"));
    m_s3Prefix = str("capture/s3Prefix");
    m_s3PublicBaseUrl = str("capture/s3PublicBaseUrl");
    m_s3PathStyle = boolean("capture/s3PathStyle", false);
    m_s3UseHttps = boolean("capture/s3UseHttps", true);
    m_s3AccessKeyId = str("capture/s3AccessKeyId");
    m_jpgQuality = integer("capture/jpgQuality", 90, 10, 100);
    m_defaultDir = str("capture/defaultDir");
    const QStringList clipboardKeys{QStringLiteral("image"), QStringLiteral("link"), QStringLiteral("text"), QStringLiteral("none")};
    // Without capture/clipboard the yes-or-no key capture/copyAfter decides: true gives "image",
    // false gives "none". save() writes both keys, so this path serves files that hold just the
    // second.
    if (r.has(QStringLiteral("capture/clipboard")))
        m_clipboard = choice("capture/clipboard", QStringLiteral("image"), clipboardKeys);
    else
        m_clipboard = boolean("capture/copyAfter", true) ? QStringLiteral("image") : QStringLiteral("none");
    m_afterUpload = boolean("capture/afterUpload", false);
    m_afterPin = boolean("capture/afterPin", false);
    m_afterEdit = boolean("capture/afterEdit", false);
    m_afterOcr = boolean("capture/afterOcr", false);
    m_afterOpenFolder = boolean("capture/afterOpenFolder", false);
    m_afterExternal = boolean("capture/afterExternal", false);
    m_externalProgram = str("capture/externalProgram");
    m_externalArgs = str("capture/externalArgs", QStringLiteral("{path}"));

    // Presets are numbered 1 to 3 in the file and for callers, and 0 to 2 in the array:
    // capturePreset1/ fills m_presets[0].
    for (int n = 1; n <= 3; ++n) {
        const QString g = QStringLiteral("capturePreset%1/").arg(n);
        postcapture::Preset &p = m_presets[n - 1];
        p.clipboard = postcapture::clipboardFromKey(r.choice(g + QLatin1String("clipboard"), QStringLiteral("image"), clipboardKeys));
        p.upload = r.boolean(g + QLatin1String("upload"), false);
        p.pin = r.boolean(g + QLatin1String("pin"), false);
        p.edit = r.boolean(g + QLatin1String("edit"), false);
        p.ocr = r.boolean(g + QLatin1String("ocr"), false);
        p.openFolder = r.boolean(g + QLatin1String("openFolder"), false);
        p.external = r.boolean(g + QLatin1String("external"), false);
        p.externalProgram = r.text(g + QLatin1String("externalProgram"));
        p.externalArgs = r.text(g + QLatin1String("externalArgs"), QStringLiteral("{path}"));
    }
    // Every known source gets an entry, even with the value 0. setCapturePresetFor() relies on
    // this: it accepts the sources found in this map and ignores others.
    m_presetFor.clear();
    for (const char *source : postcapture::kPresetSources)
        m_presetFor.insert(QString::fromLatin1(source),
                           r.integer(QStringLiteral("capture/presetFor_") + QLatin1String(source), 0, 0, 3, true));

    m_saveAfter = boolean("capture/saveAfter", true);
    // Runs once per file. A missing marker reads as 1, so a stored false is turned to true and the
    // marker becomes 2. From then on a false the user sets is kept.
    if (marker("capture/saveAfterDefaultVersion") <= 1) {
        if (!m_saveAfter) {
            m_saveAfter = true;
            s.setValue(QStringLiteral("capture/saveAfter"), true);
        }
        s.setValue(QStringLiteral("capture/saveAfterDefaultVersion"), 2);
    }
    m_hidePinsBeforeCapture = boolean("capture/hidePinsBeforeCapture", false);
    m_gifMaxWidth = integer("capture/gifMaxWidth", 0, 0, 7680);

    // recording
    m_recordingFormat = r.choice(QStringLiteral("recording/format"), QStringLiteral("gif"),
                                 {QStringLiteral("gif"), QStringLiteral("mp4")}, Qt::CaseInsensitive);
    m_recordingAudio = choice("recording/audio", QString::fromLatin1(kDefaultRecordingAudio),
                              {QStringLiteral("both"), QStringLiteral("system"), QStringLiteral("mic"), QStringLiteral("none")});
    {
        // "auto", "off", or a number of dB.
        m_recordingGain = str("recording/gain", QStringLiteral("auto"));
        // The check works on a trimmed, lowered copy, while the member keeps the text as it was
        // read. Numbers with a sign or a fraction, such as -6.5, pass.
        const QString gain = m_recordingGain.trimmed().toLower();
        bool number = false;
        gain.toDouble(&number);
        if (!gain.isEmpty() && gain != QLatin1String("auto") && gain != QLatin1String("off") && !number) {
            r.note(QStringLiteral("recording/gain"), r.raw(QStringLiteral("recording/gain")), QStringLiteral("auto"));
            m_recordingGain = QStringLiteral("auto");
        }
    }
    {
        // An unusable or missing mode falls back to the yes-or-no key
        // capture/recordingBarVisibleToCapture: true gives "off", false or missing gives "auto".
        const QString mode = str("recording/barCaptureMode").trimmed().toLower();
        if (isValidBarCaptureMode(mode)) {
            m_recordingBarCaptureMode = mode;
        } else {
            m_recordingBarCaptureMode = boolean("capture/recordingBarVisibleToCapture", false) ? QStringLiteral("off")
                                                                                               : QStringLiteral("auto");
            // A missing key is no correction, so a note is made only when the file held a mode
            // that could not be used.
            if (r.has(QStringLiteral("recording/barCaptureMode")))
                r.note(QStringLiteral("recording/barCaptureMode"), r.raw(QStringLiteral("recording/barCaptureMode")),
                       m_recordingBarCaptureMode);
        }
    }
    {
        // 1 to 60, or 0 for the automatic rate: anything else is automatic.
        const QString key = QStringLiteral("recording/fps");
        bool ok = false;
        // Read as a 64-bit number so that a huge one is compared and not cut. `ok` stays false for
        // a missing key, which leads to 0.
        const qlonglong fps = r.has(key) ? r.raw(key).toString().trimmed().toLongLong(&ok) : 0;
        m_recordingFps = ok && fps >= 1 && fps <= 60 ? int(fps) : 0;
        // A stored 0 equals the result and is not noted; 75 and "fast" both become 0 and are.
        if (r.has(key) && (!ok || fps != m_recordingFps))
            r.note(key, r.raw(key), QString::number(m_recordingFps));
    }
    m_recordingScope = choice("recording/scope", QStringLiteral("region"),
                              {QStringLiteral("region"), QStringLiteral("screen"), QStringLiteral("window")});
    m_recordingOpenTrim = boolean("recording/openTrim", true);
    m_recordingAfterAction = choice("recording/afterAction", QStringLiteral("copy"),
                                    {QStringLiteral("copy"), QStringLiteral("open"), QStringLiteral("folder"), QStringLiteral("none")});
    m_recordingShowClicks = boolean("recording/showClicks", true);
    m_recordingShowKeys = boolean("recording/showKeys", true);
    m_recordingShowCursor = boolean("recording/showCursor", true);

    // history
    m_historyCapacity = integer("history/capacity", 100, 20, 100000);
    m_historyCapacityNoticeSeen = boolean("history/capacityNoticeSeen", false);
    // 0 is in the range and stands for no cap.
    m_screenshotDirCapGb = integer("history/screenshotDirCapGb", 2, 0, 1000);
    m_historyTrimDeletesFiles = boolean("history/trimDeletesFiles", false);

    // pin
    m_pinDefaultOpacity = integer("pin/defaultOpacity", 100, 20, 100);
    // "fit", or a whole percentage a pin can take.
    m_pinDefaultZoom = r.wordOrPercent(QStringLiteral("pin/defaultZoom"), QStringLiteral("100"), QStringLiteral("fit"), 10, 500);
    m_pinRoundedCorners = boolean("pin/roundedCorners", true);
    m_pinBorder = boolean("pin/border", true);
    m_pinBorderColor = r.colour(QStringLiteral("pin/borderColor"), defaultPinBorderColor());
    m_pinShadow = boolean("pin/shadow", false);
    m_pinDefaultPosition = choice("pin/defaultPosition", QStringLiteral("origin"),
                                  {QStringLiteral("origin"), QStringLiteral("cursor"), QStringLiteral("center"),
                                   QStringLiteral("topRight"), QStringLiteral("bottomRight")});
    // Also once per file: "center" turns into "origin" while the marker is 1 or missing. A
    // "center" chosen after that stays.
    if (marker("pin/defaultPositionDefaultVersion") <= 1) {
        if (m_pinDefaultPosition == QLatin1String("center")) {
            m_pinDefaultPosition = QStringLiteral("origin");
            s.setValue(QStringLiteral("pin/defaultPosition"), m_pinDefaultPosition);
        }
        s.setValue(QStringLiteral("pin/defaultPositionDefaultVersion"), 2);
    }
    m_pinDefaultOnTop = boolean("pin/defaultOnTop", true);
    m_pinDefaultClickThrough = boolean("pin/defaultClickThrough", false);
    m_pinDoubleClickAction = choice("pin/doubleClickAction", QStringLiteral("close"),
                                    {QStringLiteral("close"), QStringLiteral("copy"), QStringLiteral("edit"),
                                     QStringLiteral("through"), QStringLiteral("none")});
    // The same scheme for the double click: a stored "copy" becomes "close" once, and marker 2
    // protects a later choice of "copy".
    if (marker("pin/doubleClickActionDefaultVersion") <= 1) {
        if (m_pinDoubleClickAction == QLatin1String("copy")) {
            m_pinDoubleClickAction = QStringLiteral("close");
            s.setValue(QStringLiteral("pin/doubleClickAction"), m_pinDoubleClickAction);
        }
        s.setValue(QStringLiteral("pin/doubleClickActionDefaultVersion"), 2);
    }
    m_pinWheelZoomStep = integer("pin/wheelZoomStep", 5, 1, 50);
    m_pinOpacityStep = integer("pin/opacityStep", 10, 1, 50);
    m_pinTabSwitchFocus = boolean("pin/tabSwitchFocus", true);
    m_pinDragBlankMoves = boolean("pin/dragBlankMoves", true);
    m_pinSaveSessionOnExit = boolean("pin/saveSessionOnExit", true);
    m_pinRestoreOnStart = boolean("pin/restoreOnStart", true);
    m_pinRestoreLimit = integer("pin/restoreLimit", 8, 1, 100);
    m_pinAutoOcr = boolean("pin/autoOcr", true);
    m_pinQrBadge = boolean("pin/qrBadge", true);

    // ocr
    m_ocrEngine = choice("ocr/engine", QStringLiteral("auto"), {QStringLiteral("auto"), QStringLiteral("local"), QStringLiteral("ai")});
    m_ocrAutoCopy = boolean("ocr/autoCopy", true);
    m_ocrEngineManifestUrl = str("ocr/engineManifestUrl", defaultOcrEngineManifestUrl());
    m_ocrEnginePublicKey = str("ocr/enginePublicKey", QString());

    // hotkeys
    m_hkCaptureRegion = seqOrDefault("hotkey/captureRegion", "F6");
    m_hkCaptureFullscreen = seqOrDefault("hotkey/captureFullscreen", "Ctrl+F6");
    if (m_hkCaptureFullscreen == QKeySequence(QStringLiteral("Ctrl+Alt+S"), QKeySequence::PortableText)) {
        m_hkCaptureFullscreen = QKeySequence(QStringLiteral("Ctrl+F6"), QKeySequence::PortableText);
        s.setValue(QStringLiteral("hotkey/captureFullscreen"), portable(m_hkCaptureFullscreen));
    }
    // Neither this method nor fixedValues() uses these two keys, so nothing writes them again
    // after this.
    s.remove(QStringLiteral("hotkey/captureWindow"));
    s.remove(QStringLiteral("hotkey/pinSelected"));
    m_hkToggleHistory = seqOrDefault("hotkey/toggleHistory", "Ctrl+Alt+H");
    m_hkRecording = seqOrDefault("hotkey/recording", "Ctrl+Alt+R");
    m_hkScreenAnnotate = seqOrDefault("hotkey/screenAnnotate", "Ctrl+F7");
    m_hkActiveWindow = seqOrDefault("hotkey/activeWindow", "");
    m_hkScrollCapture = seqOrDefault("hotkey/scrollCapture", "");
    m_hkOcr = seqOrDefault("hotkey/ocr", "");
    m_hkLastRegion = seqOrDefault("hotkey/lastRegion", "");
    {
        const QString key = QStringLiteral("capture/lastRegion");
        // A missing key and text that is no rectangle both give a null rectangle.
        m_lastRegion = s.value(key).toRect();
        // Noted only when there was text that gave no rectangle. A null rectangle the program
        // itself saved comes back as a QRect, whose text form is empty, and so passes.
        if (r.has(key) && m_lastRegion.isNull() && !r.raw(key).toString().trimmed().isEmpty())
            r.note(key, r.raw(key), ValueReader::notSetText());
    }
    m_hkPasteAsPin = seqOrDefault("hotkey/pasteAsPin", "F7");
    m_hkHidePins = seqOrDefault("hotkey/hidePins", "F8");
    m_hkRestorePins = seqOrDefault("hotkey/restorePins", "F9");
    if (m_hkRestorePins == QKeySequence(QStringLiteral("F8"), QKeySequence::PortableText)) {
        m_hkRestorePins = QKeySequence(QStringLiteral("F9"), QKeySequence::PortableText);
        s.setValue(QStringLiteral("hotkey/restorePins"), portable(m_hkRestorePins));
    }
    m_hkAiChat = seqOrDefault("hotkey/aiChat", "Ctrl+Alt+A");
    m_hkKillSwitch = seqOrDefault("hotkey/killSwitch", "Ctrl+Alt+Esc");
    s.remove(QStringLiteral("hotkey/cheatsheet"));

    // startup
    m_autoStart = boolean("startup/autoStart", false);
    m_alwaysAdmin = boolean("startup/alwaysAdmin", false);
    m_minimizeToTray = boolean("startup/minimizeToTray", true);
    m_checkUpdate = boolean("startup/checkUpdate", true);

    // This can write on its own: a migrated or newly created profile is saved from inside the
    // call, into the same store that is being read here.
    loadAiProfiles();

    s.remove(QStringLiteral("privacy/crashReport"));
    s.remove(QStringLiteral("privacy/usageStats"));

    // ai
    m_mcpAllowScreenshot = boolean("ai/mcpAllowScreenshot", true);
    m_mcpAllowDelete = boolean("ai/mcpAllowDelete", true);
    m_mcpAllowRecording = boolean("ai/mcpAllowRecording", false);
    m_mcpAutoLaunchGui = boolean("ai/mcpAutoLaunchGui", true);
    m_mcpAllowAutomation = boolean("ai/mcpAllowAutomation", true);
    m_mcpAutomationArmDefaultSecs = integer("ai/mcpAutomationArmDefaultSecs", 300, 10, 7200);
    // A point in time and not a duration, so it is read as 64 bits and without a range.
    m_mcpAutomationArmedUntil = r.longInteger(QStringLiteral("ai/mcpAutomationArmedUntil"), 0);
    // Off on a new installation: an AI drives the mouse and keyboard only after the user
    // grants it. A file that already holds the key keeps its value.
    m_mcpAutomationAlwaysAllow = boolean("ai/mcpAutomationAlwaysAllow", false);
    m_mcpAllowWhileLocked = boolean("ai/mcpAllowWhileLocked", false);
    m_mcpKeepAiShotsInHistory = boolean("ai/mcpKeepAiShotsInHistory", true);
    m_mcpAuditRetentionDays = integer("ai/mcpAuditRetentionDays", 30, 1, 365);
    m_mcpAuditKeepImages = boolean("ai/mcpAuditKeepImages", false);
    m_aiUseResponsesApi = boolean("ai/useResponsesApi", false);

    // network
    NetworkProxySettings proxy;
    proxy.mode = choice("network/proxyMode", QStringLiteral("system"),
                        {QStringLiteral("system"), QStringLiteral("none"), QStringLiteral("manual")});
    proxy.type = choice("network/proxyType", QStringLiteral("http"), {QStringLiteral("http"), QStringLiteral("socks5")});
    // Trimmed as setNetworkProxy() trims it, so a host compares equal whether it came from the
    // file or from the program.
    proxy.host = str("network/proxyHost").trimmed();
    proxy.port = integer("network/proxyPort", 0, 0, 65535);
    proxy.user = str("network/proxyUser");
    m_proxy = proxy;

    m_globalMouseEnabled = boolean("globalMouse/enabled", false);
    m_globalMouseOnboardingShown = boolean("globalMouse/onboardingShown", false);
    m_mcpGuidanceDismissedSignature = str("mcp/guidanceDismissedSignature");
}

// Gives every setting but the AI profiles, under the keys readAll() uses. save() writes this list,
// takeChangedKeys() and endBatch() compare it, and adoptPendingImport() takes it before and after.
// A setting left out here would be neither stored nor announced. The order counts too: the first
// key that starts with "ai/" marks where save() puts the profiles in.
ConfigManager::KeyValues ConfigManager::fixedValues() const
{
    KeyValues v;
    v.reserve(160);
    auto put = [&v](const QString &key, const QVariant &value) { v.append({key, value}); };
    auto p = [&put](const char *key, const QVariant &value) { put(QLatin1String(key), value); };

    p("ui/theme", m_theme);
    p("ui/language", m_language);
    p("ui/scale", m_uiScale);
    p("ui/closeAction", m_closeAction);
    p("ui/trayRecordingIndicator", m_trayRecordingIndicator);

    p("capture/defaultFormat", m_defaultFormat);
    p("capture/nameTemplate", m_nameTemplate);
    p("capture/watermarkEnabled", m_watermarkEnabled);
    p("capture/watermarkText", m_watermarkText);
    p("capture/watermarkAnchor", m_watermarkAnchor);
    p("capture/watermarkOpacity", m_watermarkOpacity);
    p("capture/watermarkFontSize", m_watermarkFontSize);
    // Goes through the getter, so an invalid member is written as white. The #rrggbb form has no
    // transparency.
    p("capture/watermarkColor", watermarkColor().name(QColor::HexRgb));
    p("capture/s3Enabled", m_s3Enabled);
    p("capture/s3Endpoint", m_s3Endpoint);
    p("capture/s3Bucket", m_s3Bucket);
    p("capture/s3Region", m_s3Region);
    p("capture/s3Prefix", m_s3Prefix);
    p("capture/s3PublicBaseUrl", m_s3PublicBaseUrl);
    p("capture/s3PathStyle", m_s3PathStyle);
    p("capture/s3UseHttps", m_s3UseHttps);
    p("capture/s3AccessKeyId", m_s3AccessKeyId);
    p("capture/jpgQuality", m_jpgQuality);
    p("capture/defaultDir", m_defaultDir);
    p("capture/clipboard", m_clipboard);
    // Follows from the clipboard mode and has no member of its own here. readAll() looks at it
    // only when capture/clipboard is missing.
    p("capture/copyAfter", copyAfterCapture());
    p("capture/afterUpload", m_afterUpload);
    p("capture/afterPin", m_afterPin);
    p("capture/afterEdit", m_afterEdit);
    p("capture/afterOcr", m_afterOcr);
    p("capture/afterOpenFolder", m_afterOpenFolder);
    p("capture/afterExternal", m_afterExternal);
    p("capture/externalProgram", m_externalProgram);
    p("capture/externalArgs", m_externalArgs);

    for (int n = 1; n <= 3; ++n) {
        const QString g = QStringLiteral("capturePreset%1/").arg(n);
        const postcapture::Preset &pr = m_presets[n - 1];
        // Stored as the word for the mode and not as its number, which readAll() turns back with
        // clipboardFromKey().
        put(g + QLatin1String("clipboard"), postcapture::clipboardKey(pr.clipboard));
        put(g + QLatin1String("upload"), pr.upload);
        put(g + QLatin1String("pin"), pr.pin);
        put(g + QLatin1String("edit"), pr.edit);
        put(g + QLatin1String("ocr"), pr.ocr);
        put(g + QLatin1String("openFolder"), pr.openFolder);
        put(g + QLatin1String("external"), pr.external);
        put(g + QLatin1String("externalProgram"), pr.externalProgram);
        put(g + QLatin1String("externalArgs"), pr.externalArgs);
    }
    for (auto it = m_presetFor.cbegin(); it != m_presetFor.cend(); ++it)
        put(QStringLiteral("capture/presetFor_") + it.key(), it.value());

    p("capture/saveAfter", m_saveAfter);
    p("capture/hidePinsBeforeCapture", m_hidePinsBeforeCapture);
    p("capture/gifMaxWidth", m_gifMaxWidth);

    p("recording/format", m_recordingFormat);
    p("recording/audio", m_recordingAudio);
    p("recording/gain", m_recordingGain);
    p("recording/barCaptureMode", m_recordingBarCaptureMode);
    p("recording/showClicks", m_recordingShowClicks);
    p("recording/showKeys", m_recordingShowKeys);
    p("recording/showCursor", m_recordingShowCursor);
    p("recording/fps", m_recordingFps);
    p("recording/scope", m_recordingScope);
    p("recording/openTrim", m_recordingOpenTrim);
    p("recording/afterAction", m_recordingAfterAction);

    p("history/capacity", m_historyCapacity);
    p("history/capacityNoticeSeen", m_historyCapacityNoticeSeen);
    p("history/screenshotDirCapGb", m_screenshotDirCapGb);
    p("history/trimDeletesFiles", m_historyTrimDeletesFiles);

    p("pin/defaultOpacity", m_pinDefaultOpacity);
    p("pin/defaultZoom", m_pinDefaultZoom);
    p("pin/roundedCorners", m_pinRoundedCorners);
    p("pin/border", m_pinBorder);
    p("pin/borderColor", pinBorderColor().name(QColor::HexRgb));
    p("pin/shadow", m_pinShadow);
    p("pin/defaultPosition", m_pinDefaultPosition);
    p("pin/defaultOnTop", m_pinDefaultOnTop);
    p("pin/defaultClickThrough", m_pinDefaultClickThrough);
    p("pin/doubleClickAction", m_pinDoubleClickAction);
    p("pin/wheelZoomStep", m_pinWheelZoomStep);
    p("pin/opacityStep", m_pinOpacityStep);
    p("pin/tabSwitchFocus", m_pinTabSwitchFocus);
    p("pin/dragBlankMoves", m_pinDragBlankMoves);
    p("pin/saveSessionOnExit", m_pinSaveSessionOnExit);
    p("pin/restoreOnStart", m_pinRestoreOnStart);
    p("pin/restoreLimit", m_pinRestoreLimit);
    p("pin/autoOcr", m_pinAutoOcr);
    p("pin/qrBadge", m_pinQrBadge);

    p("ocr/engine", m_ocrEngine);
    p("ocr/autoCopy", m_ocrAutoCopy);
    p("ocr/engineManifestUrl", m_ocrEngineManifestUrl);
    p("ocr/enginePublicKey", m_ocrEnginePublicKey);

    // Hotkeys are listed as text, so comparing two lists compares the stored form; an unset hotkey
    // gives an empty text.
    p("hotkey/captureRegion", portable(m_hkCaptureRegion));
    p("hotkey/captureFullscreen", portable(m_hkCaptureFullscreen));
    p("hotkey/toggleHistory", portable(m_hkToggleHistory));
    p("hotkey/recording", portable(m_hkRecording));
    p("hotkey/screenAnnotate", portable(m_hkScreenAnnotate));
    p("hotkey/pasteAsPin", portable(m_hkPasteAsPin));
    p("hotkey/hidePins", portable(m_hkHidePins));
    p("hotkey/restorePins", portable(m_hkRestorePins));
    p("hotkey/aiChat", portable(m_hkAiChat));
    p("hotkey/killSwitch", portable(m_hkKillSwitch));
    p("hotkey/activeWindow", portable(m_hkActiveWindow));
    p("hotkey/scrollCapture", portable(m_hkScrollCapture));
    p("hotkey/ocr", portable(m_hkOcr));
    p("hotkey/lastRegion", portable(m_hkLastRegion));

    p("capture/lastRegion", m_lastRegion);

    p("startup/autoStart", m_autoStart);
    p("startup/alwaysAdmin", m_alwaysAdmin);
    p("startup/minimizeToTray", m_minimizeToTray);
    p("startup/checkUpdate", m_checkUpdate);

    // The AI profile group is written between "startup" and the rest (see save()).
    p("ai/mcpAllowScreenshot", m_mcpAllowScreenshot);
    p("ai/mcpAllowDelete", m_mcpAllowDelete);
    p("ai/mcpAllowRecording", m_mcpAllowRecording);
    p("ai/mcpAutoLaunchGui", m_mcpAutoLaunchGui);
    p("ai/mcpAllowAutomation", m_mcpAllowAutomation);
    p("ai/mcpAutomationArmDefaultSecs", m_mcpAutomationArmDefaultSecs);
    p("ai/mcpAutomationArmedUntil", m_mcpAutomationArmedUntil);
    p("ai/mcpAutomationAlwaysAllow", m_mcpAutomationAlwaysAllow);
    p("ai/mcpAllowWhileLocked", m_mcpAllowWhileLocked);
    p("ai/mcpKeepAiShotsInHistory", m_mcpKeepAiShotsInHistory);
    p("ai/mcpAuditRetentionDays", m_mcpAuditRetentionDays);
    p("ai/mcpAuditKeepImages", m_mcpAuditKeepImages);
    p("ai/useResponsesApi", m_aiUseResponsesApi);
    p("network/proxyMode", m_proxy.mode);
    p("network/proxyType", m_proxy.type);
    p("network/proxyHost", m_proxy.host);
    p("network/proxyPort", m_proxy.port);
    p("network/proxyUser", m_proxy.user);
    p("globalMouse/enabled", m_globalMouseEnabled);
    p("globalMouse/onboardingShown", m_globalMouseOnboardingShown);
    p("mcp/guidanceDismissedSignature", m_mcpGuidanceDismissedSignature);
    return v;
}

// In ChangedKeysOnly mode a key whose value equals the one last read or written is skipped, so a
// value another process put in the file meanwhile survives. In other modes each call sets the key.
void ConfigManager::writeKey(const QString &key, const QVariant &value)
{
    if (m_writeMode == WriteMode::ChangedKeysOnly) {
        const auto it = m_written.constFind(key);
        if (it != m_written.constEnd() && *it == value)
            return;
        // Remembered as written, so that the next save does not set it again and a change back to
        // the earlier value is seen as a change.
        m_written.insert(key, value);
    }
    m_settings->setValue(key, value);
}

void ConfigManager::writeValues(const KeyValues &values)
{
    for (const auto &kv : values)
        writeKey(kv.first, kv.second);
}

// Returns the keys whose values differ from those last announced and takes the new values as
// announced in the same step. A second call with equal values therefore returns nothing, and
// whoever calls it has to emit the signal for the result.
QStringList ConfigManager::takeChangedKeys(const KeyValues &values)
{
    // The first values seen are where announcing starts, not a change.
    const bool first = m_announced.isEmpty();
    QStringList changed;
    for (const auto &[key, value] : values) {
        const auto it = m_announced.constFind(key);
        if (it != m_announced.constEnd() && *it == value)
            continue;
        if (!first)
            changed.append(key);
        m_announced.insert(key, value);
    }
    return changed;
}

void ConfigManager::save()
{
    // Inside a batch a save is only noted; endBatch() decides whether it happens.
    if (m_batchDepth > 0) {
        m_batchSaveAsked = true;
        return;
    }
    const KeyValues values = fixedValues();
    // Taken before the test for writing, so listeners hear of a change even in a run that stores
    // nothing.
    const QStringList changed = takeChangedKeys(values);
    if (m_settings && !m_frozen && !m_memoryOnly) {
        // Everything up to and including the "startup" group, then the AI profiles, then the rest.
        qsizetype split = 0;
        // Counts the pairs before the first "ai/" key. If there were none, split would equal the
        // size, and the second part would be empty.
        while (split < values.size() && !values.at(split).first.startsWith(QLatin1String("ai/")))
            ++split;
        writeValues(values.mid(0, split));
        saveAiProfiles();
        writeValues(values.mid(split));
        // Needed although saveAiProfiles() syncs as well: that call comes before the last part is
        // set, and it returns early when the profiles must not be written.
        syncSettingsFile(*m_settings);
    }
    // Announced once the file holds the values: a reader of the file finds them.
    if (!changed.isEmpty())
        Q_EMIT valuesChanged(changed);
}

// Batches nest. Only the outermost one takes the starting values and clears what an earlier batch
// left; an inner one just raises the depth.
void ConfigManager::beginBatch()
{
    if (m_batchDepth++ > 0)
        return;
    m_batchSaveAsked = false;
    // endBatch() compares with these, so a setting changed and changed back within the batch costs
    // no write.
    m_batchStart = fixedValues();
    m_batchSignals.clear();
}

void ConfigManager::endBatch()
{
    // An end without a begin is ignored. With two nested batches the first end lowers the depth
    // from 2 to 1 and returns; the second reaches 0 and goes on, and save() then writes because
    // the depth is already 0.
    if (m_batchDepth <= 0 || --m_batchDepth > 0)
        return;
    // One write for the whole batch, and none when every setter kept its value.
    // (The AI profiles are written by their own calls, batch or not.)
    if (m_batchSaveAsked && fixedValues() != m_batchStart)
        save();
    m_batchStart.clear();
    // The list is moved out before the first emitter runs. A slot may open a batch of its own,
    // which clears and fills m_batchSignals, and that must not disturb this loop.
    const QList<std::function<void()>> held = std::exchange(m_batchSignals, {});
    // They run in the order of the setter calls and after the save. A setting changed twice is
    // signalled twice, even when it ends where it began.
    for (const auto &emitter : held)
        emitter();
}

// Inside a batch the emitter runs later, after the setter has returned, so it must hold its values
// by copy and not by reference.
void ConfigManager::announce(std::function<void()> emitter)
{
    if (m_batchDepth > 0)
        m_batchSignals.append(std::move(emitter));
    else
        emitter();
}

namespace {

// Counts the lines that contain an equals sign, each once. A CRLF end does not count twice,
// because the first of the two characters resets the flag, and a last line without an end is
// included. The text "a=1", "b", "c=2=3" on three lines gives 2. One template serves both the byte
// and the character form.
template <typename Text>
qsizetype countSettingLines(Text text)
{
    qsizetype lines = 0;
    bool equals = false;
    for (const auto c : text) {
        if (c == u'\n' || c == u'\r') {
            lines += equals ? 1 : 0;
            equals = false;
        } else if (c == u'=') {
            equals = true;
        }
    }
    return lines + (equals ? 1 : 0);
}

} // namespace

qsizetype ConfigManager::settingLineCount(QStringView text)
{
    return countSettingLines(text);
}

qsizetype ConfigManager::settingLineCount(QByteArrayView text)
{
    return countSettingLines(text);
}

// Returns at most limit + 1 bytes: a result longer than the limit tells the caller that the file
// is too large, without reading the rest. For a limit of 10 and a file of 50 bytes it reads 11 and
// stops.
QByteArray ConfigManager::readAtMost(QIODevice &file, qint64 limit)
{
    // As much as the file says it holds and one byte more (it may grow meanwhile), then
    // on in pieces while it does.
    QByteArray bytes = file.read(std::clamp<qint64>(file.size() + 1, 1, limit + 1));
    while (!bytes.isEmpty() && bytes.size() <= limit) {
        // Asks for no more than is missing up to limit + 1, so the result cannot grow past that
        // however fast the file grows.
        const QByteArray piece = file.read(std::min<qint64>(64 * 1024, limit + 1 - bytes.size()));
        // Covers the end of the file and a read error alike; what was read so far is returned.
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// False for a file that cannot be opened, is too large or holds too many settings, with the reason
// in `why` when the caller passes one. On success `why` is left as it was.
bool ConfigManager::isWithinForeignLimits(const QString &path, QString *why, int maxSettings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("cannot read %1 (%2)").arg(path, file.errorString());
        return false;
    }
    // Judged by the bytes that were read and not by the size the file reports, which can change in
    // between.
    const QByteArray bytes = readAtMost(file, kMaxForeignBytes);
    if (bytes.size() > kMaxForeignBytes) {
        if (why)
            *why = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxForeignBytes);
        return false;
    }
    // Exactly maxSettings lines still pass. The bytes are checked first, so the count runs over a
    // bounded text.
    if (const qsizetype lines = settingLineCount(QByteArrayView(bytes)); lines > maxSettings) {
        if (why)
            *why = QStringLiteral("%1 holds %2 settings, more than %3").arg(path).arg(lines).arg(maxSettings);
        return false;
    }
    return true;
}

// Applies staged removals and values to the target and then reads the target again to prove them.
// The target is changed in place, and a false result can leave it half changed, so callers pass a
// copy they can throw away.
bool ConfigManager::mergeStagedChanges(const QString &stagedPath, const QString &targetPath)
{
    const QString group = QLatin1String(kImportGroup) + u'/';
    const QSettings staged(stagedPath, QSettings::IniFormat);
    if (staged.status() != QSettings::NoError)
        return false;
    // The instructions for the merge sit in a group of their own inside the staged file. Keys of
    // that group are left out below, so they do not reach the settings.
    const QStringList removed = staged.value(group + QLatin1String("remove")).toStringList();
    const bool replacesProfiles = staged.value(group + QLatin1String("replacesProfiles")).toBool();
    QStringList keys;
    for (const QString &key : staged.allKeys())
        if (!key.startsWith(group))
            keys.append(key);
    {
        // The block ends the writing object before the file is opened again for the check.
        QSettings target(targetPath, QSettings::IniFormat);
        // Removals come before values, so a key that is both removed and staged ends with its
        // staged value, which is also what the check below expects. Clearing the whole group first
        // keeps entries of a longer old profile list from staying behind.
        if (replacesProfiles)
            target.remove(QStringLiteral("aiProfiles"));
        for (const QString &key : std::as_const(removed))
            target.remove(key);
        for (const QString &key : std::as_const(keys))
            target.setValue(key, staged.value(key));
        target.sync();
        if (target.status() != QSettings::NoError)
            return false;
    }
    // A write can report success and leave the file short (a full disk): the file is
    // read again, and every change must be in it.
    const QSettings check(targetPath, QSettings::IniFormat);
    if (check.status() != QSettings::NoError)
        return false;
    for (const QString &key : std::as_const(keys))
        if (check.value(key) != staged.value(key))
            return false;
    for (const QString &key : std::as_const(removed))
        if (!keys.contains(key) && check.contains(key))
            return false;
    // When the profiles are replaced, any profile key in the result must come from the staged
    // file; one left over from the old list fails the merge.
    if (replacesProfiles)
        for (const QString &key : check.allKeys())
            if (key.startsWith(QLatin1String("aiProfiles/")) && !keys.contains(key))
                return false;
    return true;
}

// Puts a staged import in place of the settings file: refuse an oversized one, merge if it holds
// only changes, rename the current file to a backup, then rename the new one into its place.
// Renaming last means the settings file is whole at each step or can be put back. It must run
// while no settings object of this manager is open on the file.
void ConfigManager::applyPendingImport(const QString &configPath)
{
    const QFileInfo config(configPath);
    const QString pending = config.absolutePath() + QStringLiteral("/config.ini.import-pending");
    if (!QFileInfo::exists(pending))
        return;
    // Checked before the settings reader sees it: a staged file beyond what an import
    // stages is kept aside, whole, under another name, and this start and the next
    // ones go on with the settings in force.
    if (QString why; !isWithinForeignLimits(pending, &why, kMaxStagedSettings)) {
        const QString aside = config.absolutePath() + QStringLiteral("/config.ini.import-refused");
        // QFile::rename() does not replace an existing file, so an earlier refused import has to
        // go first. One such file is kept at a time.
        QFile::remove(aside);
        const bool kept = QFile::rename(pending, aside);
        qCWarning(vpConfig).noquote() << "Pending settings import NOT applied:" << why << "·"
                                      << (kept ? QStringLiteral("kept as ") + aside : QStringLiteral("left in place"));
        usernotice::post(QStringLiteral("import-refused"),
                         QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 导入的设置没有应用"),
                         QCoreApplication::translate("vorpix::ConfigManager",
                                                     "等待重启后应用的导入设置超出了设置文件的上限，没有应用，"
                                                     "现在的设置保持不变。那个文件留在 %1。")
                             .arg(QDir::toNativeSeparators(kept ? aside : pending)));
        return;
    }
    const bool hadConfig = config.exists();
    // A staged file of changes is merged into a copy of the file in force, which then
    // takes the place of the staged file below.
    QString source = pending;
    const QString kind = QLatin1String(kImportGroup) + QStringLiteral("/kind");
    // Any other kind, or none, makes the staged file a complete replacement that is moved in as it
    // is.
    const bool changes = QSettings(pending, QSettings::IniFormat).value(kind) == QLatin1String("changes");
    if (changes) {
        source = configPath + QStringLiteral(".import-merged");
        // QFile::copy() does not overwrite, so a leftover from an interrupted run would make the
        // copy fail.
        QFile::remove(source);
        // Without a settings file there is nothing to copy, and the merge builds a new file from
        // the staged values alone.
        const bool copied = !hadConfig || QFile::copy(configPath, source);
        // On failure the merged copy is dropped, and both the current settings and the staged file
        // stay where they are, so a later start can try again.
        if (!copied || !mergeStagedChanges(pending, source)) {
            QFile::remove(source);
            qCWarning(vpConfig).noquote() << "Pending settings import NOT applied: cannot merge into" << configPath;
            return;
        }
        // The merged file becomes the settings file, so it is readable and writable for its owner
        // only.
        QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Two imports applied within one second each keep their backup.
    const QString stamp = configPath + QStringLiteral(".bak-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString backup = stamp;
    // The counter starts at 2 for a second backup with the same time. A link whose target is gone
    // counts as taken too, although exists() denies it.
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = stamp + QStringLiteral("-%1").arg(n);
    if (hadConfig && !QFile::rename(configPath, backup)) {
        // For a complete replacement `source` is the staged file itself, which has to stay; only a
        // merged copy is removed.
        if (changes)
            QFile::remove(source);
        qCWarning(vpConfig).noquote() << "Pending settings import NOT applied: cannot back up" << configPath;
        return;
    }
    if (QFile::rename(source, configPath)) {
        // After a merge the staged file is still there and would be applied again at the next
        // start. A complete replacement was just moved away by the rename.
        if (changes)
            QFile::remove(pending);
        qCInfo(vpConfig).noquote() << "Imported settings applied · previous config backed up to" << backup;
        pruneImportBackups(configPath, backup);
        return;
    }
    // The settings file was renamed to the backup above; this gives it its name back, so the start
    // goes on with the old settings.
    if (hadConfig)
        QFile::rename(backup, configPath);
    if (changes)
        QFile::remove(source);
    qCWarning(vpConfig).noquote() << "Pending settings import NOT applied: cannot move" << pending;
}

// Takes in an import staged while this manager already has the settings open, then signals what
// became different. True means a staged file was found and handled, not that it was applied: a
// refused one gives true as well, usually with nothing to signal.
bool ConfigManager::adoptPendingImport()
{
    if (!m_settings || m_memoryOnly || m_frozen)
        return false;
    const QString path = m_settings->fileName();
    if (!QFileInfo::exists(QFileInfo(path).absolutePath() + QStringLiteral("/config.ini.import-pending")))
        return false;
    // The state before has to be copied now, because loadFile() overwrites the members.
    const KeyValues before = fixedValues();
    const QList<AiProfile> profilesBefore = m_aiProfiles;
    const QString activeBefore = m_activeAiProfileId;
    // Everything pending is written and the store closed before the file is renamed under it.
    // Without the reset loadFile() would return at once and keep the old values.
    m_settings->sync();
    m_settings.reset();
    applyPendingImport(path);
    loadFile(path);
    const KeyValues after = fixedValues();

    // What the start has used of the settings so far follows the change.
    QHash<QString, QVariant> was;
    for (const auto &kv : before)
        was.insert(kv.first, kv.second);
    // Gathered over the whole list, so ten changed hotkeys lead to one signal.
    bool hotkeys = false, mcp = false, proxy = false;
    for (const auto &[key, value] : after) {
        if (was.value(key) == value)
            continue;
        hotkeys = hotkeys || key.startsWith(QLatin1String("hotkey/"));
        mcp = mcp || key.startsWith(QLatin1String("ai/mcp"));
        proxy = proxy || key.startsWith(QLatin1String("network/"));
    }
    // These signals come after the complete reload, so a slot that reads other settings finds the
    // new ones.
    if (was.value(QStringLiteral("ui/language")) != m_language)
        Q_EMIT languageChanged(m_language);
    if (was.value(QStringLiteral("ui/theme")) != m_theme)
        Q_EMIT themeChanged(m_theme);
    if (proxy)
        Q_EMIT networkProxyChanged();
    if (mcp)
        Q_EMIT mcpSettingsChanged();
    if (profilesBefore != m_aiProfiles || activeBefore != m_activeAiProfileId)
        Q_EMIT aiProfilesChanged();
    if (hotkeys)
        Q_EMIT hotkeyBindingsChanged();
    // The values announced before are still known here, as loadFile() takes a new starting point
    // only when there is none. The list therefore holds just what the import changed.
    const QStringList changed = takeChangedKeys(after);
    if (!changed.isEmpty())
        Q_EMIT valuesChanged(changed);
    return true;
}

// Removes the oldest backups until kKeptImportBackups are left, the new one included. A failed
// removal is skipped and left for the next import.
void ConfigManager::pruneImportBackups(const QString &configPath, const QString &newest)
{
    const QFileInfo config(configPath);
    // Matches the time with an optional counter, which is what applyPendingImport() appends. A
    // file the user named differently after the same prefix is not touched.
    static const QRegularExpression name(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?$"));
    const QString prefix = config.fileName() + QStringLiteral(".bak-");
    QDir folder = config.absoluteDir();
    QStringList files;
    for (const QString &file : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString rest = file.mid(prefix.size());
        // The backup just made stays, whatever the names of the others say (a clock
        // set back leaves backups named later).
        if (name.match(rest).hasMatch() && folder.filePath(file) != QFileInfo(newest).absoluteFilePath())
            files.append(file);
    }
    // Oldest first: by the time in the name, then by the counter of a second backup.
    std::sort(files.begin(), files.end(), [&prefix](const QString &a, const QString &b) {
        // The time takes the first 15 characters. The counter starts behind the following dash and
        // is compared as a number: none reads as 0, then 2, then 10, where text order would put 10
        // before 2.
        const QString ra = a.mid(prefix.size()), rb = b.mid(prefix.size());
        if (ra.left(15) != rb.left(15))
            return ra.left(15) < rb.left(15);
        return ra.mid(16).toInt() < rb.mid(16).toInt();
    });
    int removed = 0;
    // The newest backup is not in the list, hence the - 1. If five were to be kept and seven
    // others existed, i would run from 0 to 2: three go, four stay, and the newest makes five.
    for (qsizetype i = 0; i + kKeptImportBackups - 1 < files.size(); ++i)
        removed += folder.remove(files.at(i)) ? 1 : 0;
    if (removed > 0)
        qCInfo(vpConfig).noquote() << "Old settings backups removed ·" << removed << "· kept" << kKeptImportBackups;
}

// Saves once more and then blocks writing, so that whatever changes until the restart cannot
// overwrite the file. The setters still change the members and signal. The save has to precede the
// flag, which would stop it.
void ConfigManager::freezeForRestart()
{
    if (!m_settings || m_frozen)
        return;
    save();
    m_frozen = true;
    qCInfo(vpConfig) << "Config frozen for restart · further saves are dropped";
}

QColor ConfigManager::watermarkColor() const
{
    // setWatermarkColor() stores an invalid colour without complaint; it turns into white here,
    // for readers and for the file.
    return m_watermarkColor.isValid() ? m_watermarkColor : QColor(Qt::white);
}

QColor ConfigManager::pinBorderColor() const
{
    return m_pinBorderColor.isValid() ? m_pinBorderColor : defaultPinBorderColor();
}

// ---- save folders and presets

QString ConfigManager::effectiveSaveDir() const
{
    // A folder the user set is used as it stands. The default is worked out on each call and not
    // stored, so it follows a change of the system's picture folder.
    if (!m_defaultDir.isEmpty())
        return m_defaultDir;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Vorpix");
}

// Creates the category's folder below the save folder, parents included, on each call, so a folder
// deleted while the program runs comes back.
QString ConfigManager::saveDirFor(SaveCategory category) const
{
    // A value outside the enum falls back to the screenshot folder instead of reading past the
    // array.
    const int index = (category >= Screenshot && category <= Recognition) ? int(category) : int(Screenshot);
    QString folder = QString::fromLatin1(kSaveFolders[index]);
    // In the development world AI pictures get a folder of their own, apart from those of the
    // installed program.
    if (category == Ai && datapaths::isDevWorld())
        folder = QStringLiteral("AI-Dev");
    const QString path = effectiveSaveDir() + u'/' + folder;
    QDir().mkpath(path);
    return path;
}

// Screenshot leaves the switch and shares the last return with values outside the enum, matching
// the fallback in saveDirFor(). With no default label the compiler can warn about a category that
// is missing here.
QString ConfigManager::categoryToken(SaveCategory category)
{
    switch (category) {
    case Annotated: return QStringLiteral("annotated");
    case Recording: return QStringLiteral("recording");
    case Ai: return QStringLiteral("ai");
    case Recognition: return QStringLiteral("recognition");
    case Screenshot: break;
    }
    return QStringLiteral("screenshot");
}

postcapture::Preset ConfigManager::capturePreset(int n) const
{
    // A number outside 1 to 3 gives a default-built preset, so a caller can pass on the 0 that
    // capturePresetFor() returns.
    if (n < 1 || n > 3)
        return postcapture::Preset{};
    return m_presets[n - 1];
}

// Ignores a number outside 1 to 3. The program path is trimmed, while its arguments keep their
// blanks.
void ConfigManager::setCapturePreset(int n, const postcapture::Preset &preset)
{
    if (n < 1 || n > 3)
        return;
    m_presets[n - 1] = preset;
    m_presets[n - 1].externalProgram = preset.externalProgram.trimmed();
    save();
}

// Sources are looked up in lower case; an unknown one gives 0.
int ConfigManager::capturePresetFor(const QString &source) const
{
    return m_presetFor.value(source.toLower(), 0);
}

void ConfigManager::setCapturePresetFor(const QString &source, int n)
{
    const QString key = source.toLower();
    const auto it = m_presetFor.find(key);
    // The map holds the sources readAll() entered. An unknown one is ignored rather than added,
    // since it would otherwise be written to the file as a new key.
    if (it == m_presetFor.end())
        return;
    // Becomes 0 and not the nearest preset, the same rule readAll() uses for this key.
    if (n < 0 || n > 3)
        n = 0;
    if (*it == n)
        return;
    *it = n;
    save();
}

// ---- setters: store and save

void ConfigManager::setDefaultFormat(const QString &v) { storeAndSave(m_defaultFormat, v); }
void ConfigManager::setS3Enabled(bool v) { storeAndSave(m_s3Enabled, v); }
// Blanks around the text, easily picked up when pasting, are cut off here and in the other S3 text
// setters.
void ConfigManager::setS3Endpoint(const QString &v) { storeAndSave(m_s3Endpoint, v.trimmed()); }
void ConfigManager::setS3Bucket(const QString &v) { storeAndSave(m_s3Bucket, v.trimmed()); }
void ConfigManager::setS3Region(const QString &v) { storeAndSave(m_s3Region, v.trimmed()); }
void ConfigManager::setS3Prefix(const QString &v) { storeAndSave(m_s3Prefix, v.trimmed()); }
void ConfigManager::setS3PublicBaseUrl(const QString &v) { storeAndSave(m_s3PublicBaseUrl, v.trimmed()); }
void ConfigManager::setS3PathStyle(bool v) { storeAndSave(m_s3PathStyle, v); }
void ConfigManager::setS3UseHttps(bool v) { storeAndSave(m_s3UseHttps, v); }
void ConfigManager::setS3AccessKeyId(const QString &v) { storeAndSave(m_s3AccessKeyId, v.trimmed()); }
void ConfigManager::setWatermarkEnabled(bool v) { storeAndSave(m_watermarkEnabled, v); }
void ConfigManager::setWatermarkText(const QString &v) { storeAndSave(m_watermarkText, v); }
void ConfigManager::setWatermarkAnchor(const QString &v) { storeAndSave(m_watermarkAnchor, v); }
// The same range as in readAll(), so a value set here reads back without a correction. The other
// setters that clamp follow this as well.
void ConfigManager::setWatermarkOpacity(int v) { storeAndSave(m_watermarkOpacity, clampInt(v, 0, 100)); }
void ConfigManager::setWatermarkFontSize(int v) { storeAndSave(m_watermarkFontSize, clampInt(v, 8, 200)); }
void ConfigManager::setWatermarkColor(const QColor &v) { storeAndSave(m_watermarkColor, v); }
void ConfigManager::setNameTemplate(const QString &v) { storeAndSave(m_nameTemplate, v); }
void ConfigManager::setJpgQuality(int v) { storeAndSave(m_jpgQuality, v); }
void ConfigManager::setDefaultDir(const QString &v) { storeAndSave(m_defaultDir, v); }
void ConfigManager::setAutoStart(bool v) { storeAndSave(m_autoStart, v); }
void ConfigManager::setAlwaysAdmin(bool v) { storeAndSave(m_alwaysAdmin, v); }
void ConfigManager::setMinimizeToTrayOnStart(bool v) { storeAndSave(m_minimizeToTray, v); }
void ConfigManager::setMcpAllowScreenshot(bool v) { storeMcpSetting(m_mcpAllowScreenshot, v); }
void ConfigManager::setMcpAllowDelete(bool v) { storeMcpSetting(m_mcpAllowDelete, v); }
void ConfigManager::setMcpAllowRecording(bool v) { storeMcpSetting(m_mcpAllowRecording, v); }
void ConfigManager::setMcpAutoLaunchGui(bool v) { storeMcpSetting(m_mcpAutoLaunchGui, v); }
void ConfigManager::setMcpAllowAutomation(bool v) { storeMcpSetting(m_mcpAllowAutomation, v); }
// Held to 10 seconds to 2 hours, like the value read from the file.
void ConfigManager::setMcpAutomationArmDefaultSecs(int v) { storeMcpSetting(m_mcpAutomationArmDefaultSecs, clampInt(v, 10, 7200)); }
void ConfigManager::setMcpAutomationArmedUntil(qint64 v) { storeMcpSetting(m_mcpAutomationArmedUntil, v); }
void ConfigManager::setMcpAutomationAlwaysAllow(bool v) { storeMcpSetting(m_mcpAutomationAlwaysAllow, v); }
void ConfigManager::setMcpAllowWhileLocked(bool v) { storeMcpSetting(m_mcpAllowWhileLocked, v); }
void ConfigManager::setMcpKeepAiShotsInHistory(bool v) { storeMcpSetting(m_mcpKeepAiShotsInHistory, v); }
void ConfigManager::setAiUseResponsesApi(bool v) { storeAndSave(m_aiUseResponsesApi, v); }

// ---- setters: store and save when changed

void ConfigManager::setUiScale(const QString &v) { storeIfChanged(m_uiScale, v); }
void ConfigManager::setCloseAction(const QString &v) { storeIfChanged(m_closeAction, v); }
void ConfigManager::setTrayRecordingIndicator(bool v) { storeIfChanged(m_trayRecordingIndicator, v); }
void ConfigManager::setUploadAfterCapture(bool v) { storeIfChanged(m_afterUpload, v); }
void ConfigManager::setPinAfterCapture(bool v) { storeIfChanged(m_afterPin, v); }
void ConfigManager::setEditAfterCapture(bool v) { storeIfChanged(m_afterEdit, v); }
void ConfigManager::setOcrAfterCapture(bool v) { storeIfChanged(m_afterOcr, v); }
void ConfigManager::setOpenFolderAfterCapture(bool v) { storeIfChanged(m_afterOpenFolder, v); }
void ConfigManager::setExternalAfterCapture(bool v) { storeIfChanged(m_afterExternal, v); }
void ConfigManager::setExternalProgram(const QString &v) { storeIfChanged(m_externalProgram, v.trimmed()); }
void ConfigManager::setExternalArgs(const QString &v) { storeIfChanged(m_externalArgs, v); }
void ConfigManager::setHidePinsBeforeCapture(bool v) { storeIfChanged(m_hidePinsBeforeCapture, v); }
void ConfigManager::setGifMaxWidth(int v) { storeIfChanged(m_gifMaxWidth, v); }
void ConfigManager::setRecordingFormat(const QString &v) { storeIfChanged(m_recordingFormat, v); }
void ConfigManager::setRecordingGain(const QString &v) { storeIfChanged(m_recordingGain, v); }
void ConfigManager::setRecordingAudio(const QString &v) { storeIfChanged(m_recordingAudio, v); }
void ConfigManager::setHistoryCapacityNoticeSeen(bool v) { storeIfChanged(m_historyCapacityNoticeSeen, v); }
// Setting a value that removes data in the program is the user's confirmation of it.
void ConfigManager::setHistoryCapacity(int v)
{
    // The clamped value has to be in the member before the next call, which reads it from there.
    // Confirming happens even when the value did not change: choosing the very number that waits
    // is how the user accepts it.
    storeIfChanged(m_historyCapacity, clampInt(v, 20, 100000));
    confirmRemoval(QStringLiteral("history/capacity"));
}
void ConfigManager::setScreenshotDirCapGb(int v)
{
    // 0 passes the clamp and switches the cap off.
    storeIfChanged(m_screenshotDirCapGb, clampInt(v, 0, 1000));
    confirmRemoval(QStringLiteral("history/screenshotDirCapGb"));
}
void ConfigManager::setRecordingShowClicks(bool v) { storeIfChanged(m_recordingShowClicks, v); }
void ConfigManager::setRecordingShowKeys(bool v) { storeIfChanged(m_recordingShowKeys, v); }
void ConfigManager::setRecordingShowCursor(bool v) { storeIfChanged(m_recordingShowCursor, v); }

// An unknown mode becomes "auto" instead of being refused, so a caller cannot keep the old mode by
// passing bad text.
void ConfigManager::setRecordingBarCaptureMode(const QString &v)
{
    QString mode = v.trimmed().toLower();
    if (!isValidBarCaptureMode(mode))
        mode = QStringLiteral("auto");
    storeIfChanged(m_recordingBarCaptureMode, mode);
}

// 61 is stored as 0, the automatic rate, and not as 60.
void ConfigManager::setRecordingFps(int v) { storeIfChanged(m_recordingFps, normalisedFps(v)); }

void ConfigManager::setRecordingScope(const QString &v)
{
    // The comparison is exact: "Screen" is none of the known words and gives "region".
    const QString scope = (v == QLatin1String("screen") || v == QLatin1String("window")) ? v : QStringLiteral("region");
    storeIfChanged(m_recordingScope, scope);
}

void ConfigManager::setRecordingOpenTrim(bool v) { storeIfChanged(m_recordingOpenTrim, v); }

void ConfigManager::setRecordingAfterAction(const QString &v)
{
    // Lists the words that differ from the fallback; "copy" itself and anything unknown both end
    // as "copy".
    const QString action = (v == QLatin1String("folder") || v == QLatin1String("open") || v == QLatin1String("none"))
                               ? v
                               : QStringLiteral("copy");
    storeIfChanged(m_recordingAfterAction, action);
}

void ConfigManager::setOcrEngine(const QString &v) { storeIfChanged(m_ocrEngine, v); }
void ConfigManager::setOcrEngineManifestUrl(const QString &v) { storeIfChanged(m_ocrEngineManifestUrl, v); }
void ConfigManager::setOcrEnginePublicKey(const QString &v) { storeIfChanged(m_ocrEnginePublicKey, v); }

// Serves as the default for a file without the key. Once a save has stored the address, the file's
// value wins, and changing the text here does not reach that installation.
QString ConfigManager::defaultOcrEngineManifestUrl()
{
    return QStringLiteral("https://download.vorpix.app/vorpix/ocr/rapidocr-json-v0.2.0/manifest.json");
}
void ConfigManager::setOcrAutoCopy(bool v) { storeIfChanged(m_ocrAutoCopy, v); }
void ConfigManager::setHistoryTrimDeletesFiles(bool v)
{
    // As with the history capacity, the member is stored first and then confirmed from there.
    storeIfChanged(m_historyTrimDeletesFiles, v);
    confirmRemoval(QStringLiteral("history/trimDeletesFiles"));
}
void ConfigManager::setPinDefaultOpacity(int v) { storeIfChanged(m_pinDefaultOpacity, clampInt(v, 20, 100)); }
void ConfigManager::setPinDefaultZoom(const QString &v) { storeIfChanged(m_pinDefaultZoom, v); }
void ConfigManager::setPinRoundedCorners(bool v) { storeIfChanged(m_pinRoundedCorners, v); }
void ConfigManager::setPinBorderVisible(bool v) { storeIfChanged(m_pinBorder, v); }

void ConfigManager::setPinBorderColor(const QColor &v)
{
    // An invalid colour is ignored and the old one stays, unlike the watermark colour, which is
    // stored and replaced on reading.
    if (!v.isValid())
        return;
    storeIfChanged(m_pinBorderColor, v);
}

void ConfigManager::setPinShadow(bool v) { storeIfChanged(m_pinShadow, v); }
void ConfigManager::setPinDefaultPosition(const QString &v) { storeIfChanged(m_pinDefaultPosition, v); }
void ConfigManager::setPinDefaultOnTop(bool v) { storeIfChanged(m_pinDefaultOnTop, v); }
void ConfigManager::setPinDefaultClickThrough(bool v) { storeIfChanged(m_pinDefaultClickThrough, v); }
void ConfigManager::setPinDoubleClickAction(const QString &v) { storeIfChanged(m_pinDoubleClickAction, v); }
void ConfigManager::setPinWheelZoomStep(int v) { storeIfChanged(m_pinWheelZoomStep, clampInt(v, 1, 50)); }
void ConfigManager::setPinOpacityStep(int v) { storeIfChanged(m_pinOpacityStep, clampInt(v, 1, 50)); }
void ConfigManager::setPinTabSwitchFocus(bool v) { storeIfChanged(m_pinTabSwitchFocus, v); }
void ConfigManager::setPinDragBlankMoves(bool v) { storeIfChanged(m_pinDragBlankMoves, v); }
void ConfigManager::setPinSaveSessionOnExit(bool v) { storeIfChanged(m_pinSaveSessionOnExit, v); }
void ConfigManager::setPinRestoreOnStart(bool v) { storeIfChanged(m_pinRestoreOnStart, v); }
void ConfigManager::setPinRestoreLimit(int v) { storeIfChanged(m_pinRestoreLimit, clampInt(v, 1, 100)); }
void ConfigManager::setPinAutoOcr(bool v) { storeIfChanged(m_pinAutoOcr, v); }
void ConfigManager::setPinQrBadge(bool v) { storeIfChanged(m_pinQrBadge, v); }
void ConfigManager::setLastCaptureRegion(const QRect &v) { storeIfChanged(m_lastRegion, v); }
void ConfigManager::setMcpAuditRetentionDays(int v)
{
    // At least one day and at most a year. The 0 that keeps every row cannot be set; it arises in
    // mcpAuditRetentionDaysInForce() when nothing is confirmed.
    storeIfChanged(m_mcpAuditRetentionDays, clampInt(v, 1, 365));
    confirmRemoval(QStringLiteral("ai/mcpAuditRetentionDays"));
}
void ConfigManager::setMcpAuditKeepImages(bool v) { storeIfChanged(m_mcpAuditKeepImages, v); }
void ConfigManager::setGlobalMouseOnboardingShown(bool v) { storeIfChanged(m_globalMouseOnboardingShown, v); }
void ConfigManager::setMcpGuidanceDismissedSignature(const QString &v) { storeIfChanged(m_mcpGuidanceDismissedSignature, v); }

// ---- setters: store, save and notify when changed

void ConfigManager::setTheme(const QString &v)
{
    // Nothing is signalled when the value was the same. The text is captured by copy because a
    // batch can run the emitter after the caller's string is gone.
    if (storeIfChanged(m_theme, v))
        announce([this, v] { Q_EMIT themeChanged(v); });
}

void ConfigManager::setLanguage(const QString &v)
{
    if (storeIfChanged(m_language, v))
        announce([this, v] { Q_EMIT languageChanged(v); });
}

// Changes the clipboard mode and signals only when the yes-or-no view of it, copyAfterCapture(),
// turns over. Other changes of the mode are saved and reach listeners through valuesChanged.
void ConfigManager::setClipboardAfterCapture(const QString &mode)
{
    // Going through the enum and back leaves one spelling for each mode, so the comparison and the
    // file see the same text.
    const QString normalised = postcapture::clipboardKey(postcapture::clipboardFromKey(mode));
    if (normalised == m_clipboard)
        return;
    // Has to be read before the member changes; afterwards the old answer is gone.
    const bool oldCopy = copyAfterCapture();
    m_clipboard = normalised;
    save();
    const bool newCopy = copyAfterCapture();
    if (newCopy != oldCopy)
        announce([this, newCopy] { Q_EMIT copyAfterCaptureChanged(newCopy); });
}

void ConfigManager::setSaveAfterCapture(bool v)
{
    if (storeIfChanged(m_saveAfter, v))
        announce([this, v] { Q_EMIT saveAfterCaptureChanged(v); });
}

// Writes one setter per hotkey. Each emits its own signal with the new keys and then the common
// hotkeyBindingsChanged, both from one emitter, so a batch cannot separate them. Three hotkeys
// changed in a batch give three common signals after the save.
#define VORPIX_HOTKEY_SETTER(Setter, member, signal)                                                                   \
    void ConfigManager::Setter(const QKeySequence &v)                                                                  \
    {                                                                                                                  \
        if (storeIfChanged(member, v))                                                                                 \
            announce([this, v] {                                                                                       \
                Q_EMIT signal(v);                                                                                      \
                Q_EMIT hotkeyBindingsChanged();                                                                        \
            });                                                                                                        \
    }

// A new hotkey needs a line here, one in readAll() with its default and one in fixedValues().
VORPIX_HOTKEY_SETTER(setCaptureRegionHotkey, m_hkCaptureRegion, captureRegionHotkeyChanged)
VORPIX_HOTKEY_SETTER(setCaptureFullscreenHotkey, m_hkCaptureFullscreen, captureFullscreenHotkeyChanged)
VORPIX_HOTKEY_SETTER(setPasteAsPinHotkey, m_hkPasteAsPin, pasteAsPinHotkeyChanged)
VORPIX_HOTKEY_SETTER(setHidePinsHotkey, m_hkHidePins, hidePinsHotkeyChanged)
VORPIX_HOTKEY_SETTER(setRestorePinsHotkey, m_hkRestorePins, restorePinsHotkeyChanged)
VORPIX_HOTKEY_SETTER(setToggleHistoryHotkey, m_hkToggleHistory, toggleHistoryHotkeyChanged)
VORPIX_HOTKEY_SETTER(setRecordingHotkey, m_hkRecording, recordingHotkeyChanged)
VORPIX_HOTKEY_SETTER(setScreenAnnotateHotkey, m_hkScreenAnnotate, screenAnnotateHotkeyChanged)
VORPIX_HOTKEY_SETTER(setAiChatHotkey, m_hkAiChat, aiChatHotkeyChanged)
VORPIX_HOTKEY_SETTER(setKillSwitchHotkey, m_hkKillSwitch, killSwitchHotkeyChanged)
VORPIX_HOTKEY_SETTER(setActiveWindowHotkey, m_hkActiveWindow, activeWindowHotkeyChanged)
VORPIX_HOTKEY_SETTER(setScrollCaptureHotkey, m_hkScrollCapture, scrollCaptureHotkeyChanged)
VORPIX_HOTKEY_SETTER(setOcrHotkey, m_hkOcr, ocrHotkeyChanged)
VORPIX_HOTKEY_SETTER(setLastRegionHotkey, m_hkLastRegion, lastRegionHotkeyChanged)
#undef VORPIX_HOTKEY_SETTER

void ConfigManager::setCheckUpdateOnStart(bool v)
{
    if (storeIfChanged(m_checkUpdate, v))
        announce([this, v] { Q_EMIT checkUpdateOnStartChanged(v); });
}

void ConfigManager::setGlobalMouseEnabled(bool v)
{
    if (storeIfChanged(m_globalMouseEnabled, v))
        announce([this, v] { Q_EMIT globalMouseEnabledChanged(v); });
}

void ConfigManager::setNetworkProxy(const NetworkProxySettings &v)
{
    // An equal proxy causes neither a save nor a signal.
    if (v == m_proxy)
        return;
    m_proxy = v;
    // The struct was taken over whole; host and port are then brought to the form readAll()
    // produces, so a saved proxy reads back equal.
    m_proxy.host = v.host.trimmed();
    m_proxy.port = clampInt(v.port, 0, 65535);
    save();
    announce([this] { Q_EMIT networkProxyChanged(); });
}

// ---- values read from the file, and the settings that remove the user's data

namespace {

// The settings whose value deletes user data. removalValue(), shownRemovalValue(), removalLabel()
// and revertWaitingRemovals() test three of these keys and treat any other as the folder cap, so a
// new key needs its own branch in each, and a look at removalWeight().
const QStringList kRemovalKeys = {QStringLiteral("history/capacity"), QStringLiteral("history/trimDeletesFiles"),
                                  QStringLiteral("ai/mcpAuditRetentionDays"), QStringLiteral("history/screenshotDirCapGb")};

// How much a value of a removal setting removes, to compare two: the larger removes
// more. An invalid value (nothing known) removes nothing.
double removalWeight(const QString &key, const QVariant &value)
{
    // Lies below every number, so any real limit counts as removing more than nothing. A capacity
    // of 50 weighs -50 and one of 100 weighs -100: the 50 is larger and removes more.
    constexpr double nothing = -std::numeric_limits<double>::infinity();
    if (!value.isValid())
        return nothing;
    if (key == QLatin1String("history/trimDeletesFiles"))
        return value.toBool() ? 1 : nothing;
    // A cap of 0 is no cap at all.
    if (key == QLatin1String("history/screenshotDirCapGb") && value.toInt() == 0)
        return nothing;
    // A smaller capacity, retention or cap removes more.
    return -value.toDouble();
}

// The text for one value in notices and lists. An invalid value reads as removing nothing, in line
// with its weight.
QString shownRemovalValue(const QString &key, const QVariant &value)
{
    if (!value.isValid())
        return QCoreApplication::translate("vorpix::ConfigManager", "不删除");
    if (key == QLatin1String("history/capacity"))
        return QCoreApplication::translate("vorpix::ConfigManager", "%n 张", nullptr, value.toInt());
    if (key == QLatin1String("history/trimDeletesFiles"))
        return value.toBool() ? QCoreApplication::translate("vorpix::ConfigManager", "连原图一起删")
                              : QCoreApplication::translate("vorpix::ConfigManager", "只删历史记录，原图保留");
    if (key == QLatin1String("ai/mcpAuditRetentionDays"))
        return QCoreApplication::translate("vorpix::ConfigManager", "%n 天", nullptr, value.toInt());
    return value.toInt() == 0 ? QCoreApplication::translate("vorpix::ConfigManager", "不限")
                              : QCoreApplication::translate("vorpix::ConfigManager", "%n GB", nullptr, value.toInt());
}

QString removalLabel(const QString &key)
{
    if (key == QLatin1String("history/capacity"))
        return QCoreApplication::translate("vorpix::ConfigManager", "历史容量");
    if (key == QLatin1String("history/trimDeletesFiles"))
        return QCoreApplication::translate("vorpix::ConfigManager", "裁剪时同时删除磁盘原图");
    if (key == QLatin1String("ai/mcpAuditRetentionDays"))
        return QCoreApplication::translate("vorpix::ConfigManager", "MCP 调用记录保留天数");
    return QCoreApplication::translate("vorpix::ConfigManager", "截图目录上限");
}

} // namespace

// Shows six corrections and sums up the rest: nine give six lines and a seventh that names three
// more.
QString ConfigManager::correctionsText(const QList<Correction> &corrections)
{
    QStringList lines;
    for (const Correction &c : corrections)
        lines.append(QCoreApplication::translate("vorpix::ConfigManager", "%1：读到「%2」，改用 %3").arg(c.key, c.read, c.used));
    constexpr int kShown = 6;
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines.resize(kShown);
        lines.append(QCoreApplication::translate("vorpix::ConfigManager", "……另有 %n 项，详见日志。", nullptr, int(more)));
    }
    return lines.join(u'\n');
}

void ConfigManager::tellCorrections() const
{
    if (m_corrections.isEmpty())
        return;
    // The log gets every correction, while the notice below is shortened by correctionsText().
    for (const Correction &c : m_corrections)
        qCWarning(vpConfig).noquote() << "Config · a value could not be used as it stands ·" << c.key << "· read"
                                      << QStringLiteral("\"%1\"").arg(c.read) << "· used" << c.used;
    usernotice::post(QStringLiteral("settings-corrected"),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · config.ini 里有设置值用不了"),
                     QCoreApplication::translate("vorpix::ConfigManager", "%1 里这些值不在可用范围内，程序改用了右边的值"
                                                                          "（到设置里改一次就会写回文件）：\n%2")
                         .arg(QDir::toNativeSeparators(configFilePath()), correctionsText(m_corrections)));
}

// The value as configured, even while it waits for the user. Code that deletes has to ask the
// InForce methods instead.
QVariant ConfigManager::removalValue(const QString &key) const
{
    if (key == QLatin1String("history/capacity"))
        return m_historyCapacity;
    if (key == QLatin1String("history/trimDeletesFiles"))
        return m_historyTrimDeletesFiles;
    if (key == QLatin1String("ai/mcpAuditRetentionDays"))
        return m_mcpAuditRetentionDays;
    return m_screenshotDirCapGb;
}

// A waiting key answers with the value confirmed last, which is invalid when none was; any other
// key answers with its member. The four InForce methods rest on this.
QVariant ConfigManager::removalInForce(const QString &key) const
{
    return m_waiting.contains(key) ? m_confirmed.value(key) : removalValue(key);
}

int ConfigManager::historyCapacityInForce() const
{
    const QVariant v = removalInForce(QStringLiteral("history/capacity"));
    // With nothing confirmed the capacity has no practical bound, so no entry is trimmed.
    // Returning the 0 of an invalid value would do the opposite.
    return v.isValid() ? v.toInt() : std::numeric_limits<int>::max();
}

bool ConfigManager::historyTrimDeletesFilesInForce() const
{
    // An invalid value reads as false, so the files stay while the setting waits.
    return removalInForce(QStringLiteral("history/trimDeletesFiles")).toBool();
}

int ConfigManager::mcpAuditRetentionDaysInForce() const
{
    // 0 keeps every row.
    return removalInForce(QStringLiteral("ai/mcpAuditRetentionDays")).toInt();
}

int ConfigManager::screenshotDirCapGbInForce() const
{
    // 0 is no cap.
    return removalInForce(QStringLiteral("history/screenshotDirCapGb")).toInt();
}

// For each waiting key, pairs the value from the file with the one that applies until the user
// decides, both as text for display.
QList<ConfigManager::WaitingRemoval> ConfigManager::waitingRemovals() const
{
    QList<WaitingRemoval> waiting;
    for (const QString &key : m_waiting)
        waiting.append({key, removalLabel(key), shownRemovalValue(key, removalValue(key)),
                        shownRemovalValue(key, m_confirmed.value(key))});
    return waiting;
}

// Compares each removal setting as read with the value the user confirmed last. One that removes
// more waits and the old value stays in force; one that removes less is taken at once. It starts
// over on each load and needs the corrections readAll() collected.
void ConfigManager::resolveRemovalSettings()
{
    // From here on confirmRemoval() takes effect; before this there is no record to compare with.
    m_removalsResolved = true;
    m_confirmed.clear();
    m_waiting.clear();
    // The record lies next to the settings file, in a file of its own, so a replaced or edited
    // config.ini does not bring its own confirmation along.
    const QString path = QFileInfo(configFilePath()).absolutePath() + u'/' + QLatin1String(kConfirmedFile);
    QByteArray bytes;
    const outsidetext::Read read = outsidetext::readFile(path, 64 * 1024, &bytes);
    // Damaged text gives an empty object, which the next test recognises as a file that was read
    // whole and yet holds nothing.
    const QJsonObject record = QJsonDocument::fromJson(bytes).object();
    if (read == outsidetext::Read::TooLarge || read == outsidetext::Read::Unreadable
        || (read == outsidetext::Read::Whole && record.isEmpty()))
        qCWarning(vpConfig).noquote() << "Config · the record of confirmed removal settings cannot be read ·" << path
                                      << "· every value that removes data waits for the user";
    // A key with null differs from a missing key: null says that nothing was confirmed and the
    // setting must not remove anything, a missing key that it was never looked at.
    for (const QString &key : kRemovalKeys)
        if (record.contains(key))
            m_confirmed.insert(key, record.value(key).isNull() ? QVariant() : record.value(key).toVariant());
    // A record that exists but cannot be read confirms nothing: nothing is trusted then.
    const bool trustUnknown = read == outsidetext::Read::Missing;

    bool changed = false;
    for (const QString &key : kRemovalKeys) {
        // QVariant compares numbers by value, so an int member equals the same number read back
        // from JSON.
        const QVariant value = removalValue(key);
        const bool corrected = std::any_of(m_corrections.cbegin(), m_corrections.cend(),
                                           [&key](const Correction &c) { return c.key == key; });
        if (!m_confirmed.contains(key)) {
            // Nothing confirmed yet (a new installation, or the first run of this
            // version): the file's value stands, unless it had to be changed or the record
            // is damaged; then nothing is removed for it until the user says.
            if ((corrected || !trustUnknown) && removalWeight(key, value) > removalWeight(key, QVariant())) {
                // Recording the invalid value makes the waiting last: at the next start the key is
                // found with null, the file's value outweighs it, and it waits again until the
                // user confirms.
                m_confirmed.insert(key, QVariant());
                m_waiting.append(key);
            } else {
                m_confirmed.insert(key, value);
            }
            changed = true;
        } else if (m_confirmed.value(key) != value) {
            // With 100 confirmed, a 50 in the file waits, because -50 is greater than -100, and
            // 100 stays in force. A 200 weighs less and is recorded without asking.
            if (removalWeight(key, value) > removalWeight(key, m_confirmed.value(key))) {
                m_waiting.append(key);
            } else {
                // It removes less: nothing to confirm.
                m_confirmed.insert(key, value);
                changed = true;
            }
        }
    }
    // A value that merely waits against an existing confirmation leaves the record as it is, so
    // nothing is written for it.
    if (changed)
        writeConfirmed();
    if (m_waiting.isEmpty())
        return;
    QStringList lines;
    // Both texts come ready from waitingRemovals(); one notice then carries all lines.
    for (const WaitingRemoval &w : waitingRemovals()) {
        qCWarning(vpConfig).noquote() << "Config · a value read from the file would remove more than the one in force;"
                                      << "it waits for the user ·" << w.key << "=" << removalValue(w.key).toString()
                                      << "· in force:" << w.inForce;
        lines.append(QCoreApplication::translate("vorpix::ConfigManager", "%1：文件里是「%2」，确认前仍按「%3」")
                         .arg(w.label, w.configured, w.inForce));
    }
    usernotice::post(QStringLiteral("settings-removal-waits"),
                     QCoreApplication::translate("vorpix::ConfigManager", "Vorpix · 会删除数据的设置等你确认"),
                     QCoreApplication::translate("vorpix::ConfigManager",
                                                 "config.ini 里这些设置会比之前删掉更多东西。在你到「设置 → 隐私与数据」里确认之前，"
                                                 "程序不按它们删除任何东西：\n%1")
                         .arg(lines.join(u'\n')));
}

void ConfigManager::writeConfirmed()
{
    // Also holds for a quiet reader, which must not leave a record beside the file it looks at.
    if (!m_settings || m_memoryOnly || m_frozen || m_quiet)
        return;
    QJsonObject record;
    // An invalid value is stored as null, which resolveRemovalSettings() turns back into an
    // invalid one.
    for (const QString &key : kRemovalKeys)
        if (m_confirmed.contains(key))
            record.insert(key, QJsonValue::fromVariant(m_confirmed.value(key)));
    const QString path = QFileInfo(configFilePath()).absolutePath() + u'/' + QLatin1String(kConfirmedFile);
    QString error;
    // Replaces the earlier record and gives the file to its owner alone. A failure is logged; the
    // confirmation still holds for this run.
    if (!checkedfile::write(path, QJsonDocument(record).toJson(QJsonDocument::Indented), &error, checkedfile::Existing::Replace, 0600))
        qCWarning(vpConfig).noquote() << "Config · the record of confirmed removal settings was not written ·" << error;
}

// Takes the current value of a setting as confirmed by the user, ends its waiting and records it.
// Setters call it after storing, since it reads the member.
void ConfigManager::confirmRemoval(const QString &key)
{
    if (!m_removalsResolved)
        return;
    // Removing and testing in one step: the number of removed entries tells whether the key was
    // waiting.
    const bool wasWaiting = m_waiting.removeAll(key) > 0;
    const QVariant value = removalValue(key);
    // An unchanged confirmation needs no new record. A key that waited goes on even so, because
    // its listeners have to be told.
    if (!wasWaiting && m_confirmed.value(key) == value && m_confirmed.contains(key))
        return;
    m_confirmed.insert(key, value);
    writeConfirmed();
    if (wasWaiting) {
        qCInfo(vpConfig).noquote() << "Config · set in the program, now in force ·" << key << "=" << value.toString();
        Q_EMIT waitingRemovalsChanged();
    }
}

void ConfigManager::confirmWaitingRemovals()
{
    // A copy, because confirmRemoval() takes each key out of m_waiting while the loop runs.
    const QStringList waiting = m_waiting;
    for (const QString &key : waiting)
        confirmRemoval(key);
}

// Goes back to the confirmed values by calling the ordinary setters, which also end the waiting
// and record the value.
void ConfigManager::revertWaitingRemovals()
{
    const QStringList waiting = m_waiting;
    // Holds back the saves of the four setters, so the settings file is written at most once, when
    // the batch goes out of scope. The confirmation record is not part of the batch.
    const Batch batch(*this);
    for (const QString &key : waiting) {
        // Nothing known before: the value that removes nothing.
        const QVariant kept = m_confirmed.value(key);
        // Without a confirmed value the capacity takes 100000 and the retention below 365 days,
        // the largest their setters allow. The other two need no such fallback: an invalid value
        // gives false or 0, which already removes nothing.
        if (key == QLatin1String("history/capacity"))
            setHistoryCapacity(kept.isValid() ? kept.toInt() : 100000);
        else if (key == QLatin1String("history/trimDeletesFiles"))
            setHistoryTrimDeletesFiles(kept.toBool());
        else if (key == QLatin1String("ai/mcpAuditRetentionDays"))
            setMcpAuditRetentionDays(kept.isValid() ? kept.toInt() : 365);
        else
            setScreenshotDirCapGb(kept.toInt());
    }
}

} // namespace vorpix
