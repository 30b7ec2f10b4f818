#pragma once

#include <QLabel>

namespace vorpix::ui {

// A one-line label that shows as much of its text as its width holds, cut with "…"
// where the mode says. It measures with the font it really draws with (its style
// sheet's, once polished) and the room its layout really gives it, again after every
// resize and font or style change. text() is what is shown; fullText() (and the
// accessible name) the whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideMiddle, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    // As wide as the whole text would like, but content with any width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide_();

    QString m_full;
    Qt::TextElideMode m_mode;
};

} // namespace vorpix::ui
