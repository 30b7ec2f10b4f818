/*
 * Finds and presses dialog buttons by caption in the accessibility tree, and converts element ids
 * and element descriptions between tool calls and text. The three button functions each take a
 * fresh listing of the window, collect its combo box rectangles, and apply the same button and
 * combo tests, so counting, naming and pressing agree on what a button is. Nothing is kept between
 * calls, so a count or a name list may be stale by the time a button is pressed. An empty listing
 * gives 0, an empty list or an empty string.
 */
#include "mcp/mcpelements.h"

#include "mcp/mcptools.h"

#include <QRegularExpression>

#include <cmath>

namespace vorpix::mcptools {

namespace {

bool isDialogButton(const a11y::UiElement &e)
{
    return e.controlType == QLatin1String("Button") || e.controlType == QLatin1String("SplitButton");
}

bool rectIsValid(const QRect &r)
{
    // QRect's right() is left() + width() - 1, so a rectangle one pixel wide has right equal to
    // left and passes, while a default-constructed one has right at -1 and fails.
    return r.right() >= r.left() && r.bottom() >= r.top();
}

qint64 rectArea(const QRect &r)
{
    // Widened before multiplying, since the product of two int sides can exceed 32 bits.
    return qint64(r.width()) * qint64(r.height());
}

// The drop-down arrow of a combo box: a smaller button whose centre lies inside it.
bool insideCombo(const a11y::UiElement &button, const QList<QRect> &combos)
{
    if (!rectIsValid(button.rect) || combos.isEmpty())
        return false;
    const QRect &r = button.rect;
    const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    for (const QRect &c : combos) {
        // The area test is strict, so a button as large as the combo box or larger stays a dialog
        // button. A 20x24 arrow (480) at the end of a 200x24 combo (4800) is dropped.
        if (c.contains(centre) && rectArea(r) < rectArea(c))
            return true;
    }
    return false;
}

bool nameHasOne(const QString &name, const QStringList &names, bool exact)
{
    for (const QString &n : names) {
        // The loose form also finds "Save" in "Don't Save", and an empty caption would match any
        // name, so callers must pass specific, non-empty captions.
        if (exact ? name.compare(n, Qt::CaseInsensitive) == 0 : name.contains(n, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QList<QRect> dialogButtonFilter(const QList<a11y::UiElement> &elements)
{
    QList<QRect> out;
    for (const a11y::UiElement &e : elements) {
        if (e.controlType == QLatin1String("ComboBox") && rectIsValid(e.rect))
            out.append(e.rect);
    }
    return out;
}

// A dialog's buttons follow its other controls in the tree: a file dialog lists every
// file of its folder first, so the scan for buttons has no small cap.
constexpr int kDialogScanLimit = 100000;

int countButtonsByNames(quint64 hwnd, const QStringList &names)
{
    QString err;
    const QList<a11y::UiElement> elements = a11y::listClickableElements(hwnd, kDialogScanLimit, &err);
    const QList<QRect> combos = dialogButtonFilter(elements);
    int count = 0;
    for (const a11y::UiElement &e : elements) {
        if (isDialogButton(e) && !insideCombo(e, combos) && nameHasOne(e.name, names, false))
            ++count;
    }
    return count;
}

QStringList dialogButtonNames(quint64 hwnd)
{
    QString err;
    const QList<a11y::UiElement> elements = a11y::listClickableElements(hwnd, kDialogScanLimit, &err);
    const QList<QRect> combos = dialogButtonFilter(elements);
    QStringList names;
    for (const a11y::UiElement &e : elements) {
        // The duplicate check is case-sensitive: "OK" and "Ok" are both listed, though matching by
        // caption ignores case.
        if (isDialogButton(e) && !insideCombo(e, combos) && !e.name.isEmpty() && !names.contains(e.name))
            names.append(e.name);
    }
    return names;
}

QString invokeButtonByNames(quint64 hwnd, const QStringList &names)
{
    QString err;
    const QList<a11y::UiElement> elements = a11y::listClickableElements(hwnd, kDialogScanLimit, &err);
    const QList<QRect> combos = dialogButtonFilter(elements);
    // The exact pass runs over the whole list first, so "Save" is pressed ahead of "Save As"
    // wherever the two stand.
    for (const bool exact : {true, false}) {
        // Backwards, because a dialog's own buttons come after its content, where a listed item
        // may carry the same caption.
        for (auto it = elements.crbegin(); it != elements.crend(); ++it) {
            if (!isDialogButton(*it) || insideCombo(*it, combos) || !nameHasOne(it->name, names, exact))
                continue;
            QString method, invokeErr;
            // A failed press moves on to the next candidate. A button that failed in the exact
            // pass is tried again in the loose one, since an equal name also contains the caption.
            if (a11y::invokeElementById(it->id, &method, &invokeErr, nullptr))
                return it->name;
        }
    }
    return {};
}

QString uiElementLine(const QJsonObject &element, bool withGeometry)
{
    QString line = QStringLiteral("  [%1] %2 \"%3\"")
                       .arg(element.value(QLatin1String("id")).toString(),
                            element.value(QLatin1String("controlType")).toString(),
                            quotedName(element.value(QLatin1String("name")).toString()));
    if (withGeometry) {
        const QJsonObject r = element.value(QLatin1String("rect")).toObject();
        // A missing "rect" or size reads as 0 and so also gives "(offscreen)" instead of a click
        // point.
        if (r.value(QLatin1String("w")).toInt() < 1 || r.value(QLatin1String("h")).toInt() < 1)
            line += QStringLiteral(" (offscreen)");
        else
            line += QStringLiteral(" @%1,%2")
                        .arg(element.value(QLatin1String("clickX")).toInt())
                        .arg(element.value(QLatin1String("clickY")).toInt());
    }
    // The default of true means an element without the "enabled" key is not marked disabled.
    if (!element.value(QLatin1String("enabled")).toBool(true))
        line += QStringLiteral(" (disabled)");
    return line + QLatin1Char('\n');
}

bool takesElementId(const QString &tool)
{
    static const QStringList kTools{QStringLiteral("click_element_by_id"), QStringLiteral("type_into_element"),
                                    QStringLiteral("get_element_state"),   QStringLiteral("scroll_element_into_view"),
                                    QStringLiteral("screenshot_element"),  QStringLiteral("type_text")};
    return kTools.contains(tool);
}

QJsonObject normalizeElementIdArg(const QString &tool, QJsonObject args)
{
    if (!takesElementId(tool))
        return args;
    static const QRegularExpression kDigits(QStringLiteral("^\\d+$"));
    const QJsonValue v = args.value(QLatin1String("id"));
    QString s;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Leaves -1, 2.5 and NaN as they came. Infinity equals its own floor, so it needs the
        // isfinite test before the cast to qint64.
        if (d < 0 || std::floor(d) != d || !std::isfinite(d))
            return args;
        s = QString::number(qint64(d));
    } else if (v.isString()) {
        s = v.toString().trimmed();
        if (s.size() >= 2 && s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
            s = s.mid(1, s.size() - 2).trimmed();
    } else {
        return args;
    }
    if (kDigits.match(s).hasMatch())
        s.prepend(QLatin1String("el_"));
    // Stored even when no prefix was added, so "[ el_5 ]" reaches the tool as "el_5", without
    // brackets or spaces.
    args.insert(QLatin1String("id"), s);
    return args;
}

bool looksLikeFileDialogTitle(const QString &title)
{
    static const QStringList kTitles{
        QStringLiteral("打开"),        QStringLiteral("另存为"),      QStringLiteral("保存"),
        QStringLiteral("打开文件"),    QStringLiteral("保存文件"),    QStringLiteral("选择文件"),
        QStringLiteral("上传文件"),    QStringLiteral("Open"),        QStringLiteral("Save As"),
        QStringLiteral("Save"),        QStringLiteral("Open File"),   QStringLiteral("Save File"),
        QStringLiteral("Choose File"), QStringLiteral("Select File"), QStringLiteral("File Upload")};
    const QString t = title.trimmed();
    if (t.isEmpty())
        return false;
    for (const QString &k : kTitles) {
        if (t.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    }
    // The length limit applies only to the prefix match below; full titles have already been
    // compared.
    if (t.size() > 16)
        return false;
    for (const QString &k : kTitles) {
        if (!t.startsWith(k, Qt::CaseInsensitive) || t.size() == k.size())
            continue;
        // The character after the known title must end the word: "Open - report" passes on its
        // space, "Opening" fails on "i". The size check above keeps this index inside the string.
        const QChar next = t.at(k.size());
        if (!next.isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace vorpix::mcptools
