#pragma once

#include "widgets/iconfactory.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vorpix::ui {

// What a list shows when it has nothing to show: an icon in a tinted square, a title,
// a text, optional actions and a footnote, centred.
class Empty : public QWidget {
    Q_OBJECT
public:
    explicit Empty(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setText(const QString &text);
    void setFootnote(const QString &footnote);
    void addAction(QWidget *widget);
    void setIcon(IconFactory::Kind kind);
    // The text and the footnote wrap at 46 characters, or narrower where the host is
    // narrower: at most `pixels` wide (0: no limit but the 46 characters).
    void setTextWidth(int pixels);
    void refreshTheme();

private:
    void fitText(QLabel *label);

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_footnote = nullptr;
    QWidget *m_actionsHost = nullptr;
    QHBoxLayout *m_actions = nullptr;
    IconFactory::Kind m_kind = IconFactory::Info;
    int m_textWidth = 0;
};

} // namespace vorpix::ui
