#include "annotate/editorwindow.h"

#include "widgets/iconfactory.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorpix {

EditorWindow::EditorWindow(const QPixmap &image, const QString &filePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_image(image)
    , m_filePath(filePath)
{
    setObjectName(QStringLiteral("VxEditorWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(filePath.isEmpty() ? tr("Vorpix · 图片") : QFileInfo(filePath).fileName() + QStringLiteral(" · Vorpix"));

    auto *view = new QLabel;
    view->setPixmap(image);
    view->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea;
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);

    auto *pin = new QPushButton(IconFactory::make(IconFactory::Pin, palette().color(QPalette::ButtonText)), tr("钉到桌面"));
    pin->setObjectName(QStringLiteral("VxEditorPin"));
    connect(pin, &QPushButton::clicked, this, [this] { Q_EMIT pinRequested(m_image); });
    auto *close = new QPushButton(tr("关闭"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pin);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // Room for the image, within four fifths of the screen.
    const QSize logical = image.deviceIndependentSize().toSize().expandedTo(QSize(320, 200));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 4 / 5 : QSize(1280, 800);
    resize(logical.boundedTo(room) + QSize(40, 80));
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT editingFinished(m_image);
    QWidget::closeEvent(event);
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace vorpix
