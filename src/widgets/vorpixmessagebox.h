#pragma once

#include "widgets/dialogchrome.h"

#include <QDialog>

namespace vorpix {

// The program's only message box: frameless, rounded, themed and modal, with a title
// bar, a round icon for its kind, a body text and one or two buttons.
//
// Rich-text bodies render markup: callers that put outside text into one (file names,
// paths, AI replies) pass it through escaped() first, or use PlainText.
class VorpixMessageBox : public ui::FramelessDialog {
    Q_OBJECT
public:
    enum Result { Yes = 0, No = 1 };
    Q_ENUM(Result)
    enum Format { PlainText = 0, RichText = 1 };
    Q_ENUM(Format)
    enum Kind { Info = 0, Warning = 1, Critical = 2, Question = 3 };

    VorpixMessageBox(QWidget *parent, Kind kind, const QString &title, const QString &text,
                     const QString &primaryText, const QString &secondaryText, Format format = PlainText);

    static void info(QWidget *parent, const QString &title, const QString &text, Format format = PlainText);
    static void warning(QWidget *parent, const QString &title, const QString &text, Format format = PlainText);
    static void critical(QWidget *parent, const QString &title, const QString &text, Format format = PlainText);
    static Result confirm(QWidget *parent, const QString &title, const QString &text, const QString &yesText = {},
                          const QString &noText = {}, Format format = PlainText);
    // Asks with "否" as the default answer: Enter answers No.
    static Result confirmCautious(QWidget *parent, const QString &title, const QString &text);
    // Asks as confirmCautious does, with `details` below the text in a read-only view
    // that scrolls where they are long (`detailsName` is its accessible name): whole up
    // to `maxChars` characters, the view's own bound (it lays out only the lines in
    // sight).
    static Result confirmWithDetails(QWidget *parent, const QString &title, const QString &text,
                                     const QString &details, const QString &detailsName, qsizetype maxChars);
    // Tells something and offers one more thing to do ("在文件夹中显示") beside "确定",
    // which stays the default: true only when the user pressed that button, never for
    // Enter, Esc or closing the box.
    static bool informWithAction(QWidget *parent, const QString &title, const QString &text, const QString &actionText,
                                 Format format = PlainText);

    // Outside text made safe for a RichText body: markup characters escaped, line
    // breaks kept.
    static QString escaped(const QString &text);

    // The kind's round icon for a device pixel ratio.
    static QPixmap kindPixmap(Kind kind, qreal dpr);

    void applyTheme();
    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // "否" becomes the default answer.
    void makeNoTheDefault();

    Kind m_kind = Info;
};

} // namespace vorpix
