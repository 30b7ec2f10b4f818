#pragma once

#include "ai/access/connectiontester.h"
#include "ai/aiprofile.h"
#include "ai/tokenlimits.h"
#include <QDialog>

#include <QHash>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace vorpix::ui {
class Badge;
class Banner;
class Button;
class TitleBar;
} // namespace vorpix::ui

namespace vorpix::aiaccess {

class FieldFix;
class ProviderPicker;

// The modal dialog that creates or edits one AI service: name, provider preset,
// address, key, model and two token limits. It can list the service's models and
// prove with one real message that the service answers, explaining every failure
// with what to fix. It never writes settings: the caller runs exec() and on
// acceptance reads profile() and newKey().
class AiServiceDialog : public QDialog {
    Q_OBJECT
public:
    AiServiceDialog(const AiProfile &profile, const QString &key, bool isNew, QWidget *parent = nullptr);
    ~AiServiceDialog() override;

    AiProfile profile() const { return draft(); }
    // The key to store for the profile; no value keeps the stored key.
    std::optional<QString> newKey() const;
    bool baseRowVisible() const;
    bool baseNeedVisible() const;
    // Shows a model-list result (public for the render dump).
    void presentFetch(const aiprofile::VerifyResult &result);

    // The key Fetch and Test send.
    QString effectiveKey() const;

    // Controls, for the checks that drive the dialog.
    ProviderPicker *picker() const { return m_picker; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *endpointField() const { return m_endpoint; }
    QLineEdit *keyField() const { return m_key; }
    QComboBox *modelBox() const { return m_model; }
    QLineEdit *contextField() const { return m_context; }
    QLineEdit *maxOutputField() const { return m_maxOutput; }
    ui::Badge *contextBadge() const { return m_contextBadge; }
    ui::Badge *maxOutputBadge() const { return m_maxOutputBadge; }
    QLabel *contextNote() const { return m_contextNote; }
    QLabel *maxOutputNote() const { return m_maxOutputNote; }
    ui::Button *fetchButton() const { return m_fetchButton; }
    ui::Button *restoreButton() const { return m_restoreButton; }
    ui::Button *testButton() const { return m_testButton; }
    ui::Button *saveButton() const { return m_saveButton; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    QLabel *modelStatus() const { return m_modelStatus; }
    QLabel *keyState() const { return m_keyState; }
    QLabel *keyError() const { return m_keyError; }
    QLabel *endpointError() const { return m_endpointError; }
    QLabel *presetFacts() const { return m_presetFacts; }
    FieldFix *endpointFix() const { return m_endpointFix; }
    QFrame *resultArea() const { return m_resultArea; }
    ui::Banner *resultBanner() const { return m_resultBanner; }
    ConnectionTester *tester() const { return m_tester; }

private:
    void buildUi();
    void loadFrom(const AiProfile &profile);
    void applyTheme();
    void onPresetChosen(const QString &key);
    void refreshPresetMeta();
    bool presetHidesBase() const;
    void refreshModelChoices(const QList<QString> &models, bool fromEndpoint);
    void refreshLimits();
    void clearOutcome();
    void updateGates();
    void setBusy(bool fetching, bool testing);
    AiProfile draft() const;
    // Editing, with the preset the dialog loaded and the address's host unchanged: the
    // stored key belongs to this service and may be sent to it.
    bool sameStoredService() const;
    void refreshKeyRow();
    void onInputEdited();
    void onSave();
    void onFetch();
    void onTest();
    void presentTest(const TestOutcome &outcome);
    void presentVerifyError(const aiprofile::VerifyError &error);
    void showResult(int kind, const QString &title, const QString &text, const QString &actionText,
                    std::function<void()> action);
    void showModelStatus(const QString &text, bool ok);

    AiProfile m_initial;
    QString m_initialKey;
    QString m_loadedPreset; // the picker's key right after loading
    bool m_creating = false;
    bool m_listFromEndpoint = false;
    bool m_fetching = false;
    bool m_testing = false;
    QHash<QString, aiprofile::TokenLimits> m_modelLimits;
    ConnectionTester *m_tester = nullptr;
    ui::TitleBar *m_titleBar = nullptr;
    QLineEdit *m_name = nullptr;
    ProviderPicker *m_picker = nullptr;
    QLabel *m_presetHint = nullptr;
    QLabel *m_presetFacts = nullptr;
    QWidget *m_endpointRow = nullptr;
    QLineEdit *m_endpoint = nullptr;
    QLabel *m_endpointNotice = nullptr;
    QLabel *m_endpointError = nullptr;
    QLabel *m_endpointHint = nullptr;
    FieldFix *m_endpointFix = nullptr;
    QLineEdit *m_key = nullptr;
    QAction *m_keyToggle = nullptr;
    QLabel *m_keyState = nullptr;
    QLabel *m_keyError = nullptr;
    QComboBox *m_model = nullptr;
    ui::Button *m_fetchButton = nullptr;
    ui::Button *m_restoreButton = nullptr;
    QLabel *m_modelStatus = nullptr;
    QLineEdit *m_context = nullptr;
    QLineEdit *m_maxOutput = nullptr;
    ui::Badge *m_contextBadge = nullptr;
    ui::Badge *m_maxOutputBadge = nullptr;
    QLabel *m_contextNote = nullptr;
    QLabel *m_maxOutputNote = nullptr;
    QFrame *m_resultArea = nullptr;
    ui::Banner *m_resultBanner = nullptr;
    ui::Button *m_testButton = nullptr;
    ui::Button *m_cancelButton = nullptr;
    ui::Button *m_saveButton = nullptr;
};

// "128,000" → 128000; nothing for an empty text, zero, other characters or more than
// 4294967295.
std::optional<quint32> parseTokens(const QString &text);

} // namespace vorpix::aiaccess
