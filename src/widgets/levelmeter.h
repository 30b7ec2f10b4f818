#pragma once

#include <QWidget>

namespace vorpix::ui {

// An eight-bar audio level meter. Takes levels many times a second and repaints only
// when the number of lit bars changes.
class LevelMeter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
public:
    explicit LevelMeter(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static int barHeight(int i);
    int litBars() const;
    double level() const { return m_level; }
    bool isActive() const { return m_active; }

    void setLevel(double level);
    void setActive(bool active);

Q_SIGNALS:
    void levelChanged(double level);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_level = 0.0;
    bool m_active = false;
};

} // namespace vorpix::ui
