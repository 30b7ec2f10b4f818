#pragma once

#include "widgets/dialogchrome.h"

#include <QDialog>

class QLineEdit;

namespace vorpix {

// Asks, before an AI annotation of a capture, what the AI should concentrate on: a
// free-text field, four preset intents, "跳过" (let the AI decide) and "开始标注".
class IntentDialog : public ui::FramelessDialog {
    Q_OBJECT
public:
    explicit IntentDialog(QWidget *parent = nullptr);

    // Empty when the user skipped; otherwise the field's text, trimmed.
    QString intent() const;
    void applyTheme();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    bool m_skipped = false;
};

} // namespace vorpix
