#pragma once
// The one QGuiApplication of a test program, made on first use: fonts and text drawing need it. The platform is
// offscreen (tests/support/test_environment.h).

#include <QGuiApplication>

namespace ardevorz::testing
{

inline void ensureGuiApplication()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace ardevorz::testing
