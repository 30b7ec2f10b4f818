// What the settings page showed of the store and what the user changed since: the
// values the writer noted when the page last showed the store, the edit state of every
// control as it was then, and the page's following of the store, which shows every
// change made elsewhere in the controls the user left alone.
#include "settings/settingspanel.h"

#include "config/configmanager.h"
#include "settings/settingswrite_p.h"
#include "widgets/keyfield.h"
#include "widgets/segment.h"
#include "widgets/switch.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <type_traits>

namespace vorpix {

namespace {

QVariant presetState(const postcapture::Preset &p)
{
    return QVariantList{postcapture::clipboardKey(p.clipboard), p.upload, p.pin, p.edit, p.ocr, p.openFolder,
                        p.external, p.externalProgram, p.externalArgs};
}

postcapture::Preset presetFromState(const QVariant &state)
{
    const QVariantList v = state.toList();
    postcapture::Preset p;
    if (v.size() != 9)
        return p;
    p.clipboard = postcapture::clipboardFromKey(v[0].toString());
    p.upload = v[1].toBool();
    p.pin = v[2].toBool();
    p.edit = v[3].toBool();
    p.ocr = v[4].toBool();
    p.openFolder = v[5].toBool();
    p.external = v[6].toBool();
    p.externalProgram = v[7].toString();
    p.externalArgs = v[8].toString();
    return p;
}

QString widgetId(const QWidget *w)
{
    return QStringLiteral("w:%1").arg(quintptr(w), 0, 16);
}

} // namespace

QList<SettingsPanel::EditField> SettingsPanel::editFields()
{
    QList<EditField> fields;

    // Controls whose edit state is more than their value are their own fields below;
    // cards that store their changes at once and the file associations (the desktop's,
    // read on every show) are no edits of the page.
    QSet<const QWidget *> apart{m_chainChooser,  m_presetCopyWhat, m_afterUpload,     m_afterPin,   m_afterEdit,
                                m_afterOcr,      m_afterOpenFolder, m_afterExternal,  m_externalProgram,
                                m_externalArgs,  m_s3Secret,       m_aiServices.widget};
    for (QCheckBox *box : std::as_const(m_assocBoxes))
        apart.insert(box);
    apart.remove(nullptr);
    const auto setAside = [&apart](QWidget *w, QWidget *page) {
        for (QWidget *p = w; p && p != page; p = p->parentWidget()) {
            if (apart.contains(p))
                return true;
            // A segment's buttons, and the text field inside a spin box or a combo box,
            // are parts of one control.
            if (p != w && (qobject_cast<ui::Segment *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                           || qobject_cast<QComboBox *>(p)))
                return true;
        }
        return false;
    };

    // One control's value, read and put back through its own type.
    const auto control = [&fields](auto *w, auto get, auto set) {
        using W = std::remove_pointer_t<decltype(w)>;
        const QPointer<W> guarded(w);
        fields.append({widgetId(w), [guarded, get] { return guarded ? QVariant(get(guarded.data())) : QVariant(); },
                       [guarded, set](const QVariant &v) {
                           if (guarded)
                               set(guarded.data(), v);
                       }});
    };
    for (QWidget *page : std::as_const(m_pages)) {
        if (!page)
            continue;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (setAside(w, page))
                continue;
            if (auto *segment = qobject_cast<ui::Segment *>(w))
                control(segment, [](ui::Segment *c) { return c->currentIndex(); },
                        [](ui::Segment *c, const QVariant &v) { c->setCurrentIndex(v.toInt()); });
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                control(combo, [](QComboBox *c) { return c->currentIndex(); },
                        [](QComboBox *c, const QVariant &v) { c->setCurrentIndex(v.toInt()); });
            else if (auto *spin = qobject_cast<QSpinBox *>(w))
                control(spin, [](QSpinBox *c) { return c->value(); },
                        [](QSpinBox *c, const QVariant &v) { c->setValue(v.toInt()); });
            else if (auto *slider = qobject_cast<QSlider *>(w))
                control(slider, [](QSlider *c) { return c->value(); },
                        [](QSlider *c, const QVariant &v) { c->setValue(v.toInt()); });
            else if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly())
                control(edit, [](QLineEdit *c) { return c->text(); },
                        [](QLineEdit *c, const QVariant &v) { c->setText(v.toString()); });
            else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
                control(button, [](QAbstractButton *c) { return c->isChecked(); },
                        [](QAbstractButton *c, const QVariant &v) { c->setChecked(v.toBool()); });
        }
    }

    // A hotkey row: what was recorded or cleared, and the keys its field shows.
    for (auto it = m_hotkeyRows.constBegin(); it != m_hotkeyRows.constEnd(); ++it) {
        const QString key = it.key();
        fields.append({QStringLiteral("hotkey:") + key,
                       [this, key] {
                           const HotkeyRow &row = m_hotkeyRows[key];
                           return QVariant(QVariantList{row.pending.toString(QKeySequence::PortableText), row.cleared,
                                                        row.field ? row.field->keys().toString(QKeySequence::PortableText)
                                                                  : QString()});
                       },
                       [this, key](const QVariant &v) {
                           const QVariantList state = v.toList();
                           HotkeyRow &row = m_hotkeyRows[key];
                           row.pending = QKeySequence(state.value(0).toString(), QKeySequence::PortableText);
                           row.cleared = state.value(1).toBool();
                           if (row.field)
                               row.field->setKeys(QKeySequence(state.value(2).toString(), QKeySequence::PortableText));
                       }});
    }

    // The held colours.
    if (m_wmColorButton)
        fields.append({QStringLiteral("watermark-color"), [this] { return QVariant(m_wmColor); },
                       [this](const QVariant &v) {
                           m_wmColor = v.value<QColor>();
                           refreshWatermarkColorButton();
                       }});
    if (m_pinBorderColorButton)
        fields.append({QStringLiteral("pin-border-color"), [this] { return QVariant(m_pinBorderColor); },
                       [this](const QVariant &v) {
                           m_pinBorderColor = v.value<QColor>();
                           refreshPinBorderColorButton();
                       }});

    // The after-capture sets, then which of them the chain card shows.
    if (m_afterUpload) {
        for (int slot = 0; slot <= 3; ++slot)
            fields.append({QStringLiteral("chain:%1").arg(slot), [this, slot] { return presetState(chainSlotValue(slot)); },
                           [this, slot](const QVariant &v) {
                               const postcapture::Preset preset = presetFromState(v);
                               if (slot == m_chainSlot)
                                   setChainControls(preset);
                               else
                                   m_chainSets[slot] = preset;
                           }});
        fields.append({QStringLiteral("chain-shown"), [this] { return QVariant(m_chainSlot); },
                       [this](const QVariant &v) { switchChainSlot(v.toInt()); }});
    }

    // A typed upload secret; the mask shown for a stored one is no edit.
    if (m_s3Secret)
        fields.append({QStringLiteral("upload-secret"),
                       [this] { return m_s3SecretEdited ? QVariant(m_s3Secret->text()) : QVariant(); },
                       [this](const QVariant &v) {
                           m_s3Secret->setText(v.toString());
                           m_s3SecretEdited = true;
                       }});
    return fields;
}

void SettingsPanel::noteShown(bool onlyNew)
{
    settingswrite::Pass noting;
    writeControls(noting);
    if (!onlyNew) {
        m_shown.clear();
        m_loadedFields.clear();
    }
    for (auto it = noting.noted().constBegin(); it != noting.noted().constEnd(); ++it)
        if (!m_shown.contains(it.key()))
            m_shown.insert(it.key(), it.value());
    for (const EditField &field : editFields())
        if (!m_loadedFields.contains(field.id))
            m_loadedFields.insert(field.id, field.get());
}

void SettingsPanel::loadKeepingEdits(const std::function<void()> &load, bool onlyNew)
{
    QList<QPair<EditField, QVariant>> edits;
    for (const EditField &field : editFields()) {
        const auto it = m_loadedFields.constFind(field.id);
        const QVariant now = field.get();
        if (it != m_loadedFields.constEnd() && *it != now)
            edits.append({field, now});
    }
    load();
    noteShown(onlyNew);
    if (edits.isEmpty())
        return;
    {
        // Put back as they were made: a switch of the after-capture chain turned on
        // again asks nothing (the user was asked when turning it on).
        const QScopedValueRollback quiet(m_chainLoading, true);
        for (const auto &[field, value] : std::as_const(edits))
            if (field.get() != value)
                field.set(value);
    }
    applyChainEnableRules();
    if (!m_hotkeyRows.isEmpty())
        refreshHotkeyStatuses();
}

void SettingsPanel::refreshFromStore()
{
    loadKeepingEdits([this] {
        for (int group = 0; group < m_groupsBuilt; ++group)
            loadGroupFromConfig(group);
    }, false);
}

bool SettingsPanel::showsAnyOf(const QStringList &keys) const
{
    for (const QString &key : keys) {
        if (m_shown.contains(key))
            return true;
        // A value noted under its group ("capturePreset1/", "network/").
        const qsizetype slash = key.indexOf(u'/');
        if (slash > 0 && m_shown.contains(key.left(slash + 1)))
            return true;
    }
    return false;
}

} // namespace vorpix
