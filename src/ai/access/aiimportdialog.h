#pragma once

#include "ai/aiprofileshare.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;

namespace vorpix::ui {
class Button;
}

namespace vorpix::aiaccess {

class ConnectionTester;

// The modal dialog in which an AI profile share text ("ai.profile" or a bundle) that
// another application produced is pasted, previewed and handed to the caller for
// import. A single profile can be checked against its service and its model corrected
// first. The dialog stores nothing: the caller reads items() after exec().
class AiImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit AiImportDialog(QWidget *parent = nullptr);
    ~AiImportDialog() override;

    // Parses the paste field now and rebuilds the preview (150 ms after the last edit
    // otherwise).
    void reparse();
    QPlainTextEdit *pasteEdit() const { return m_paste; }
    QList<AiProfileShare::ImportItem> items() const { return m_items; }

    // The texts the preview shows, one label a line.
    QString previewTextForTesting() const;
    ui::Button *importButton() const { return m_importButton; }
    ui::Button *templateButton() const { return m_templateButton; }
    ui::Button *clipboardButton() const { return m_clipboardButton; }
    QLabel *footerNote() const { return m_footerNote; }
    QComboBox *modelBox() const { return m_modelBox; }
    QWidget *previewHost() const { return m_previewHost; }
    QTimer *debounceTimer() const { return m_debounce; }

    static QString templateText();
    // The paste button takes at most this much of the clipboard's text: share texts are
    // far smaller.
    static constexpr qint64 kMaxPastedBytes = 1024 * 1024;
    // What the paste button does: the clipboard's text into the paste field, read within
    // bounds (another program's off the GUI thread).
    void pasteClipboard();

private:
    void clearPreview();
    void showError(const QString &message);
    void showSingle(const AiProfileShare::ImportItem &item);
    void showBundle(const AiProfileShare::ImportResult &result);
    void applyTheme();
    void onImport();

    QList<AiProfileShare::ImportItem> m_items;
    ConnectionTester *m_tester = nullptr;
    QPlainTextEdit *m_paste = nullptr;
    ui::Button *m_templateButton = nullptr;
    ui::Button *m_clipboardButton = nullptr;
    QWidget *m_previewHost = nullptr;
    QVBoxLayout *m_previewLayout = nullptr;
    QComboBox *m_modelBox = nullptr;
    ui::Button *m_importButton = nullptr;
    QLabel *m_footerNote = nullptr;
    QTimer *m_debounce = nullptr;
};

} // namespace vorpix::aiaccess
