#pragma once

#include "widgets/dialogchrome.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace vorpix {

class AiRequestHandle;
class LongAnswerView;

// A small floating panel beside a pin that asks the AI one question about the pin's
// image and streams the answer: four presets (explain, translate, summarize, OCR), a
// Stop button, Escape or ✕ to close. It asks nothing while no AI key is usable. The
// request belongs to the bubble: Stop and closing cancel it in every state (also while
// the client waits to retry), after which nothing of it arrives. It closes by itself
// only when asked and deletes itself then. The answer shows as plain text in a view
// that lays out only what is in view, so a model that sends megabytes does not hold
// the program; the bubble takes as much of one answer as the chat takes of a turn
// and says where it stopped taking it.
class AiChatBubble : public QWidget {
    Q_OBJECT
public:
    explicit AiChatBubble(const QPixmap &image, QWidget *parent = nullptr);
    ~AiChatBubble() override;

    void showNextTo(const QPoint &topLeft);
    // Starts a preset ("explain", "translate", "summarize", "ocr"; any other key asks
    // for a description); ignored while an answer streams.
    void launchPreset(const QString &key);
    QString promptFor(const QString &key) const;
    // `readsText`: the question asks for the image's text (the "ocr" preset).
    void startStreaming(const QString &prompt, bool readsText = false);
    void appendDelta(const QString &text);
    void setBusy(bool busy);
    bool isBusy() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void stop();
    void endRequest();
    void appendError(const QString &message);
    void cutOff();

    QPixmap m_image;
    std::unique_ptr<AiRequestHandle> m_reply;
    quint64 m_generation = 0;
    bool m_streaming = false;
    qsizetype m_answerChars = 0;
    bool m_cut = false;
    // The answer of a text-reading preset ("ocr"), kept with the image's history rows
    // once it has come whole.
    bool m_readingText = false;
    QString m_readText;
    QLabel *m_title = nullptr;
    LongAnswerView *m_output = nullptr;
    QPushButton *m_explainButton = nullptr;
    QPushButton *m_translateButton = nullptr;
    QPushButton *m_summarizeButton = nullptr;
    QPushButton *m_ocrButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    ui::WindowDrag m_drag;
};

} // namespace vorpix
