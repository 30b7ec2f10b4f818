#pragma once

#include "widgets/iconfactory.h"

#include <QFrame>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace vorpix::ui {

// An inline notice: a soft-tinted box with a semantic icon, an optional bold title, a
// wrapping text held to a readable line length, and optional actions at the right.
class Banner : public QFrame {
    Q_OBJECT
public:
    enum class Kind : int { Info = 0, Success = 1, Warning = 2, Danger = 3, Ai = 4 };
    Q_ENUM(Kind)

    // The text column: its width is capped and its height follows its width, so long
    // texts wrap inside layouts instead of widening the window.
    class TextColumn : public QWidget {
    public:
        using QWidget::QWidget;
        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;
        int heightForWidth(int width) const override;
        bool hasHeightForWidth() const override;

        int maxTextWidth = 0; // 0 = no limit
    };

    explicit Banner(Kind kind = Kind::Info, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setText(const QString &text);
    void addAction(QWidget *widget);
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setIcon(std::optional<IconFactory::Kind> icon);
    void refreshTheme();

    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    QLabel *iconLabel() const { return m_icon; }
    TextColumn *textColumn() const { return m_column; }

private:
    QLabel *m_icon = nullptr;
    TextColumn *m_column = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QHBoxLayout *m_actions = nullptr;
    Kind m_kind = Kind::Info;
    std::optional<IconFactory::Kind> m_iconOverride;
};

} // namespace vorpix::ui
