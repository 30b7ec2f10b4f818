// The fourteen rebindable global hotkeys, as the Hotkeys page edits them and the
// settings import names them (see hotkeyrows_p.h).
#include "settings/hotkeyrows_p.h"

#include "hub/hotkeytable.h"

#include <QCoreApplication>

namespace vorpix::settingshotkeys {

namespace {

// Each row holds, in order, the key that row() looks up, two texts, a key sequence as text, the
// app::Hk id, a short name or null, and the ConfigManager getter and setter. The texts are only
// marked for translation here, so whoever shows them must translate them in the
// "vorpix::SettingsPanel" context. Only the region, fullscreen, window and scroll rows carry a
// short name; readers must expect null elsewhere. Getter and setter must name the same hotkey: a
// mismatched pair would still compile and store one hotkey's value under another.
const Row kRows[] = {
    {"captureRegion", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "区域截图"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "拖框选择区域"),
     "F6", app::HkCaptureRegion, "region", &ConfigManager::captureRegionHotkey, &ConfigManager::setCaptureRegionHotkey},
    {"captureFullscreen", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "全屏截图"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "截当前光标所在屏"), "Ctrl+F6", app::HkCaptureFullscreen, "fullscreen",
     &ConfigManager::captureFullscreenHotkey, &ConfigManager::setCaptureFullscreenHotkey},
    {"toggleHistory", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "打开历史"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "弹出历史面板"),
     "Ctrl+Alt+H", app::HkToggleHistory, nullptr, &ConfigManager::toggleHistoryHotkey,
     &ConfigManager::setToggleHistoryHotkey},
    {"recording", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录屏"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "录制屏幕为 GIF / MP4"),
     "Ctrl+Alt+R", app::HkRecording, nullptr, &ConfigManager::recordingHotkey, &ConfigManager::setRecordingHotkey},
    {"pasteAsPin", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "粘贴为钉图"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "剪贴板图片钉到桌面"), "F7", app::HkPasteAsPin, nullptr,
     &ConfigManager::pasteAsPinHotkey, &ConfigManager::setPasteAsPinHotkey},
    {"hidePins", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "隐藏钉图"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "隐藏所有钉图浮窗"),
     "F8", app::HkHidePins, nullptr, &ConfigManager::hidePinsHotkey, &ConfigManager::setHidePinsHotkey},
    {"restorePins", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "恢复钉图"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "重新显示已隐藏的钉图"), "F9", app::HkRestorePins, nullptr,
     &ConfigManager::restorePinsHotkey, &ConfigManager::setRestorePinsHotkey},
    {"aiChat", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "AI 对话"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "唤起 AI 对话页提问"),
     "Ctrl+Alt+A", app::HkAiChat, nullptr, &ConfigManager::aiChatHotkey, &ConfigManager::setAiChatHotkey},
    {"killSwitch", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "自动化急停"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "立刻中断 AI 鼠键控制"), "Ctrl+Alt+Esc", app::HkKillSwitch, nullptr,
     &ConfigManager::killSwitchHotkey, &ConfigManager::setKillSwitchHotkey},
    {"screenAnnotate", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "屏幕批注"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "桌面透明画布批注 / 穿透"), "Ctrl+F7", app::HkScreenAnnotate, nullptr,
     &ConfigManager::screenAnnotateHotkey, &ConfigManager::setScreenAnnotateHotkey},
    {"activeWindow", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "窗口截图"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "截当前前台窗口"),
     "", app::HkActiveWindow, "window", &ConfigManager::activeWindowHotkey, &ConfigManager::setActiveWindowHotkey},
    {"scrollCapture", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "长截图"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "选区后滚动拼接"),
     "", app::HkScrollCapture, "scroll", &ConfigManager::scrollCaptureHotkey, &ConfigManager::setScrollCaptureHotkey},
    {"ocr", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "文字识别"), QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "选区后识别文字"), "",
     app::HkOcr, nullptr, &ConfigManager::ocrHotkey, &ConfigManager::setOcrHotkey},
    {"lastRegion", QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "重复上次区域"),
     QT_TRANSLATE_NOOP("vorpix::SettingsPanel", "按上次的选区直接截"), "", app::HkLastRegion, nullptr,
     &ConfigManager::lastRegionHotkey, &ConfigManager::setLastRegionHotkey},
};

} // namespace

// The span views the static table itself, so it costs no copy, its row addresses stay valid while
// the program runs, and its length follows the table when a row is added. Rows come in table
// order.
std::span<const Row> rows()
{
    return kRows;
}

// Finds a row by an exact, case-sensitive match: "ocr" gives its row, "OCR" gives null. Keys must
// stay unique, because the search stops at the first match and a second row with the same key
// could be reached only through rows().
const Row *row(const QString &key)
{
    // The loop variable must be a reference, since the address returned has to be that of the
    // table's own row and not of a copy that ends with the loop.
    for (const Row &r : kRows)
        if (key == QLatin1String(r.key))
            return &r;
    // A key that is not in the table, such as one read from outside the program, ends here, so
    // callers must test the result before using it.
    return nullptr;
}

} // namespace vorpix::settingshotkeys
