#pragma once

#include "widgets/iconfactory.h"

#include <QFrame>
#include <QList>

#include <optional>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace vorpix::ui {

// A row of mutually exclusive buttons in a sunken frame, optionally with icons; reports
// the chosen index.
class Segment : public QFrame {
    Q_OBJECT
public:
    explicit Segment(QWidget *parent = nullptr);

    void addItem(const QString &text, std::optional<IconFactory::Kind> icon = std::nullopt,
                 const char *description = nullptr);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    int count() const { return m_buttons.size(); }
    QPushButton *itemAt(int index) const;
    void refreshTheme();

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    QHBoxLayout *m_layout = nullptr;
    QButtonGroup *m_group = nullptr;
    QList<QPushButton *> m_buttons;
    QList<std::optional<IconFactory::Kind>> m_icons;
    int m_current = -1;
};

} // namespace vorpix::ui
