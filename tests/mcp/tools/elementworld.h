#pragma once

// The stand-in desktop the element tools' tests act on: windows of the fake window
// system with element trees of the fake accessibility service, what each window
// paints, synthetic input that is accepted, and the calls going through the
// dispatcher as an outside client's would.

#include "capture/input/automation.h"
#include "desktop/a11y.h"
#include "desktop/userpresenceservice.h"
#include "mcp/mcptooldispatcher.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "platform/session.h"
#include "../mcptesting.h"
#include "toolresults.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QSettings>

#include <unistd.h>

namespace vorpix::test {

namespace ct = platform::controltype;

// A process no client chain holds (the windows of "other programs").
inline constexpr quint32 kOtherPid = 4242;

inline platform::fake::FakeAccessibility &tree()
{
    return platform::fake::accessibility();
}

inline platform::ElementProps elementProps(int type, const QString &name, const QRect &rect, quint32 abilities = 0)
{
    platform::ElementProps p;
    p.controlType = type;
    p.name = name;
    p.rect = rect;
    p.abilities = abilities;
    p.processId = quint32(QCoreApplication::applicationPid()); // a program that can be named
    return p;
}

// What each window paints; a test changes it while a tool waits.
class Painter {
public:
    void set(quint64 window, const QImage &image)
    {
        QMutexLocker lock(&m_mutex);
        m_images.insert(window, image);
    }
    int paints(quint64 window) const
    {
        QMutexLocker lock(&m_mutex);
        return m_paints.value(window);
    }
    QImage paint(quint64 window)
    {
        int number = 0;
        std::function<void(quint64, int)> hook;
        {
            QMutexLocker lock(&m_mutex);
            number = ++m_paints[window];
            hook = onPaint;
        }
        if (hook)
            hook(window, number);
        QMutexLocker lock(&m_mutex);
        return m_images.value(window);
    }
    // Called before every paint with its number for that window (it may set images).
    std::function<void(quint64 window, int paintNumber)> onPaint;
    mutable QMutex m_mutex;
    QHash<quint64, QImage> m_images;
    QHash<quint64, int> m_paints;
};

// A picture that is not one flat colour (a flat frame reads as a dropped one).
inline QImage windowPicture(QSize size, QColor colour = QColor(0xd0, 0xd0, 0xd0))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 10; y < size.height(); y += 40)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, Qt::darkGray);
    // A dark band down the left third: far from one flat colour.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 3; ++x)
            image.setPixelColor(x, y, QColor(0x30, 0x40, 0x60));
    return image;
}

class ElementWorld {
public:
    ElementWorld()
    {
        platform::fake::windows().clear();
        tree().clear();
        platform::fake::FakeInput &input = platform::fake::input();
        input.accepting = true;
        input.accept = {};
        input.injected.clear();
        platform::setSessionLockOverrideForTesting(platform::SessionLockState::Unlocked);
        automation::setRefusalTableForTesting(nullptr);
        a11y::releaseThreadState();
        platform::fake::windows().painter = [this](quint64 id) { return painter.paint(id); };
    }
    ~ElementWorld()
    {
        platform::fake::windows().painter = {};
        platform::clearSessionLockOverrideForTesting();
    }
    ElementWorld(const ElementWorld &) = delete;
    ElementWorld &operator=(const ElementWorld &) = delete;

    // A shown application window on top, active, painting a picture of its size; the
    // root of its element tree.
    QString addWindow(quint64 id, const QString &title, const QRect &frame, quint32 pid = kOtherPid,
                      const QString &className = QStringLiteral("app"))
    {
        platform::WindowProps w;
        w.id = id;
        w.title = title;
        w.className = className;
        w.pid = pid;
        w.mapped = true;
        w.frameRect = frame;
        w.windowTypes = {QStringLiteral("NORMAL")};
        platform::fake::windows().addWindow(w);
        platform::fake::windows().active = id;
        painter.set(id, windowPicture(frame.size()));
        return tree().addWindow(id, elementProps(ct::Window, title, frame));
    }
    QString add(const QString &parent, int type, const QString &name, const QRect &rect, quint32 abilities = 0)
    {
        return tree().addElement(parent, elementProps(type, name, rect, abilities));
    }
    void setMinimised(quint64 id)
    {
        platform::fake::FakeWindows &windows = platform::fake::windows();
        QMutexLocker lock(&windows.mutex);
        for (platform::WindowProps &w : windows.windowList) {
            if (w.id == id) {
                w.minimized = true;
                w.mapped = false;
            }
        }
    }

    static QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }
    static QJsonObject callJson(const QString &tool, const QByteArray &json)
    {
        return call(tool, QJsonDocument::fromJson(json).object());
    }

    Painter painter;
};

// Replaces the settings the dispatcher reads ("config.ini" of the data directory).
inline void writeMcpConfig(const QString &dataDir, const QVariantMap &values)
{
    setDispatcherConfig(dataDir, values);
}

inline bool isError(const QJsonObject &result)
{
    return result.value(QStringLiteral("isError")).toBool();
}

} // namespace vorpix::test
