#pragma once

#include "ai/aiprofile.h"
#include "ai/tokenlimits.h"
#include "base/singleton.h"
#include "capture/output/postcapture.h"

#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QIODevice;
class QSettings;
namespace vorpix::workingfiles {
class TemporaryDir;
}

class QProcessEnvironment;

namespace vorpix {

// Default pin border colour (FF9F45); also used by the settings window's reset.
QColor defaultPinBorderColor();
// True for exactly "auto", "always" or "off".
bool isValidBarCaptureMode(const QString &mode);

inline constexpr const char *kDefaultRecordingAudio = "both";

// QSettings::sync() and its check. A settings file that cannot be written (a full disk,
// no write access) stays as it was and the values stay in memory; the first failure of
// a run is told to the user. False when the file has failed to write.
bool syncSettingsFile(QSettings &file);

// QSettings::beginReadArray() that trusts the file only as far as it holds entries: the
// array's "size" key can claim any number (a hand-edited file, an imported bundle), and
// reading two billion entries would never end. Answers the indexes (for setArrayIndex)
// of the entries the file really holds within the claimed size, in ascending order: a
// group named exactly as the store numbers its entries ("1", not "01"), so an entry
// after a gap is still read and a group that only looks like a number is none. End with
// endArray() as usual.
QList<int> beginReadArrayHeld(QSettings &file, const QString &prefix);

// Writes the "aiProfiles" group anew with these profiles (schema 2), as the store
// keeps them; the active id ("ai/activeId") is the caller's.
void writeAiProfileList(QSettings &file, const QList<AiProfile> &profiles);

// The program's settings store over "config.ini" in the data directory. Every getter
// answers from memory; every setter writes the whole file at once (see save()).
class ConfigManager : public QObject, public Singleton<ConfigManager> {
    Q_OBJECT
public:
    enum SaveCategory { Screenshot = 0, Annotated = 1, Recording = 2, Ai = 3, Recognition = 4 };
    Q_ENUM(SaveCategory)

    struct NetworkProxySettings {
        QString mode = QStringLiteral("system");
        QString type = QStringLiteral("http");
        QString host;
        int port = 0;
        QString user;
        bool operator==(const NetworkProxySettings &) const = default;
    };

    // Which keys save() writes. The interactive instance writes every key (so the
    // file always shows the whole configuration); one-shot and headless runs that
    // live beside it write only what they changed themselves, so they never revert
    // the instance's settings with their stale copy.
    enum class WriteMode { AllKeys, ChangedKeysOnly };

    ConfigManager();
    ~ConfigManager() override;

    // Reads <data>/config.ini once per process.
    void load();
    // Reads the given file once (load() uses the data directory's file). A file beyond
    // kMaxForeignBytes or kMaxForeignSettings is not read: the defaults are in force,
    // the file becomes "config.ini.too-large-<date>-<time>" (a run that writes no
    // settings leaves it in place, as does a failed rename, after which nothing is
    // written to it) and the user is told.
    void loadFile(const QString &path);
    QString configFilePath() const;

    void save();
    void freezeForRestart();
    // Applies a staged "config.ini.import-pending" to the settings file, keeping a
    // backup of the file it replaces ("config.ini.bak-<date>-<time>", "-2" … when one
    // of that second exists), and keeps only the newest kKeptImportBackups of those
    // backups. A staged file of changes (kImportGroup) changes only the keys it names
    // in the file as it is now; one without that group replaces the file whole. Nothing
    // changes, and the staged file stays, when any step fails. A staged file beyond
    // kMaxForeignBytes or kMaxStagedSettings is not read: it becomes
    // "config.ini.import-refused" and the user is told.
    static void applyPendingImport(const QString &configPath);
    static constexpr int kKeptImportBackups = 5;
    // The staged import's own group: "kind" is "changes", "remove" lists the keys the
    // import removes, "replacesProfiles" says that its "aiProfiles" group replaces the
    // file's whole. Every other key of the staged file is a value the import sets.
    static constexpr const char *kImportGroup = "vorpixImport";
    // What a settings text from elsewhere (a settings bundle, a staged import) may
    // hold: more is refused before the settings reader sees it. The program's own file
    // has a few hundred settings and stays far below.
    static constexpr qint64 kMaxForeignBytes = 16 * 1024 * 1024;
    static constexpr int kMaxForeignSettings = 2000;
    // What a staged import may hold: a bundle's settings, and besides them the settings
    // the program keeps itself written out as it writes them (fewer than 512, the AI
    // services' list among them) and the import's own group.
    static constexpr int kMaxStagedSettings = kMaxForeignSettings + 512;
    // The lines of a settings text that can set a value, counted where the reader ends
    // lines (a line feed, a carriage return, or both): every piece between two line ends
    // that holds a "=". Never fewer than the settings the reader finds in the text,
    // however it joins lines (a backslash or an open quote before a line end) or passes
    // over them (a comment, a section head, a key given twice).
    static qsizetype settingLineCount(QStringView text);
    static qsizetype settingLineCount(QByteArrayView text);
    // Whether the settings file at `path` is within those limits (read no further than
    // the limit; `maxSettings` for a staged import); false with `why` (for the log) when
    // it is not, or cannot be read.
    static bool isWithinForeignLimits(const QString &path, QString *why = nullptr, int maxSettings = kMaxForeignSettings);
    // Whether a readable settings file (config.ini, a secrets file) is beyond the
    // settings' limits; `why` says how.
    static bool isOversized(const QString &path, QString *why = nullptr);
    // Renames such a file to "<name>.too-large-<date>-<time>" (with "-2" … when that
    // name is taken): the new name, or empty text when it could not be renamed.
    static QString moveAside(const QString &path);
    // The limits as the user reads them.
    static QString oversizeLimitsText();
    // What an open file holds, read as far as it goes but never past `limit` + 1 bytes
    // (more than `limit` says it is over), in pieces: no buffer of the limit's size.
    static QByteArray readAtMost(QIODevice &file, qint64 limit);
    // Writes the changes of the staged file at `stagedPath` into the settings file at
    // `targetPath` (created when missing) and reads them back; false when the file
    // could not be written as staged (it may then hold part of them: callers work on
    // a copy).
    static bool mergeStagedChanges(const QString &stagedPath, const QString &targetPath);
    // Applies a staged import to this store's own file and reads the file again, so
    // that the process that becomes the running program starts with it: only that
    // process applies an import (a later start that hands its command to the running
    // one, or a one-shot run, never does, or the running program would save over it).
    // The change signals of what it changed follow. False when nothing was staged or
    // it could not be applied.
    bool adoptPendingImport();
    bool isFrozen() const { return m_frozen; }
    // Undoes freezeForRestart() when the new process could not be started, so this
    // instance, which keeps running, does not silently lose later changes.
    void thawAfterFailedRestart() { m_frozen = false; }
    void setWriteMode(WriteMode mode) { m_writeMode = mode; }
    WriteMode writeMode() const { return m_writeMode; }
    // Keeps every change in memory only (signals still follow): nothing is written to
    // config.ini. Set before load(), the file is only read (defaults filled in and old
    // keys migrated in a private copy). The render dumps switch themes this way, beside
    // a running instance whose file they must not touch.
    void setMemoryOnly(bool on) { m_memoryOnly = on; }
    bool isMemoryOnly() const { return m_memoryOnly; }

    // Every setting of the fixed keys ("ui/theme" …) with the value in force, as
    // save() writes it (the AI profiles aside: aiProfiles(), activeAiProfileId()).
    using KeyValues = QList<QPair<QString, QVariant>>;
    KeyValues currentValues() const { return fixedValues(); }
    // What the program would run with after a start with the settings file at `path`:
    // the fixed values (defaults for what it lacks, values held to their ranges, old
    // keys migrated), the AI profiles and the active id. The file is only read, unless
    // `scratch` says it is a private copy the reading may migrate in place.
    struct ReadSettings {
        KeyValues values;
        QList<AiProfile> profiles;
        QString activeProfileId;
    };
    static ReadSettings readAsAtStart(const QString &path, bool scratch = false);

    // Groups the setters of one transaction (the settings window's Apply and Reset):
    // while a batch is open the setters keep their values in memory and hold their
    // change signals; when the outermost batch ends, one save writes every key (no
    // save at all when no value changed) and the held signals follow in the order the
    // setters raised them. A crash midway leaves the file as it was before.
    class Batch {
    public:
        explicit Batch(ConfigManager &config) : m_config(config) { m_config.beginBatch(); }
        ~Batch() { m_config.endBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        ConfigManager &m_config;
    };
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }

    // ui
    QString theme() const { return m_theme; }
    // "zh_CN" or "en_US"; a settings file without a language follows the session's.
    QString language() const { return m_language; }
    // The interface language a session asks for, from its environment: the first
    // Chinese or English entry of LANGUAGE, else the first set of LC_ALL, LC_MESSAGES
    // and LANG. Chinese gives "zh_CN"; English, or any other language, "en_US"; no
    // language at all (unset, "C", "POSIX") the program's own, "zh_CN".
    static QString sessionLanguage(const QProcessEnvironment &environment);
    // The language of a new installation in this session: sessionLanguage() of the
    // process's environment.
    static QString defaultLanguage();
    QString uiScale() const { return m_uiScale; }
    QString closeAction() const { return m_closeAction; }
    bool trayRecordingIndicator() const { return m_trayRecordingIndicator; }

    // capture
    QString defaultFormat() const { return m_defaultFormat; }
    QString nameTemplate() const { return m_nameTemplate; }
    bool watermarkEnabled() const { return m_watermarkEnabled; }
    QString watermarkText() const { return m_watermarkText; }
    QString watermarkAnchor() const { return m_watermarkAnchor; }
    int watermarkOpacity() const { return m_watermarkOpacity; }
    int watermarkFontSize() const { return m_watermarkFontSize; }
    QColor watermarkColor() const;
    bool s3Enabled() const { return m_s3Enabled; }
    QString s3Endpoint() const { return m_s3Endpoint; }
    QString s3Bucket() const { return m_s3Bucket; }
    QString s3Region() const { return m_s3Region; }
    QString s3Prefix() const { return m_s3Prefix; }
    QString s3PublicBaseUrl() const { return m_s3PublicBaseUrl; }
    bool s3PathStyle() const { return m_s3PathStyle; }
    bool s3UseHttps() const { return m_s3UseHttps; }
    QString s3AccessKeyId() const { return m_s3AccessKeyId; }
    int jpgQuality() const { return m_jpgQuality; }
    QString defaultDir() const { return m_defaultDir; }
    QString clipboardAfterCapture() const { return m_clipboard; }
    bool copyAfterCapture() const { return m_clipboard != QLatin1String("none"); }
    bool uploadAfterCapture() const { return m_afterUpload; }
    bool pinAfterCapture() const { return m_afterPin; }
    bool editAfterCapture() const { return m_afterEdit; }
    bool ocrAfterCapture() const { return m_afterOcr; }
    bool openFolderAfterCapture() const { return m_afterOpenFolder; }
    bool externalAfterCapture() const { return m_afterExternal; }
    QString externalProgram() const { return m_externalProgram; }
    QString externalArgs() const { return m_externalArgs; }
    bool saveAfterCapture() const { return m_saveAfter; }
    bool hidePinsBeforeCapture() const { return m_hidePinsBeforeCapture; }
    int gifMaxWidth() const { return m_gifMaxWidth; }
    QRect lastCaptureRegion() const { return m_lastRegion; }

    // save folders and capture presets
    QString effectiveSaveDir() const;
    QString saveDirFor(SaveCategory category) const;
    static QString categoryToken(SaveCategory category);
    postcapture::Preset capturePreset(int n) const;
    void setCapturePreset(int n, const postcapture::Preset &preset);
    int capturePresetFor(const QString &source) const;
    void setCapturePresetFor(const QString &source, int n);

    // recording
    QString recordingFormat() const { return m_recordingFormat; }
    bool recordingFormatIsMp4() const { return m_recordingFormat.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0; }
    QString recordingAudio() const { return m_recordingAudio; }
    QString recordingGain() const { return m_recordingGain; }
    QString recordingBarCaptureMode() const { return m_recordingBarCaptureMode; }
    int recordingFps() const { return m_recordingFps; }
    QString recordingScope() const { return m_recordingScope; }
    bool recordingOpenTrim() const { return m_recordingOpenTrim; }
    QString recordingAfterAction() const { return m_recordingAfterAction; }
    bool recordingShowClicks() const { return m_recordingShowClicks; }
    bool recordingShowKeys() const { return m_recordingShowKeys; }
    bool recordingShowCursor() const { return m_recordingShowCursor; }

    // A value of the settings file that the program could not use as it stood: the key,
    // the value read (on one line, bounded) and the value used instead.
    struct Correction {
        QString key;
        QString read;
        QString used;
        bool operator==(const Correction &) const = default;
    };
    // The values the last reading of the file had to change; a run that reads the
    // program's own file names them to the user once.
    QList<Correction> corrections() const { return m_corrections; }
    // What the user is told of them: each named (the first few, then how many more).
    static QString correctionsText(const QList<Correction> &corrections);

    // The settings that remove the user's data: the history's capacity, whether a trim
    // deletes the files too, how long the call audit is kept and the screenshot folder's
    // cap. A value read from the file that would remove more than the value last set or
    // confirmed in the program (a hand-edited config.ini) waits for the user: until
    // they confirm it in the program, the removal keeps to the value confirmed before
    // (and removes nothing when none is known), and they are told once. Setting such a
    // value in the program confirms it. The confirmed values live beside the settings
    // file in kConfirmedFile, which only the program writes.
    static constexpr const char *kConfirmedFile = "removal-settings.json";
    int historyCapacityInForce() const;
    bool historyTrimDeletesFilesInForce() const;
    int mcpAuditRetentionDaysInForce() const;
    int screenshotDirCapGbInForce() const;
    // One waiting value: the key, the setting's name, its value in the file and the value
    // the removal keeps to meanwhile, as the settings page shows them.
    struct WaitingRemoval {
        QString key;
        QString label;
        QString configured;
        QString inForce;
        bool operator==(const WaitingRemoval &) const = default;
    };
    QList<WaitingRemoval> waitingRemovals() const;
    // The user confirms every waiting value: it acts from now on.
    void confirmWaitingRemovals();
    // The user keeps what was in force: the settings take those values again.
    void revertWaitingRemovals();

    // history
    int historyCapacity() const { return m_historyCapacity; }
    bool historyCapacityNoticeSeen() const { return m_historyCapacityNoticeSeen; }
    int screenshotDirCapGb() const { return m_screenshotDirCapGb; }
    bool historyTrimDeletesFiles() const { return m_historyTrimDeletesFiles; }

    // pin
    int pinDefaultOpacity() const { return m_pinDefaultOpacity; }
    QString pinDefaultZoom() const { return m_pinDefaultZoom; }
    bool pinRoundedCorners() const { return m_pinRoundedCorners; }
    bool pinBorderVisible() const { return m_pinBorder; }
    QColor pinBorderColor() const;
    bool pinShadow() const { return m_pinShadow; }
    QString pinDefaultPosition() const { return m_pinDefaultPosition; }
    bool pinDefaultOnTop() const { return m_pinDefaultOnTop; }
    bool pinDefaultClickThrough() const { return m_pinDefaultClickThrough; }
    QString pinDoubleClickAction() const { return m_pinDoubleClickAction; }
    int pinWheelZoomStep() const { return m_pinWheelZoomStep; }
    int pinOpacityStep() const { return m_pinOpacityStep; }
    bool pinTabSwitchFocus() const { return m_pinTabSwitchFocus; }
    bool pinDragBlankMoves() const { return m_pinDragBlankMoves; }
    bool pinSaveSessionOnExit() const { return m_pinSaveSessionOnExit; }
    bool pinRestoreOnStart() const { return m_pinRestoreOnStart; }
    int pinRestoreLimit() const { return m_pinRestoreLimit; }
    bool pinAutoOcr() const { return m_pinAutoOcr; }
    bool pinQrBadge() const { return m_pinQrBadge; }

    // ocr
    QString ocrEngine() const { return m_ocrEngine; }
    bool ocrAutoCopy() const { return m_ocrAutoCopy; }
    // Where the OCR engine package's manifest lies, and the minisign public key its
    // signature is checked against (empty: no network install).
    QString ocrEngineManifestUrl() const { return m_ocrEngineManifestUrl; }
    QString ocrEnginePublicKey() const { return m_ocrEnginePublicKey; }

    // hotkeys
    QKeySequence captureRegionHotkey() const { return m_hkCaptureRegion; }
    QKeySequence captureFullscreenHotkey() const { return m_hkCaptureFullscreen; }
    QKeySequence pasteAsPinHotkey() const { return m_hkPasteAsPin; }
    QKeySequence hidePinsHotkey() const { return m_hkHidePins; }
    QKeySequence restorePinsHotkey() const { return m_hkRestorePins; }
    QKeySequence toggleHistoryHotkey() const { return m_hkToggleHistory; }
    QKeySequence recordingHotkey() const { return m_hkRecording; }
    QKeySequence screenAnnotateHotkey() const { return m_hkScreenAnnotate; }
    QKeySequence aiChatHotkey() const { return m_hkAiChat; }
    QKeySequence killSwitchHotkey() const { return m_hkKillSwitch; }
    QKeySequence activeWindowHotkey() const { return m_hkActiveWindow; }
    QKeySequence scrollCaptureHotkey() const { return m_hkScrollCapture; }
    QKeySequence ocrHotkey() const { return m_hkOcr; }
    QKeySequence lastRegionHotkey() const { return m_hkLastRegion; }

    // startup
    bool autoStart() const { return m_autoStart; }
    bool alwaysAdmin() const { return m_alwaysAdmin; }
    bool minimizeToTrayOnStart() const { return m_minimizeToTray; }
    bool checkUpdateOnStart() const { return m_checkUpdate; }

    // ai (outside clients' permissions and audit)
    bool mcpAllowScreenshot() const { return m_mcpAllowScreenshot; }
    bool mcpAllowDelete() const { return m_mcpAllowDelete; }
    bool mcpAllowRecording() const { return m_mcpAllowRecording; }
    bool mcpAutoLaunchGui() const { return m_mcpAutoLaunchGui; }
    bool mcpAllowAutomation() const { return m_mcpAllowAutomation; }
    int mcpAutomationArmDefaultSecs() const { return m_mcpAutomationArmDefaultSecs; }
    qint64 mcpAutomationArmedUntil() const { return m_mcpAutomationArmedUntil; }
    bool mcpAutomationAlwaysAllow() const { return m_mcpAutomationAlwaysAllow; }
    bool mcpAllowWhileLocked() const { return m_mcpAllowWhileLocked; }
    bool mcpKeepAiShotsInHistory() const { return m_mcpKeepAiShotsInHistory; }
    int mcpAuditRetentionDays() const { return m_mcpAuditRetentionDays; }
    bool mcpAuditKeepImages() const { return m_mcpAuditKeepImages; }
    bool aiUseResponsesApi() const { return m_aiUseResponsesApi; }

    // secrets, each in its protected side file beside "config.ini" (see SecretStore)
    QString s3SecretKey() const;
    void setS3SecretKey(const QString &key);
    // A key is kept under the profile's id exactly: an id that the side file would
    // read as another one (a slash in it, "abc/" names "abc") has no key, and none is
    // stored or removed under it.
    QString aiProfileKey(const QString &profileId) const;
    void setAiProfileKey(const QString &profileId, const QString &key);
    // The profile ids under which the side file holds a key, protected or plain (one
    // that no longer decrypts included).
    QStringList aiProfileIdsWithKey() const;
    // Whether a profile id can hold a key of its own: not empty, and no "/" or "\\",
    // which the side file's key paths fold into other ids.
    static bool isKeyableProfileId(const QString &profileId);
    // The key of the stored active profile id.
    QString aiApiKey() const;
    void setAiApiKey(const QString &key);
    QString networkProxyPassword() const;
    void setNetworkProxyPassword(const QString &password);
    // Path of a side file ("ai-secrets.ini" …) in the settings' folder.
    QString sideFilePath(const QString &fileName) const;

    // AI profiles ("aiProfiles" group; keys live in "ai-secrets.ini")
    QList<AiProfile> aiProfiles() const { return m_aiProfiles; }
    QString activeAiProfileId() const { return m_activeAiProfileId; }
    int indexOfProfile(const QString &id) const;
    AiProfile activeAiProfile() const;
    QString aiProvider() const { return activeAiProfile().provider; }
    QString aiEndpoint() const { return activeAiProfile().endpoint; }
    QString aiChatModel() const { return activeAiProfile().model; }
    QString aiChatModelEffective() const;
    QString aiEndpointEffective() const;
    bool aiKeyOptional() const;
    // The profile's requests can go out: it has a stored key, or its service needs none.
    bool aiProfileUsable(const QString &id) const;
    aiprofile::TokenLimits aiEffectiveLimits() const;
    void setAiProfiles(const QList<AiProfile> &profiles);
    void setActiveAiProfileId(const QString &id);
    void setAiChatModel(const QString &model);
    void setAiEndpoint(const QString &endpoint);
    void setAiProvider(const QString &provider);
    void setAiProfileEndpointLimits(const QString &id, std::optional<quint32> contextWindow,
                                    std::optional<quint32> maxOutput);
    static void migrateAiProfileToSchema2(AiProfile &profile);

    // network, global mouse, mcp
    NetworkProxySettings networkProxy() const { return m_proxy; }
    bool globalMouseEnabled() const { return m_globalMouseEnabled; }
    bool globalMouseOnboardingShown() const { return m_globalMouseOnboardingShown; }
    QString mcpGuidanceDismissedSignature() const { return m_mcpGuidanceDismissedSignature; }

    // setters: store and save
    void setDefaultFormat(const QString &v);
    void setS3Enabled(bool v);
    void setS3Endpoint(const QString &v);
    void setS3Bucket(const QString &v);
    void setS3Region(const QString &v);
    void setS3Prefix(const QString &v);
    void setS3PublicBaseUrl(const QString &v);
    void setS3PathStyle(bool v);
    void setS3UseHttps(bool v);
    void setS3AccessKeyId(const QString &v);
    void setWatermarkEnabled(bool v);
    void setWatermarkText(const QString &v);
    void setWatermarkAnchor(const QString &v);
    void setWatermarkOpacity(int v);
    void setWatermarkFontSize(int v);
    void setWatermarkColor(const QColor &v);
    void setNameTemplate(const QString &v);
    void setJpgQuality(int v);
    void setDefaultDir(const QString &v);
    void setAutoStart(bool v);
    void setAlwaysAdmin(bool v);
    void setMinimizeToTrayOnStart(bool v);
    void setMcpAllowScreenshot(bool v);
    void setMcpAllowDelete(bool v);
    void setMcpAllowRecording(bool v);
    void setMcpAutoLaunchGui(bool v);
    void setMcpAllowAutomation(bool v);
    void setMcpAutomationArmDefaultSecs(int v);
    void setMcpAutomationArmedUntil(qint64 v);
    void setMcpAutomationAlwaysAllow(bool v);
    void setMcpAllowWhileLocked(bool v);
    void setMcpKeepAiShotsInHistory(bool v);
    void setAiUseResponsesApi(bool v);

    // setters: store and save when changed
    void setUiScale(const QString &v);
    void setCloseAction(const QString &v);
    void setTrayRecordingIndicator(bool v);
    void setUploadAfterCapture(bool v);
    void setPinAfterCapture(bool v);
    void setEditAfterCapture(bool v);
    void setOcrAfterCapture(bool v);
    void setOpenFolderAfterCapture(bool v);
    void setExternalAfterCapture(bool v);
    void setExternalProgram(const QString &v);
    void setExternalArgs(const QString &v);
    void setHidePinsBeforeCapture(bool v);
    void setGifMaxWidth(int v);
    void setRecordingFormat(const QString &v);
    void setRecordingGain(const QString &v);
    void setRecordingAudio(const QString &v);
    void setHistoryCapacityNoticeSeen(bool v);
    void setHistoryCapacity(int v);
    void setScreenshotDirCapGb(int v);
    void setRecordingShowClicks(bool v);
    void setRecordingShowKeys(bool v);
    void setRecordingShowCursor(bool v);
    void setRecordingBarCaptureMode(const QString &v);
    void setRecordingFps(int v);
    void setRecordingScope(const QString &v);
    void setRecordingOpenTrim(bool v);
    void setRecordingAfterAction(const QString &v);
    void setOcrEngine(const QString &v);
    static QString defaultOcrEngineManifestUrl();
    void setOcrAutoCopy(bool v);
    void setOcrEngineManifestUrl(const QString &v);
    void setOcrEnginePublicKey(const QString &v);
    void setHistoryTrimDeletesFiles(bool v);
    void setPinDefaultOpacity(int v);
    void setPinDefaultZoom(const QString &v);
    void setPinRoundedCorners(bool v);
    void setPinBorderVisible(bool v);
    void setPinBorderColor(const QColor &v);
    void setPinShadow(bool v);
    void setPinDefaultPosition(const QString &v);
    void setPinDefaultOnTop(bool v);
    void setPinDefaultClickThrough(bool v);
    void setPinDoubleClickAction(const QString &v);
    void setPinWheelZoomStep(int v);
    void setPinOpacityStep(int v);
    void setPinTabSwitchFocus(bool v);
    void setPinDragBlankMoves(bool v);
    void setPinSaveSessionOnExit(bool v);
    void setPinRestoreOnStart(bool v);
    void setPinRestoreLimit(int v);
    void setPinAutoOcr(bool v);
    void setPinQrBadge(bool v);
    void setLastCaptureRegion(const QRect &v);
    void setMcpAuditRetentionDays(int v);
    void setMcpAuditKeepImages(bool v);
    void setGlobalMouseOnboardingShown(bool v);
    void setMcpGuidanceDismissedSignature(const QString &v);

    // setters: store, save and notify when changed
    void setTheme(const QString &v);
    void setLanguage(const QString &v);
    void setClipboardAfterCapture(const QString &mode);
    void setSaveAfterCapture(bool v);
    void setCaptureRegionHotkey(const QKeySequence &v);
    void setCaptureFullscreenHotkey(const QKeySequence &v);
    void setPasteAsPinHotkey(const QKeySequence &v);
    void setHidePinsHotkey(const QKeySequence &v);
    void setRestorePinsHotkey(const QKeySequence &v);
    void setToggleHistoryHotkey(const QKeySequence &v);
    void setRecordingHotkey(const QKeySequence &v);
    void setScreenAnnotateHotkey(const QKeySequence &v);
    void setAiChatHotkey(const QKeySequence &v);
    void setKillSwitchHotkey(const QKeySequence &v);
    void setActiveWindowHotkey(const QKeySequence &v);
    void setScrollCaptureHotkey(const QKeySequence &v);
    void setOcrHotkey(const QKeySequence &v);
    void setLastRegionHotkey(const QKeySequence &v);
    void setCheckUpdateOnStart(bool v);
    void setGlobalMouseEnabled(bool v);
    void setNetworkProxy(const NetworkProxySettings &v);

Q_SIGNALS:
    void captureRegionHotkeyChanged(const QKeySequence &seq);
    void captureFullscreenHotkeyChanged(const QKeySequence &seq);
    void toggleHistoryHotkeyChanged(const QKeySequence &seq);
    void recordingHotkeyChanged(const QKeySequence &seq);
    void pasteAsPinHotkeyChanged(const QKeySequence &seq);
    void hidePinsHotkeyChanged(const QKeySequence &seq);
    void restorePinsHotkeyChanged(const QKeySequence &seq);
    void aiChatHotkeyChanged(const QKeySequence &seq);
    void aiProfilesChanged();
    void networkProxyChanged();
    void killSwitchHotkeyChanged(const QKeySequence &seq);
    void screenAnnotateHotkeyChanged(const QKeySequence &seq);
    void activeWindowHotkeyChanged(const QKeySequence &seq);
    void scrollCaptureHotkeyChanged(const QKeySequence &seq);
    void ocrHotkeyChanged(const QKeySequence &seq);
    void lastRegionHotkeyChanged(const QKeySequence &seq);
    void copyAfterCaptureChanged(bool copy);
    void saveAfterCaptureChanged(bool save);
    void themeChanged(const QString &theme);
    void languageChanged(const QString &language);
    void globalMouseEnabledChanged(bool enabled);
    void checkUpdateOnStartChanged(bool enabled);
    // One of the MCP permission and automation settings ("ai/mcp…") changed.
    void mcpSettingsChanged();
    // After any global hotkey's own change signal: whatever shows a hotkey to the user
    // reads it again.
    void hotkeyBindingsChanged();
    // Any setting of the fixed keys took another value, by whatever road (a setter, a
    // batch, an adopted import): the keys whose value changed, once per save. Whatever
    // shows a setting reads it again on this.
    void valuesChanged(const QStringList &keys);
    // The values that wait for the user's confirmation changed (one was confirmed,
    // reverted, or set in the program).
    void waitingRemovalsChanged();

private:
    static void pruneImportBackups(const QString &configPath, const QString &newest);
    void readAll();
    void loadAiProfiles();
    // After the program's own file is read: which removal settings wait (see
    // waitingRemovals), the record of confirmed values brought up to date, the user told.
    void resolveRemovalSettings();
    QVariant removalValue(const QString &key) const;
    QVariant removalInForce(const QString &key) const;
    // A setter in the program set `key`: its value is confirmed.
    void confirmRemoval(const QString &key);
    void writeConfirmed();
    void tellCorrections() const;
    void saveAiProfiles();
    // Stores a changed profile list (and active id) and announces it.
    void commitAiProfiles();
    bool setActiveProfileField(QString AiProfile::*field, const QString &value);
    KeyValues fixedValues() const;
    // The keys whose value differs from the last announced one; they become announced.
    QStringList takeChangedKeys(const KeyValues &values);
    void writeValues(const KeyValues &values);
    void writeKey(const QString &key, const QVariant &value);
    // Emits now, or when the open batch ends.
    void announce(std::function<void()> emitter);

    template <class T>
    bool storeIfChanged(T &member, const T &value)
    {
        if (member == value)
            return false;
        member = value;
        save();
        return true;
    }
    template <class T>
    void storeAndSave(T &member, const T &value)
    {
        member = value;
        save();
    }
    template <class T>
    void storeMcpSetting(T &member, const T &value)
    {
        const bool changed = member != value;
        storeAndSave(member, value);
        if (changed)
            Q_EMIT mcpSettingsChanged();
    }

    std::unique_ptr<QSettings> m_settings;
    bool m_frozen = false;
    QList<Correction> m_corrections;
    // The removal settings as last confirmed (null: nothing known, remove nothing), and
    // those whose value in the file waits for confirmation.
    QHash<QString, QVariant> m_confirmed;
    QStringList m_waiting;
    bool m_removalsResolved = false;
    // The open batch: its depth, whether a setter asked for a save, the values when it
    // began, and the change signals it holds.
    int m_batchDepth = 0;
    bool m_batchSaveAsked = false;
    KeyValues m_batchStart;
    QList<std::function<void()>> m_batchSignals;
    WriteMode m_writeMode = WriteMode::AllKeys;
    // Moves an oversized settings file aside (see loadFile); the reason, or empty text
    // when the file is read as it is.
    QString setAsideIfOversized(const QString &path, bool *setAside);

    bool m_memoryOnly = false;
    bool m_quiet = false;       // a reader of another file: no log line
    bool m_readInPlace = false; // that file is a scratch copy: no copy of it is made
    std::unique_ptr<workingfiles::TemporaryDir> m_memoryCopy;
    // What the file is known to hold for each fixed key (ChangedKeysOnly mode).
    QHash<QString, QVariant> m_written;
    // The value of each fixed key as valuesChanged() last told it.
    QHash<QString, QVariant> m_announced;
    // True once this process changed the profiles (ChangedKeysOnly mode rewrites the
    // profile group only then).
    bool m_aiProfilesChanged = false;
    QList<AiProfile> m_aiProfiles;
    QString m_activeAiProfileId;

    // ui (empty until load(); see the constructor)
    QString m_theme, m_language, m_uiScale = QStringLiteral("auto"), m_closeAction = QStringLiteral("tray");
    bool m_trayRecordingIndicator = true;

    // capture
    QString m_defaultFormat, m_nameTemplate, m_watermarkText, m_watermarkAnchor;
    bool m_watermarkEnabled = false;
    int m_watermarkOpacity = 60;
    int m_watermarkFontSize = 16;
    QColor m_watermarkColor; // invalid until load()
    bool m_s3Enabled = false;
    QString m_s3Endpoint, m_s3Bucket, m_s3Region, m_s3Prefix, m_s3PublicBaseUrl, m_s3AccessKeyId;
    bool m_s3PathStyle = false;
    bool m_s3UseHttps = true;
    int m_jpgQuality = 90;
    QString m_defaultDir;
    QString m_clipboard = QStringLiteral("image");
    bool m_afterUpload = false, m_afterPin = false, m_afterEdit = false, m_afterOcr = false,
         m_afterOpenFolder = false, m_afterExternal = false;
    QString m_externalProgram, m_externalArgs = QStringLiteral("{path}");
    bool m_saveAfter = false;
    bool m_hidePinsBeforeCapture = false;
    int m_gifMaxWidth = 0;
    QRect m_lastRegion;
    postcapture::Preset m_presets[3];
    QHash<QString, int> m_presetFor;

    // recording
    QString m_recordingFormat = QStringLiteral("gif");
    QString m_recordingAudio = QString::fromLatin1(kDefaultRecordingAudio);
    QString m_recordingGain = QStringLiteral("auto");
    QString m_recordingBarCaptureMode = QStringLiteral("auto");
    int m_recordingFps = 0;
    QString m_recordingScope = QStringLiteral("region");
    bool m_recordingOpenTrim = true;
    QString m_recordingAfterAction = QStringLiteral("copy");
    bool m_recordingShowClicks = true, m_recordingShowKeys = true, m_recordingShowCursor = true;

    // history
    int m_historyCapacity = 100;
    bool m_historyCapacityNoticeSeen = false;
    int m_screenshotDirCapGb = 2;
    bool m_historyTrimDeletesFiles = false;

    // pin
    int m_pinDefaultOpacity = 100;
    QString m_pinDefaultZoom = QStringLiteral("100");
    bool m_pinRoundedCorners = true, m_pinBorder = true;
    QColor m_pinBorderColor; // invalid until load()
    bool m_pinShadow = false;
    QString m_pinDefaultPosition = QStringLiteral("origin");
    bool m_pinDefaultOnTop = true, m_pinDefaultClickThrough = false;
    QString m_pinDoubleClickAction = QStringLiteral("close");
    int m_pinWheelZoomStep = 5, m_pinOpacityStep = 10;
    bool m_pinTabSwitchFocus = true, m_pinDragBlankMoves = true, m_pinSaveSessionOnExit = true,
         m_pinRestoreOnStart = true;
    int m_pinRestoreLimit = 8;
    bool m_pinAutoOcr = true, m_pinQrBadge = true;

    // ocr
    QString m_ocrEngine = QStringLiteral("auto");
    bool m_ocrAutoCopy = true;
    QString m_ocrEngineManifestUrl;
    QString m_ocrEnginePublicKey;

    // hotkeys (unassigned until load())
    QKeySequence m_hkCaptureRegion, m_hkCaptureFullscreen, m_hkPasteAsPin, m_hkHidePins, m_hkRestorePins,
        m_hkToggleHistory, m_hkRecording, m_hkScreenAnnotate, m_hkAiChat, m_hkKillSwitch, m_hkActiveWindow,
        m_hkScrollCapture, m_hkOcr, m_hkLastRegion;

    // startup
    bool m_autoStart = false, m_alwaysAdmin = false, m_minimizeToTray = true, m_checkUpdate = true;

    // ai
    bool m_mcpAllowScreenshot = true, m_mcpAllowDelete = true, m_mcpAllowRecording = false,
         m_mcpAutoLaunchGui = true, m_mcpAllowAutomation = true;
    int m_mcpAutomationArmDefaultSecs = 300;
    qint64 m_mcpAutomationArmedUntil = 0;
    bool m_mcpAutomationAlwaysAllow = false, m_mcpAllowWhileLocked = false, m_mcpKeepAiShotsInHistory = true;
    int m_mcpAuditRetentionDays = 30;
    bool m_mcpAuditKeepImages = false, m_aiUseResponsesApi = false;

    // network, global mouse, mcp
    NetworkProxySettings m_proxy;
    bool m_globalMouseEnabled = false, m_globalMouseOnboardingShown = false;
    QString m_mcpGuidanceDismissedSignature;
};

} // namespace vorpix
