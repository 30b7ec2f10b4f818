#pragma once

#include "widgets/dialogchrome.h"

#include <QDialog>

class QLineEdit;

namespace vorpix {

// Asks, before an AI annotation of a capture, what the AI should concentrate on: a
// free-text field, four preset intents, "跳过" (let the AI decide) and "开始标注".
class IntentDialog : public QDialog {
    Q_OBJECT
public:
    explicit IntentDialog(QWidget *parent = nullptr);

    // Empty when the user skipped; otherwise the field's text, trimmed.
    QString intent() const;
    void applyTheme();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    ui::WindowDrag m_drag;
    bool m_skipped = false;
};

} // namespace vorpix
