#pragma once

#include <QFrame>

class QHBoxLayout;
class QSpacerItem;
class QLabel;
class QPushButton;

namespace vorpix::ui {

// The title bar of the program's frameless windows: title, optional subtitle, an
// optional widget at the left end, a trailing area and up to three caption buttons
// that report what the user asked for. Pressing on the bar moves the window.
class TitleBar : public QFrame {
    Q_OBJECT
public:
    enum class Button : int { Minimize = 1, Maximize = 2, Close = 4 };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)
    Q_ENUM(Button)

    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setSubtitle(const QString &subtitle);
    void setLeading(QWidget *widget);
    void setLogo(const QPixmap &logo);
    void addTrailing(QWidget *widget);
    void setButtons(Buttons buttons);
    Buttons buttons() const { return m_buttons; }
    void setShellMode(bool shell);
    bool isShellMode() const { return m_shell; }
    void refreshTheme();

    QWidget *leading() const { return m_leading; }

Q_SIGNALS:
    void minimizeRequested();
    void maximizeToggled();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildCaptionButtons();
    void styleCaptionButton(QPushButton *button, bool hovered);
    void updateCaptionIcons();

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_leading = nullptr;
    QHBoxLayout *m_row = nullptr;
    QSpacerItem *m_gap = nullptr; // between the title (or leading widget) and the trailing widgets
    QHBoxLayout *m_trailing = nullptr;
    QHBoxLayout *m_captions = nullptr;
    QPushButton *m_minimize = nullptr;
    QPushButton *m_maximize = nullptr;
    QPushButton *m_close = nullptr;
    Buttons m_buttons = Buttons(Button::Minimize) | Button::Maximize | Button::Close;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_windowFilterInstalled = false;
    bool m_shell = false;
};

} // namespace vorpix::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(vorpix::ui::TitleBar::Buttons)
