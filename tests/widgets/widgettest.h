#pragma once

// Shared by the UI-kit tests: a real application object over a throw-away data
// directory, and a way to switch the theme as the user's setting does.

#include "app/application.h"
#include "config/configmanager.h"
#include "testsupport.h"
#include "widgets/theme.h"

#include <QTest>

namespace vorpix::test {

// Sets "ui/theme" to light or dark; the application applies and announces it.
inline void useTheme(bool dark)
{
    ConfigManager::instance().setTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

} // namespace vorpix::test

#define VORPIX_WIDGET_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        vorpix::test::ScopedDataHome home;                                                                             \
        vorpix::Application app(argc, argv);                                                                           \
        app.initialize();                                                                                              \
        TestClass tc;                                                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
