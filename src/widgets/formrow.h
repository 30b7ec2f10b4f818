#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vorpix::ui {

// One row of a settings form: a text column (label, extras, hint) of a width measured
// in characters, so the controls of every row on a page start at the same x, beside
// or under a row of controls. A divider runs along its top edge.
class FormRow : public QWidget {
    Q_OBJECT
public:
    enum class Layout : int { Inline = 0, Stacked = 1 };
    Q_ENUM(Layout)

    explicit FormRow(QWidget *parent = nullptr);
    FormRow(const QString &label, const QString &hint, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setHint(const QString &hint);
    QString labelText() const;
    QString hintText() const;
    void setTextColumnCh(int ch);
    void setLayoutMode(Layout layout);
    Layout layoutMode() const { return m_layout; }
    void setHighlighted(bool highlighted);
    void setDivider(bool divider);
    void addControl(QWidget *widget);
    void addTextExtra(QWidget *widget);

    // The default column width in pixels, for widgets of a page aligned with the rows.
    static int textColumnWidth();

    void refreshTheme();
    void refitText();
    void applyLayout();
    void setLabelFonts();

    QLabel *label() const { return m_label; }
    QLabel *hint() const { return m_hint; }
    QWidget *textColumn() const { return m_textColumn; }
    QWidget *controlHost() const { return m_controlHost; }

private:
    QLabel *m_label = nullptr;
    QLabel *m_hint = nullptr;
    QList<QWidget *> m_extras;
    QWidget *m_textColumn = nullptr;
    QWidget *m_controlHost = nullptr;
    QHBoxLayout *m_controlLayout = nullptr;
    QVBoxLayout *m_textLayout = nullptr;
    QVBoxLayout *m_rootLayout = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    Layout m_layout = Layout::Inline;
    int m_textColumnCh = 0;
    bool m_divider = true;
    bool m_highlighted = false;
};

} // namespace vorpix::ui
