#pragma once

#include "ai/access/connectiontester.h"
#include "ai/aiprofile.h"
#include "widgets/card.h"

#include <QHash>
#include <QSet>

#include <functional>

class QDialog;
class QFrame;
class QVBoxLayout;

namespace vorpix::ui {
class Empty;
}

namespace vorpix::aiaccess {

// The card of the settings' AI tab that lists every AI service profile with its
// protocol, model, address, limits and last test, and makes current, tests, shares,
// edits, deletes, creates and imports them. Every change is written to the settings
// store at once; what the user should hear leaves as notice(kind, text) (0 information,
// 1 success, 2 warning, 3 error).
class AiServicesCard : public ui::Card {
    Q_OBJECT
public:
    struct RowResult {
        bool ok = false;
        QString text;
        bool fixable = false; // the line ends with a link that opens the editor
    };

    explicit AiServicesCard(QWidget *parent = nullptr);
    ~AiServicesCard() override;

    void reload() { rebuild(); }
    // The "ai.profile" share text of a profile with that key (empty: without a key).
    static QString shareTextFor(const AiProfile &profile, const QString &key);
    // The name, or "name (n)" with the first free n from 2, so no profile has it twice.
    static QString uniqueName(const QString &name, const QList<AiProfile> &profiles);

    int rowCount() const;
    bool emptyStateVisible() const;
    QString rowTextForTesting(int row) const;
    bool triggerRowActionForTesting(int row, const QString &action);
    QFrame *rowFrame(int row) const;

    void setCurrent(const QString &id);
    void runTest(const QString &id);
    // Copies the share text; with the key only when asked to, and then marked secret.
    void share(const QString &id, bool withKey);
    void openEditor(const QString &id);
    void remove(const QString &id);
    void openCreator();
    void openImporter();

    // Asked before a profile is deleted; given its name.
    std::function<bool(const QString &name)> confirmRemoval;
    // When set, sharing hands the text here instead of to the clipboard; `secret` is
    // true when it holds a key.
    std::function<void(const QString &text, bool secret)> clipboardSink;
    // Runs a modal dialog of the card (service or import dialog); exec() by default.
    std::function<int(QDialog &dialog)> runDialog;

Q_SIGNALS:
    void notice(int kind, const QString &text);

private:
    void rebuild();
    QFrame *buildRow(const AiProfile &profile, bool isCurrent);
    void presentTest(const QString &id, const TestOutcome &outcome);
    void applyTheme();
    // Writes to the store without the store's change signal rebuilding the rows.
    void writeQuietly(const std::function<void()> &write);

    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    ui::Empty *m_emptyState = nullptr;
    QHash<QString, RowResult> m_results;
    QSet<QString> m_testing;
    bool m_suppressReload = false;
};

} // namespace vorpix::aiaccess
