#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace vorpix {

// A top-level window for one image: shows it and hands it on (pin it to the desktop).
// An empty file path means the image has no file. It deletes itself when closed and
// reports the image it holds every time it closes.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const QPixmap &image, const QString &filePath, QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    QString filePath() const { return m_filePath; }

Q_SIGNALS:
    void pinRequested(const QPixmap &image);
    void editingFinished(const QPixmap &image);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap m_image;
    QString m_filePath;
};

} // namespace vorpix
