#pragma once

#include "capture/output/postcapture.h"
#include "settings/aicardslot.h"
#include "widgets/formrow.h"

#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace vorpix {

class ConfigManager;

namespace settingswrite {
class Pass;
}

namespace ui {
class Badge;
class Banner;
class KeyField;
class Segment;
class Switch;
} // namespace ui

// The settings page of the control center (hub page 8): every group of settings one
// under another on a long scrolling page, a navigation column with search, and a
// bottom bar with Reset, Cancel, Apply and OK.
//
// The page edits a copy of the settings: its controls hold the edited values and
// nothing reaches ConfigManager before Apply or OK (writeToConfig, in one batch, after
// the hotkey conflict check), which store only what the user changed since the page
// last showed the store. The page shows the store again whenever it changes, by any
// road, and when the page comes up; a control the user changed keeps the change.
// Cancel reloads the stored values; Reset, after the
// user confirms, writes the factory values. Controls that act outside the
// configuration (file associations, the OCR engine's install, the AI services card,
// buttons that open other windows) act at once and take no part in the transaction.
//
// Each group is built by one builder (one file per group: settingspanel_<group>.cpp)
// into a parentless page; a control a builder did not make is skipped by the load and
// the write alike. Only one instance is meant to exist (the control center's); a
// second logs a warning. GUI thread only.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    enum Tab : int { General = 0, Hotkeys = 1, Capture = 2, Pin = 3, Ai = 4, Privacy = 5, About = 6 };
    Q_ENUM(Tab)

    struct TabSpec {
        int tab;
        const char *key;
        const char *title;    // UTF-8, translated in the SettingsPanel context
        const char *subtitle; // begins with the title and "—— "
    };

    enum class InlineToastType : int { Info = 0, Success = 1, Error = 2, Warning = 3 };
    Q_ENUM(InlineToastType)

    // The edit state of one global hotkey row.
    struct HotkeyRow {
        ui::KeyField *field = nullptr;
        QKeySequence pending;          // recorded since the last load or apply; empty for none
        bool cleared = false;          // the row's clear action ran
    };

    // A card of a group page in the navigation column.
    struct NavCard {
        int group = 0;
        QPointer<QWidget> anchor;
        QPushButton *button = nullptr;
    };

    // One searchable settings row.
    struct SearchEntry {
        int group = 0;
        QPointer<ui::FormRow> row;
        QString label;
        QString hint;
    };

    struct BuildInfoRow {
        QString key;
        QString value;
    };

    // One data location of the Privacy page.
    struct PrivacyLoc {
        ui::Badge *size = nullptr;
        QLabel *count = nullptr;
        QString path;
    };

    // With `shownGroups` >= 1 only the first that many groups are built and shown at
    // first; the others are built and come in once the page has painted, one per turn of
    // the event loop. So the page shows at once instead of first building, styling,
    // laying out and painting a thousand controls below the fold. Scrolling to a group
    // (the nav, a search hit, showTab()) brings in the groups down to it at once; a
    // search, Apply, OK and groupPage() build the groups they need first. A group holds
    // its stored values from the moment it is built.
    explicit SettingsPanel(QWidget *parent = nullptr, int shownGroups = -1);
    ~SettingsPanel() override;

    static int liveInstanceCount();
    static const QList<TabSpec> &tabSpecs();
    // The page's style sheet (the template with its tokens filled).
    static QString baseStyleSheet();
    static QList<BuildInfoRow> buildInfoRows();

    // Selects a group and scrolls its head to the top; other values are ignored.
    void showTab(int tab);
    // Scrolls (animated) so that `target` sits `offset` px below the top of the view.
    void scrollToWidget(QWidget *target, int offset);
    void showInlineToast(const QString &text, InlineToastType type);

    // Fills every control built so far from the store (edits are dropped), or writes
    // to it what the user changed since the page last showed it.
    void loadFromConfig();
    void writeToConfig();
    // Shows the store again in every control the user has not changed; the changes
    // stay, and count as changes against the new values.
    void refreshFromStore();
    // The recording card again from the store, after the recording page changed it.
    void syncRecordingFromConfig();

    // The after-capture chain editor: the set shown (0 default, 1-3 presets).
    postcapture::Preset chainControlsValue() const;
    postcapture::Preset chainSlotValue(int slot) const;
    void switchChainSlot(int slot);
    int shownChainSlot() const { return m_chainSlot; }

    // The hotkey conflict check: true when no key is claimed twice, else false with the
    // message, which names the claimants as the page shows them.
    bool detectHotkeyConflicts(QString *message);
    // One key as a row or a workflow claims it: the key in portable text, the row's key
    // (empty for a workflow) and the name the page shows for it.
    struct HotkeyClaim {
        QString keyText;
        QString rowKey;
        QString name;
    };
    // Every claim, the rows in table order (edits not yet applied included), then the
    // stored workflows.
    QList<HotkeyClaim> hotkeyClaims();
    // Puts the factory keys (portable text; empty clears the row) back as the pending
    // value.
    void restoreHotkeyRow(const QString &key, const QString &defaultKeys);
    // Each row's state: its key shared with another row or a workflow (marked as soon as
    // the edit makes it so), an edit not applied yet, or else its registration as the
    // hotkey service holds it: registered, held by another program, or not set.
    void refreshHotkeyStatuses();
    // A hotkey as typed ("ctrl+f6 ") in the portable form of its key sequence
    // ("Ctrl+F6"); text that is no key sequence comes back trimmed.
    static QString normalisedHotkeyText(const QString &text);
    void refreshHotkeyConflictBanner();
    void clearHotkeyRow(const QString &key);
    // The workflow hotkey card as the workflow store holds it now.
    void refreshWorkflowHotkeys();

    QString currentFormatText() const;
    int currentGroup() const { return m_currentGroup; }
    // Every group's rows (the groups not built yet are built for it).
    const QList<SearchEntry> &searchIndex();
    const QList<NavCard> &navCards() const { return m_navCards; }
    QWidget *headActionWidget() const { return m_headWidget; }
    bool allGroupsShown() const { return m_groupsShown >= m_pages.size(); }
    // How many groups have been built so far (always the first ones).
    int groupsBuilt() const { return m_groupsBuilt; }
    // A group's page, built (not shown) if it was not yet.
    QWidget *groupPage(int group);
    QWidget *groupHead(int group) const { return m_groupHeads.value(group); }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLabel *inlineToastLabel() const { return m_toastLabel; }
    QTimer *inlineToastTimer() const { return m_toastTimer; }
    QLabel *flowSummaryLabel() const { return m_flowSummary; }
    ui::FormRow *highlightedRow() const { return m_highlighted; }
    QString searchText() const;
    bool isScrollAnimating() const { return m_animating; }

    // The typed hint texts of the update switch (the build may block automatic checks).
    static QString checkUpdateHint(bool blocked);

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void onCategoryChanged(int index);
    void onCancelClicked();
    void onApplyClicked();
    void onOkClicked();
    void onResetDefaultsClicked();
    void refreshNameTemplatePreview();
    void refreshS3Preview();
    void refreshFlowSummary();
    void onChooseSaveDir();
    void refreshWatermarkColorButton();
    void copyBuildInfoToClipboard();
    void refreshUpdateBanner();
    void refreshOcrEngineUi();
    void refreshPinBorderColorButton();
    void refreshPinSessionStat();
    void loadPrivacyTabFromConfig();
    // Measures the data locations on a worker; their rows show "正在统计…" until it
    // answers (privacySizesShown()). A later call's answer is the one shown.
    void refreshPrivacySizes();
    void refreshHistoryStat();
    void refreshAuditStat();
    // The three above: each time the page comes up, and when the history or the audit
    // changes while it shows.
    void refreshPrivacyFigures();
    // Deletes the audit rows older than the retention shown (applied or not) and says
    // how many went.
    void purgeExpiredAudit();
    void onExportShotsZip();
    void onExportDatabase();
    void onWipeLocalData();
    void onExportSettings();
    void onImportSettings();

Q_SIGNALS:
    void privacySizesShown();
    void hotkeysChanged();
    void themeChanged(const QString &theme);
    void languageChanged(const QString &language);
    void aiChatRequested();
    void settingsApplied();
    void closeRequested();
    void subtitleChanged(const QString &subtitle);
    void workflowPageRequested();
    void pinsPageRequested();
    void historyPageRequested();
    void mcpPageRequested();
    void workflowRunRequested(qint64 id);
    void configFileRequested();
    void headWidgetChanged(QWidget *widget);
    // An imported configuration is staged and the user chose to restart now.
    void restartRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Frame.
    void applyTheme();
    void refreshGroupTiles();
    bool applyEdits();
    // Writes the factory values at once (Reset after its confirmation).
    void resetToDefaults();

    // The transaction's memory of what the page showed. Every control's value under
    // its key as the writer sees it (a noting pass right after a load), and every piece
    // of edit state as it was then: a piece that differs now is the user's change.
    struct EditField {
        QString id;
        std::function<QVariant()> get;
        std::function<void(const QVariant &)> set;
    };
    // Every piece of edit state on the built pages: each value control (found by its
    // kind, apart from cards that store on their own), the hotkey rows, the held colours,
    // the after-capture sets and the typed upload secret; put back in this order.
    QList<EditField> editFields();
    // Notes what the controls show now as what the page showed; `onlyNew` keeps what was
    // noted before (a group built later adds its own).
    void noteShown(bool onlyNew);
    // Runs `load`, then puts back every edit the user had made.
    void loadKeepingEdits(const std::function<void()> &load, bool onlyNew);
    // The whole writer in its fixed order; true when a hotkey row was stored.
    bool writeControls(settingswrite::Pass &pass);
    void writeGeneralControls(settingswrite::Pass &pass);
    void writeHotkeyControls(settingswrite::Pass &pass, bool *written);
    void writePrivacyControls(settingswrite::Pass &pass);
    // Whether a change of these store keys is one the page shows.
    bool showsAnyOf(const QStringList &keys) const;
    QHash<QString, QVariant> m_shown;
    QHash<QString, QVariant> m_loadedFields;
    bool m_writing = false;
    QTimer *m_storeFollow = nullptr;

    // Navigation and search.
    QFrame *buildNav();
    void refreshNavSelection();
    void syncNavToScroll();
    // The glide to the held jump's target, on the next turn of the event loop, and
    // what follows it: once more while the target has moved meanwhile, then the nav.
    void glideToJump();
    void settleJump();
    void buildSearchIndex();
    void showSearchResults(const QString &text);
    void revealSearchEntry(int index);
    void revealFirstMatch();

    // Group builders, in group order, and the one for a Tab.
    QWidget *buildGroup(int tab);
    QWidget *buildGeneralTab();
    QWidget *buildHotkeysTab();
    QWidget *buildCaptureTab();
    QWidget *buildPinTab();
    QWidget *buildAiTab();
    QWidget *buildPrivacyTab();
    QWidget *buildAboutTab();

    // General.
    void refreshAssociations();
    void applyAssociations();

    // Capture.
    QFrame *buildFlowStrip();
    void refreshFlowChainIcons();
    QFrame *buildSaveCard();
    QFrame *buildWatermarkCard();
    QFrame *buildBehaviourCard();
    QFrame *buildChainCard();
    QFrame *buildUploadCard();
    QFrame *buildRecordingCard();
    QFrame *buildOcrCard();
    void setChainControls(const postcapture::Preset &preset);
    void syncExternalEnabled();
    void applyChainEnableRules();
    void onCopyWhatChosen(QComboBox *list, bool defaultSet);
    void onUploadSwitchToggled(bool on);
    void onOcrSwitchToggled(bool on);
    bool confirmAutoUpload();
    void chooseExternalProgram();
    void loadCaptureControls();
    void loadRecordingControls();
    void writeCaptureControls(settingswrite::Pass &pass);
    void onOcrProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    void onOcrFinished(bool ok, const QString &message);
    void installOcrFromFolder();
    void uninstallOcrEngine();
    void loadPinControls();
    void writePinControls(settingswrite::Pass &pass);

    static int s_liveCount;

    // Frame state.
    QList<QWidget *> m_groupHeads;
    QList<QWidget *> m_pages;
    QWidget *m_toastHost = nullptr;
    QLabel *m_toastLabel = nullptr;
    QTimer *m_toastTimer = nullptr;
    QWidget *m_headWidget = nullptr;
    QWidget *m_aboutHeadRow = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_longPage = nullptr;
    // Where a group's builder puts its page: the long page, or nothing for a group held
    // back (built apart, it joins the styled page when it comes in).
    QWidget *m_groupParent = nullptr;

    // Navigation state.
    QList<QPushButton *> m_navGroupButtons;
    QList<QFrame *> m_navCardLists;
    QList<NavCard> m_navCards;
    QLineEdit *m_searchBox = nullptr;
    QWidget *m_navGroupList = nullptr;
    QWidget *m_navResults = nullptr;
    QVBoxLayout *m_navResultsLayout = nullptr;
    QLabel *m_navEmpty = nullptr;
    QList<SearchEntry> m_search;
    int m_currentGroup = 0;
    int m_selectedCard = -1;
    bool m_subtitleAnnounced = false;
    bool m_animating = false;
    // The last jump (a group, a card, a search hit) until the user scrolls: the nav
    // shows its group and card, also where the end of the page keeps the target from
    // the top, and groups that come in below let the page glide on to it.
    struct Jump {
        QPointer<QWidget> target;
        int offset = 0;
        int group = 0;
        int card = -1;
        int reglides = 0;
    } m_jump;
    void showGroupsThrough(int group);
    // Builds the groups not built yet down to `group`, their pages under `parent`.
    void buildGroupsThrough(int group, QWidget *parent);
    // Every group, those not built yet apart from the page until they come in.
    void buildAllGroups() { buildGroupsThrough(int(m_pages.size()) - 1, nullptr); }
    QWidget *makeGroupPage(int group);
    void loadGroupFromConfig(int group);
    void loadGeneralFromConfig(ConfigManager &c);
    void loadHotkeysFromConfig(ConfigManager &c);
    void loadPresetCombos();
    void addNavCards(int group);
    void addSearchEntries(int group);
    int m_groupsShown = 1 << 30;
    int m_groupsBuilt = 0;
    bool m_buildingGroups = false;
    QTimer *m_groupTimer = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    QPointer<ui::FormRow> m_highlighted;
    QTimer *m_highlightTimer = nullptr;

    // General.
    ui::Segment *m_theme = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_scale = nullptr;
    ui::Switch *m_autostart = nullptr;
    ui::Switch *m_alwaysAdmin = nullptr;
    ui::Switch *m_checkUpdate = nullptr;
    ui::Switch *m_minimizeToTray = nullptr;
    QComboBox *m_closeAction = nullptr;
    ui::Switch *m_trayRecording = nullptr;
    QList<QCheckBox *> m_assocBoxes;
    QLabel *m_assocStatus = nullptr;

    // Hotkeys.
    QHash<QString, HotkeyRow> m_hotkeyRows;
    QHash<QString, QComboBox *> m_presetCombos;
    QHash<QString, QLabel *> m_hotkeyStatus;
    QLabel *m_conflictBanner = nullptr;
    // The workflows that carry a hotkey, and the line under them.
    QWidget *m_workflowRows = nullptr;
    QLabel *m_workflowHint = nullptr;

    // Capture: flow strip.
    QLabel *m_flowSummary = nullptr;
    QFrame *m_flowStrip = nullptr;
    QList<QLabel *> m_flowIcons;
    // Saving and naming.
    ui::Segment *m_format = nullptr;
    QSlider *m_jpgQuality = nullptr;
    QLabel *m_jpgValue = nullptr;
    QLineEdit *m_nameTemplate = nullptr;
    QLabel *m_namePreview = nullptr;
    QLineEdit *m_defaultDir = nullptr;
    // Watermark.
    ui::Switch *m_wmEnabled = nullptr;
    QLineEdit *m_wmText = nullptr;
    QComboBox *m_wmAnchor = nullptr;
    QSpinBox *m_wmOpacity = nullptr;
    QSpinBox *m_wmFontSize = nullptr;
    QPushButton *m_wmColorButton = nullptr;
    QColor m_wmColor;
    // Behaviour.
    ui::Switch *m_copyAfter = nullptr;
    QComboBox *m_copyWhat = nullptr;
    ui::Switch *m_saveAfter = nullptr;
    ui::Switch *m_hidePins = nullptr;
    ui::Switch *m_globalMouse = nullptr;
    // After-capture chain.
    ui::Segment *m_chainChooser = nullptr;
    QComboBox *m_presetCopyWhat = nullptr;
    ui::FormRow *m_presetCopyWhatRow = nullptr;
    ui::Switch *m_afterUpload = nullptr;
    ui::Switch *m_afterPin = nullptr;
    ui::Switch *m_afterEdit = nullptr;
    ui::Switch *m_afterOcr = nullptr;
    ui::Switch *m_afterOpenFolder = nullptr;
    ui::Switch *m_afterExternal = nullptr;
    QLineEdit *m_externalProgram = nullptr;
    QPushButton *m_externalBrowse = nullptr;
    QLineEdit *m_externalArgs = nullptr;
    postcapture::Preset m_chainSets[4];
    int m_chainSlot = 0;
    bool m_chainLoading = false;
    // Upload.
    QCheckBox *m_s3Enabled = nullptr;
    QWidget *m_s3Panel = nullptr;
    QLineEdit *m_s3Endpoint = nullptr;
    QLineEdit *m_s3Bucket = nullptr;
    QLineEdit *m_s3Region = nullptr;
    QLineEdit *m_s3AccessKey = nullptr;
    QLineEdit *m_s3Secret = nullptr;
    bool m_s3SecretEdited = false;
    QLineEdit *m_s3Prefix = nullptr;
    QLineEdit *m_s3PublicBase = nullptr;
    QCheckBox *m_s3PathStyle = nullptr;
    QCheckBox *m_s3Https = nullptr;
    QLabel *m_s3Preview = nullptr;
    // Recording.
    QComboBox *m_recFormat = nullptr;
    QComboBox *m_recAudio = nullptr;
    QComboBox *m_recGain = nullptr;
    QSpinBox *m_gifWidth = nullptr;
    QComboBox *m_barMode = nullptr;
    QCheckBox *m_showClicks = nullptr;
    QCheckBox *m_showKeys = nullptr;
    QLabel *m_deviceLine = nullptr;
    std::function<void()> m_refreshDeviceLine;
    // Text recognition.
    QComboBox *m_ocrEngine = nullptr;
    ui::Switch *m_ocrAutoCopy = nullptr;
    QLabel *m_ocrStatus = nullptr;
    QProgressBar *m_ocrProgress = nullptr;
    QPushButton *m_ocrMain = nullptr;
    QPushButton *m_ocrFolder = nullptr;
    QPushButton *m_ocrUninstall = nullptr;

    // Pin.
    QSlider *m_pinOpacity = nullptr;
    QLabel *m_pinOpacityValue = nullptr;
    QComboBox *m_pinZoom = nullptr;
    ui::Switch *m_pinRounded = nullptr;
    ui::Switch *m_pinBorder = nullptr;
    QPushButton *m_pinBorderColorButton = nullptr;
    QColor m_pinBorderColor;
    ui::Switch *m_pinShadow = nullptr;
    QComboBox *m_pinPosition = nullptr;
    ui::Switch *m_pinOnTop = nullptr;
    ui::Switch *m_pinClickThrough = nullptr;
    QComboBox *m_pinDoubleClick = nullptr;
    QSlider *m_pinWheelStep = nullptr;
    QLabel *m_pinWheelStepValue = nullptr;
    QSlider *m_pinOpacityStep = nullptr;
    QLabel *m_pinOpacityStepValue = nullptr;
    ui::Switch *m_pinTabFocus = nullptr;
    ui::Switch *m_pinDragBlank = nullptr;
    ui::Switch *m_pinSaveSession = nullptr;
    ui::Switch *m_pinRestoreOnStart = nullptr;
    QSpinBox *m_pinRestoreLimit = nullptr;
    QLabel *m_pinSessionStat = nullptr;
    ui::Switch *m_pinAutoOcr = nullptr;
    ui::Switch *m_pinQrBadge = nullptr;

    // Privacy and data.
    QSpinBox *m_historyCapacity = nullptr;
    ui::Switch *m_trimDeletesFiles = nullptr;
    // Settings read from a hand-edited config.ini that would remove more, waiting for
    // the user's confirmation.
    ui::Banner *m_removalBanner = nullptr;
    void refreshRemovalBanner();
    QSpinBox *m_screenshotDirCap = nullptr;
    ui::Switch *m_netCheckUpdate = nullptr;
    QSpinBox *m_auditRetention = nullptr;
    ui::Switch *m_auditKeepImages = nullptr;
    QComboBox *m_armDefaultSecs = nullptr;
    QList<PrivacyLoc> m_privacyLocs;
    QLabel *m_privacyTotal = nullptr;
    int m_privacyScan = 0;
    // Gathers a burst of history and audit changes into one new count.
    QTimer *m_privacyRecount = nullptr;
    bool m_privacyRecountSizes = false;
    QLabel *m_historyStat = nullptr;
    QLabel *m_auditStat = nullptr;

    // AI.
    settingsai::EmbeddedCard m_aiServices;
    ui::Switch *m_aiResponses = nullptr;
    settingsai::EmbeddedCard m_aiProxy;

    // About.
    ui::Banner *m_updateBanner = nullptr;
    QWidget *m_dependencyCard = nullptr;
};

} // namespace vorpix
