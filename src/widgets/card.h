/*
 * Declares a panel whose owner fills the layout from body() and may add a header at any time; the
 * child widgets and layouts are owned through Qt's parent tree, so the raw pointers are not
 * deleted by hand.
 */
#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vorpix::ui {

// The kit's container panel: a rounded, bordered frame with an optional header above
// a vertical body for the owner's content. An accent tints the border.
class Card : public QFrame {
    Q_OBJECT
public:
    enum class Padding : int { Normal = 0, Compact = 1, Flush = 2 };
    Q_ENUM(Padding)
    enum class Accent : int { None = 0, Brand = 1, Danger = 2, Warning = 3, Ai = 4 };
    Q_ENUM(Accent)
    enum class HeadNote : int { Below = 0, Trailing = 1 };
    Q_ENUM(HeadNote)

    explicit Card(QWidget *parent = nullptr);

    // Exists from construction on, with or without a header.
    QVBoxLayout *body() const { return m_body; }
    void setHeader(const QString &title, const QString &subtitle = {}, HeadNote note = HeadNote::Below);
    // Needs an earlier setHeader() call; otherwise the widget is not added.
    void addHeadWidget(QWidget *widget);
    void setPadding(Padding padding);
    void setAccent(Accent accent);
    void setFrameless(bool frameless);
    void refreshTheme();

    // This and the two label getters return null until setHeader() has been called.
    QWidget *header() const { return m_header; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    void placeSubtitle(HeadNote note);

    QVBoxLayout *m_root = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    QWidget *m_titleColumn = nullptr;
    QVBoxLayout *m_titleColumnLayout = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    Padding m_padding = Padding::Normal;
    Accent m_accent = Accent::None;
    // The placement now in effect, written by placeSubtitle() so that setHeader() can tell when to
    // move the label.
    HeadNote m_note = HeadNote::Below;
    bool m_frameless = false;
};

} // namespace vorpix::ui
