// The record page's live feedback: the status summary for the start page, the
// recording hotkey as key caps, the default devices line and the input level test.

#include "recording/recordpanel.h"

#include "base/logger.h"
#include "base/pathdisplay.h"
#include "widgets/kbd.h"
#include "widgets/levelmeter.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorpix {

namespace {

// Widest a row of key caps may get, in pixels, before rebuildHotkeyRow() wraps it.
constexpr int kKeysRowWidth = 168;

const char *boolWord(bool v)
{
    return v ? "true" : "false";
}

// Shortens a path for the status line by putting a fold's token in place of its leading directory.
// The first fold that matches wins, so the order of folds() matters. Comparison runs on forward
// slashes and ignores case; the result has native separators again. A path that matches no fold
// comes back whole.
QString foldedForDisplay(const QString &dir)
{
    const QString path = QDir::fromNativeSeparators(dir);
    for (const pathdisplay::Fold &fold : pathdisplay::folds()) {
        const QString base = fold.dir;
        if (base.isEmpty() || !path.startsWith(base, Qt::CaseInsensitive))
            continue;
        // The match must end at a whole directory name: a fold for "D:/rec" takes "D:/rec" and
        // "D:/rec/a", but not "D:/records".
        if (path.size() == base.size() || path.at(base.size()) == QLatin1Char('/'))
            return QDir::toNativeSeparators(fold.token + path.mid(base.size()));
    }
    return QDir::toNativeSeparators(path);
}

} // namespace

void RecordPanel::setGifskiInfo(bool found, const QString &version)
{
    m_gifskiFound = found;
    m_gifskiVersion = version;
    refreshStatus();
}

void RecordPanel::setLastRecording(const QString &text)
{
    m_lastRecording = text;
    refreshStatus();
}

void RecordPanel::setOutputDir(const QString &dir)
{
    m_outputDir = dir;
    refreshStatus();
}

void RecordPanel::setHotkey(const QString &keys)
{
    m_hotkey = keys;
    refreshStatus();
}

// A count of 0 means no device and the name is ignored; a negative count means the number is
// unknown, so the name stands alone; a positive one is added after the name.
void RecordPanel::setAudioDevices(const AudioDevices &d)
{
    m_devices = d;
    auto part = [this](const QString &label, const QString &name, int count) {
        const QString shown = name.isEmpty() ? tr("（读不到设备名）") : name;
        if (count == 0)
            return tr("%1：没有找到设备").arg(label);
        if (count < 0)
            return QStringLiteral("%1:%2").arg(label, shown);
        return tr("%1:%2（共 %n 台）", nullptr, count).arg(label, shown);
    };
    m_deviceHint->setText(tr("跟随系统默认设备，在系统声音设置里改 —— %1　·　%2")
                              .arg(part(tr("麦克风"), d.micName, d.micCount), part(tr("系统"), d.systemName, d.systemCount)));
}

// The "on" half of the monitoring state arrives here; syncMonitor() itself only asks for it and
// sets the meter directly just when turning it off.
void RecordPanel::setMonitoring(bool on)
{
    m_monitoring = on;
    m_levelMeter->setActive(on);
}

void RecordPanel::setAudioLevel(double level)
{
    m_levelMeter->setLevel(level);
}

void RecordPanel::refreshStatus()
{
    // The setters store their value before calling this, so one set too early is picked up by the
    // next refresh.
    if (!m_deviceHint) // still being built
        return;
    QStringList parts;
    parts << (m_recording ? tr("正在录制") : tr("未在录制"));
    if (m_gifskiFound)
        parts << (m_gifskiVersion.isEmpty() ? tr("gifski 可用（版本读不出来）") : tr("gifski %1 可用").arg(m_gifskiVersion));
    else
        parts << tr("未检测到 gifski（GIF 会退到内置低质编码）");
    if (!m_lastRecording.isEmpty())
        parts << tr("上次：%1").arg(m_lastRecording);
    if (!m_outputDir.isEmpty())
        parts << foldedForDisplay(m_outputDir);
    m_summary = parts.join(QStringLiteral("　·　"));
    Q_EMIT summaryChanged(m_summary);
    rebuildHotkeyRow();
}

// Gives one text per key cap. "Ctrl+Alt+R" becomes three parts. An empty part means the plus sign
// is itself a key, as in "Ctrl++", and then the whole text stays together on one cap; so does a
// single key such as "F9". Blank text gives an empty list.
QStringList RecordPanel::splitHotkey(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList parts = trimmed.split(QLatin1Char('+'), Qt::KeepEmptyParts);
    for (QString &part : parts)
        part = part.trimmed();
    if (parts.size() >= 2 && !parts.contains(QString()))
        return parts;
    return {trimmed};
}

void RecordPanel::rebuildHotkeyRow()
{
    if (!m_keysBox || !m_keysLayout || !m_goHint)
        return;
    // Every build makes new widgets, so the old rows have to go first, also when the hotkey was
    // cleared and the box is only hidden.
    dropLayoutItems(m_keysLayout);
    m_keysBox->setVisible(!m_hotkey.isEmpty());
    if (m_hotkey.isEmpty()) {
        m_goHint->clear();
        return;
    }
    m_goHint->setText(tr("录制中同一组键停止"));

    // The labels start without a parent; adding them to a row's layout below hands them to that
    // row's widget.
    auto smallLabel = [](const QString &text, const char *name) {
        auto *label = new QLabel(text);
        label->setObjectName(QLatin1String(name));
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        return label;
    };
    // Group 0 is the caption and group g is key g - 1 together with the plus that follows it.
    // Wrapping moves whole groups, so a plus ends a row and never begins one.
    QList<QList<QWidget *>> groups;
    groups.append({smallLabel(tr("全局热键"), "RecGoKeysLabel")});
    const QStringList keys = splitHotkey(m_hotkey);
    for (int i = 0; i < keys.size(); ++i) {
        QList<QWidget *> group{new ui::Kbd(keys.at(i))};
        if (i + 1 < keys.size())
            group.append(smallLabel(QStringLiteral("+"), "RecGoKeysPlus"));
        groups.append(group);
    }

    // The caption and the keys on one row when they fit. Otherwise the caption has a
    // row of its own and the keys follow, wrapped only when they must be, and never
    // leaving a key alone on the last row while the row above holds several (a lone
    // "R" under "Ctrl + Alt +" reads as a key of its own).
    QList<int> widths;
    for (const QList<QWidget *> &group : std::as_const(groups)) {
        int width = 0;
        for (QWidget *w : group)
            width += w->sizeHint().width();
        widths << width;
    }
    int keysWidth = 0;
    for (qsizetype g = 1; g < widths.size(); ++g)
        keysWidth += widths.at(g);
    QList<QList<int>> rows; // group indexes by row
    // The 4 is the gap put between caption and first key below; the two must stay equal for the
    // fit to be right.
    if (widths.first() + 4 + keysWidth <= kKeysRowWidth) {
        rows.append(QList<int>{});
        for (int g = 0; g < groups.size(); ++g)
            rows.last() << g;
    } else {
        rows.append(QList<int>{0});
        // Starting past the limit makes the first key open a row of its own below the caption.
        int rowWidth = kKeysRowWidth + 1;
        for (int g = 1; g < groups.size(); ++g) {
            // With key groups of 70, 60 and 50 the first two share a row at 130, and the third
            // would make 180, so it wraps. A group wider than the limit still gets a row, since
            // the test comes before the group is added.
            if (rowWidth + widths.at(g) > kKeysRowWidth) {
                rows.append(QList<int>{});
                rowWidth = 0;
            }
            rows.last() << g;
            rowWidth += widths.at(g);
        }
        if (rows.size() > 2 && rows.last().size() == 1 && rows.at(rows.size() - 2).size() > 2)
            rows.last().prepend(rows[rows.size() - 2].takeLast());
    }
    for (const QList<int> &indexes : std::as_const(rows)) {
        auto *rowWidget = new QWidget;
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_keysLayout->addWidget(rowWidget, 0, Qt::AlignHCenter);
        for (const int g : indexes) {
            // True only in the one-row layout: when the caption has its own row, the first key's
            // row begins with index 1.
            if (g == 1 && indexes.first() == 0)
                row->addSpacing(4); // between the caption and the first key
            for (QWidget *w : groups.at(g))
                row->addWidget(w);
        }
    }
}

// Reads the rows back from the widgets actually laid out, so it shows the wrapping too. Keys come
// in brackets and labels as they are: "Ctrl+R" on one row gives the caption, "[Ctrl]", "+" and
// "[R]". The gap after the caption has no widget and is passed over.
QList<QStringList> RecordPanel::hotkeyRows() const
{
    QList<QStringList> rows;
    for (int i = 0; i < m_keysLayout->count(); ++i) {
        QWidget *rowWidget = m_keysLayout->itemAt(i)->widget();
        if (!rowWidget)
            continue;
        QStringList texts;
        QLayout *layout = rowWidget->layout();
        for (int j = 0; j < layout->count(); ++j) {
            QWidget *w = layout->itemAt(j)->widget();
            if (auto *kbd = qobject_cast<ui::Kbd *>(w))
                texts << QStringLiteral("[%1]").arg(kbd->text());
            else if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
        }
        rows << texts;
    }
    return rows;
}

bool RecordPanel::isOnScreenForUser() const
{
    // Qt still reports a widget in a minimized window as visible, so the window's state is asked
    // as well.
    const QWidget *top = window();
    return isVisible() && !(top && top->isMinimized());
}

void RecordPanel::syncMonitor()
{
    // Until the combo box exists the source counts as "none", which keeps the meter off.
    const QString audio = m_audioCombo ? m_audioCombo->currentData().toString() : QStringLiteral("none");
    const bool onScreen = isOnScreenForUser();
    const bool on = onScreen && audio != QLatin1String("none") && !m_recording;
    const bool wantMic = audio == QLatin1String("mic") || audio == QLatin1String("both");
    // Callers may call this after any change: the log line and the signal come only when the
    // answer flips.
    if (on == m_monitorRequested)
        return;
    m_monitorRequested = on;
    const QWidget *top = window();
    qCInfo(vpUi).noquote() << "RecordPanel · level meter wanted =" << boolWord(on)
                           << "· onScreen =" << boolWord(onScreen) << "(visible =" << boolWord(isVisible())
                           << "· minimized =" << boolWord(top && top->isMinimized()) << ")"
                           << "· recording =" << boolWord(m_recording) << "· audio =" << ('"' + audio + '"');
    Q_EMIT inputMonitorRequested(on, wantMic);
    // Turning off takes effect at once, without waiting for a setMonitoring(false) in reply to the
    // signal.
    if (!on) {
        m_monitoring = false;
        m_levelMeter->setActive(false);
    }
}

} // namespace vorpix
