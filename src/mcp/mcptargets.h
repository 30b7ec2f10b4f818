#pragma once

#include "desktop/winquery.h"

#include <QJsonObject>
#include <QPoint>
#include <QString>

// How tools name the window and the point they act on: a window by "hwnd" or part
// of its title ("title_contains"), with recovery of a stale handle by title; a point
// as "x"/"y" in logical pixels relative to an "origin". And the guard that keeps an
// AI client from acting on its own host window (its terminal or app).
namespace vorpix::mcptools {

inline constexpr const char *kOriginDesktop = "desktop";
inline constexpr const char *kOriginActiveWindow = "active_window";

QString defaultOriginFor(const QString &tool);
bool resolveOrigin(const QJsonObject &args, int &x, int &y, QString *err, const QString &defaultOrigin);
bool resolveLogicalPoint(const QJsonObject &args, QPoint *out, QString *err, const QString &defaultOrigin);
bool resolveTargetWindow(const QJsonObject &args, winquery::WindowInfo *out, QString *err, QString *note);
bool isCallerHostWindow(const winquery::WindowInfo &info);

// Whether an answer may name what the screen shows beyond what the call gave: the
// user's switch 「允许 AI 截屏」 covers window titles and element names as well as
// pictures. While it is off, an answer names nothing of the screen but what the call
// itself named and what it acted on.
bool screenTextAllowed();
// A window as an answer names it: its title in quotes, or, while the switch is off,
// only its handle ("the window hwnd=…").
QString windowForAnswer(const winquery::WindowInfo &info);
QJsonObject hostWindowRefusal(const winquery::WindowInfo &info, const QString &tool, bool explicitTarget);

} // namespace vorpix::mcptools
