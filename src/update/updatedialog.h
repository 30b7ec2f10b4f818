#pragma once

#include "update/updateservice.h"
#include "widgets/iconfactory.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace vorpix {

namespace ui {
class Button;
class TitleBar;
} // namespace ui

// The square badge at the left of the dialog's header: a tinted rounded square with
// an icon, repainted only when its icon or colour changes.
class VersionHeadIcon : public QWidget {
public:
    explicit VersionHeadIcon(QWidget *parent = nullptr);
    // Sets both; true when something changed (and a repaint was asked for).
    bool setIcon(IconFactory::Kind kind, const QColor &color);
    IconFactory::Kind kind() const { return m_kind; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconFactory::Kind m_kind = IconFactory::Download;
    QColor m_color;
};

// The window in which the user sees a pending update and acts on it: the version,
// release date, size and notes; the download with its bar, sizes, speed and time left;
// and the buttons of the phase (download, pause, resume, cancel, skip, show in the
// folder, restart to install). It keeps no update state: everything comes from the
// update service, every button calls it, and its signals re-render the dialog.
// At most one exists; showOrFocus opens it or brings it forward.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    // The service defaults to the process-wide one (tests give their own).
    UpdateDialog(const QString &version, const QString &notes, const QString &downloadUrl, const QString &pubDate,
                 QWidget *parent = nullptr, UpdateService *service = nullptr);
    ~UpdateDialog() override;

    static void showOrFocus(QWidget *parent, UpdateService *service = nullptr);
    // The open dialog, or null.
    static UpdateDialog *current();

    void applyPhase(UpdateService::Phase phase, int percent);
    void applyStats(qint64 received, qint64 total, double bytesPerSec, qint64 etaSeconds);
    void buildNotes(const QString &notes);
    void applyThemeQss();

    // The statistics line's parts joined ("" when none): sizes, speed, time left.
    static QString statsText(qint64 received, qint64 total, double bytesPerSec, qint64 etaSeconds);
    // "剩 59 秒", "剩 1 分", "剩 1 分 1 秒", "剩 >1 小时"; empty below 0.
    static QString etaText(qint64 etaSeconds);
    // The release notes as the rows show them: one line each, list markers dropped.
    static QStringList noteLines(const QString &notes);

private:
    void onActionClicked();
    void onSecondaryClicked();
    void onDismissClicked();
    void showNotice(const QString &text, bool failure);

    UpdateService *m_service = nullptr;
    QString m_downloadUrl;
    QString m_version;
    ui::TitleBar *m_titleBar = nullptr;
    VersionHeadIcon *m_headIcon = nullptr;
    QLabel *m_headTitle = nullptr;
    QLabel *m_headMeta = nullptr;
    QLabel *m_progText = nullptr;
    QLabel *m_progStat = nullptr;
    QProgressBar *m_progress = nullptr;
    QVBoxLayout *m_notesLayout = nullptr;
    ui::Button *m_secondary = nullptr;
    ui::Button *m_dismiss = nullptr;
    ui::Button *m_action = nullptr;
};

} // namespace vorpix
