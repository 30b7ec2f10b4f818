#pragma once

#include "widgets/dialogchrome.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace vorpix {

// The program's colour chooser: a hue/saturation pad with a value bar, an old/new
// preview, theme swatches, a hexadecimal field, an eyedropper and, when asked for, an
// opacity slider. Callers use pick().
class ColorPickerDialog : public ui::FramelessDialog {
    Q_OBJECT
public:
    // Hue across, saturation down, at the current value.
    class SvPad : public QWidget {
    public:
        explicit SvPad(QWidget *parent = nullptr);
        std::function<void(int, int)> onChanged;
        int hue = 0;
        int saturation = 0;
        int value = 255;

    protected:
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;
        void mouseMoveEvent(QMouseEvent *event) override;

    private:
        void pickAt(const QPoint &pos);
    };

    // The value (brightness) at the current hue and saturation.
    class HueBar : public QWidget {
    public:
        explicit HueBar(QWidget *parent = nullptr);
        std::function<void(int)> onChanged;
        int hue = 0;
        int saturation = 0;
        int value = 255;

    protected:
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;
        void mouseMoveEvent(QMouseEvent *event) override;

    private:
        void pickAt(const QPoint &pos);
    };

    ColorPickerDialog(const QColor &initial, QWidget *parent, const QString &title = {}, bool showAlpha = false);

    // Runs the dialog; the chosen colour, or an invalid one when cancelled.
    static QColor pick(const QColor &initial, QWidget *parent, const QString &title = {}, bool showAlpha = false);

    // The colour of the screen at a global (logical) point, from the screen under it;
    // invalid when there is no screen there or the grab fails.
    static QColor screenColorAt(const QPoint &globalPos);

    void syncFromColor(bool fromHexField);
    void applyTheme();
    void startEyedropper();
    void centerOnOwnerWindow(QWidget *owner);

    QColor currentColor() const { return m_current; }
    QColor oldColor() const { return m_oldColor; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_current;
    QColor m_oldColor;
    SvPad *m_pad = nullptr;
    HueBar *m_bar = nullptr;
    QLabel *m_preview = nullptr;
    QLineEdit *m_hex = nullptr;
    QSlider *m_opacity = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QPushButton *m_dropper = nullptr;
};

} // namespace vorpix
