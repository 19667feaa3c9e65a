// The faces the program asks for by name, drawn with installed families: the metric-compatible Liberation faces,
// the Japanese IPA faces, a seven-segment face for the position displays, and a symbol face registered from a
// folder that fontconfig does not scan.

#include "platform/window/font.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace
{

struct Substitution
{
    const char* face;
    const char* family;
};

// The Japanese system faces, as UTF-8 text.
constexpr const char* kJapaneseGothic = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
constexpr const char* kJapanesePGothic =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
constexpr const char* kJapaneseMincho = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D";

constexpr Substitution substitutions[] = {
    {"Arial", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Wingdings", "Wingdings"},
    {kJapaneseGothic, "IPAGothic"},
    {kJapanesePGothic, "IPAPGothic"},
    {kJapaneseMincho, "IPAMincho"},
    {"Quenvar", "DSEG7 Classic"},
};

// Where the symbol faces of the Debian package lie.
constexpr const char* kSymbolFaceFile = "/usr/share/wine/fonts/wingding.ttf";

} // namespace

namespace platform
{

void installStandardFontFaces()
{
    static std::once_flag once;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    std::call_once(once, [] {
        // Through fontconfig's application set rather than Qt's application fonts, which Qt removes when the GUI
        // application goes and cannot once the process is ending.
        if (QFile::exists(kSymbolFaceFile))
            FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kSymbolFaceFile));
        for (const Substitution& substitution : substitutions)
            // A substitution made before (by the user's settings or a test) stays.
            if (QFont::substitutes(QString::fromUtf8(substitution.face)).isEmpty() &&
                QString::fromUtf8(substitution.face) != QString::fromUtf8(substitution.family))
                insertFontSubstitution(substitution.face, substitution.family);
    });
}

} // namespace platform
