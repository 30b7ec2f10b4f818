#pragma once

#include <QElapsedTimer>
#include <QString>

namespace vorpix::startup {

// The value "QT_SCALE_FACTOR" takes for a "ui/scale" text: a whole percentage from
// 100 to 300 gives the factor with two decimals ("150" → "1.50"); anything else
// ("auto", out of range, not a number) gives an empty text: Qt's own scaling applies.
QString scaleFactorForSetting(const QString &text);

// The program's own executable path, absolute.
QString executablePath(const char *argv0);

// Before the application object exists: when QT_SCALE_FACTOR is not set, decides the
// world and the names exactly as the application object will, reads "ui/scale" from
// the settings file of that data directory and sets QT_SCALE_FACTOR from it. True
// when it set the variable: the start function removes it again once the application
// object has read it, so programs the instance starts do not inherit the scale.
bool applyUiScaleFromSettings(const char *argv0);

// The message shown when the desktop has no notification area to live in.
QString noSystemTrayText();

// Start-time marks on the core category: "perf · <label padded to 22> · <ms> ms".
class StartClock {
public:
    StartClock() { m_timer.start(); }
    void mark(const char *label) const;
    qint64 elapsedMs() const { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

} // namespace vorpix::startup
