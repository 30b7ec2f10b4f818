#pragma once

#include "widgets/iconfactory.h"

#include <QPushButton>

namespace vorpix::ui {

// The kit's push button: its whole look comes from its variant, its size and the
// theme, with an optional leading icon and an optional key chip at the right end.
class Button : public QPushButton {
    Q_OBJECT
public:
    enum class Variant : int { Default = 0, Primary = 1, Ghost = 2, Danger = 3, DangerSolid = 4, SuccessSolid = 5 };
    Q_ENUM(Variant)
    enum class SizeVariant : int { Small = 0, Medium = 1, Large = 2 };
    Q_ENUM(SizeVariant)

    explicit Button(QWidget *parent = nullptr);
    Button(const QString &text, Variant variant, QWidget *parent = nullptr);

    void setVariant(Variant variant);
    Variant variant() const { return m_variant; }
    void setSizeVariant(SizeVariant size);
    SizeVariant sizeVariant() const { return m_size; }
    void setKbd(const QString &keys);
    QString kbd() const { return m_kbd; }
    void setLeadingIcon(IconFactory::Kind kind);
    void clearLeadingIcon();
    bool hasLeadingIcon() const { return m_hasLeadingIcon; }

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    // Where the key chip is drawn (an empty rectangle without one).
    QRect kbdChipRect() const;

    void refreshTheme();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Variant m_variant = Variant::Default;
    SizeVariant m_size = SizeVariant::Medium;
    QString m_kbd;
    IconFactory::Kind m_leadingIcon = IconFactory::Square;
    bool m_hasLeadingIcon = false;
};

} // namespace vorpix::ui
