#pragma once

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The product showcase at the end of the About page: a link to the download page, a
// two-column grid of cards presenting the publisher's other products (each opens a
// detail dialog), and the community buttons. Also the web site and documentation
// addresses the About page links to. A fixed table built into the program; nothing
// is downloaded or stored.
namespace vorpix::promo {

struct PromoStat {
    QString value;
    QString label;
};
struct PromoFeature {
    QString title;
    QString desc;
};
struct PromoLink {
    QString label;
    QString target;
    bool copy = false; // copies the target instead of opening it
};
struct PromoInfo {
    QString icon;
    QColor color;
    QString title;
    QString subtitle;
    QString description;
    QList<PromoStat> stats;
    QStringList tags;
    QList<PromoFeature> features;
    QList<PromoLink> links;
    QString website;
};

// A card that reacts on the left button's press.
class ClickableCard : public QFrame {
public:
    using QFrame::QFrame;
    ~ClickableCard() override;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The frameless detail dialog of one product, moved by its own bar.
class PromoDetailDialog : public QDialog {
    Q_OBJECT
public:
    PromoDetailDialog(const PromoInfo &entry, QWidget *parent);
    ~PromoDetailDialog() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint dragOffset;
    bool dragging = false;
};

QWidget *buildSection(QWidget *parent);
QString officialSiteUrl();
QString docsUrl();
int promoCount();
QDialog *createDetailDialogForTest(int index, QWidget *parent);

// The table and the icon drawing, for tests and the render dumps.
QList<PromoInfo> promoApps();
QPixmap drawPromoIcon(const QString &key, const QColor &color, int size);

} // namespace vorpix::promo
