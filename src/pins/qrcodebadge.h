#pragma once

#include <QWidget>

namespace vorpix {

// The pill in a pin's lower-left corner that says a QR code ("二维码") or several
// ("%1 个码") were found; a click (press and release inside) emits clicked().
class QrCodeBadge : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeBadge(QWidget *parent);

    void setCodeCount(int count);
    int codeCount() const { return m_codeCount; }
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_codeCount = 0;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace vorpix
