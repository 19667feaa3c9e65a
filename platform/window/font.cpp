#include "platform/window/font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace
{

QFont::StyleHint styleHintOf(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0)
    {
        case FF_ROMAN:
            return QFont::Serif;
        case FF_SWISS:
            return QFont::SansSerif;
        case FF_MODERN:
            return QFont::Monospace;
        case FF_SCRIPT:
            return QFont::Cursive;
        case FF_DECORATIVE:
            return QFont::Decorative;
        default:
            return QFont::AnyStyle;
    }
}

// Qt keeps substituted names in lower case; the list keeps them as the program spells them.
std::mutex& substitutionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList& substitutedFaces()
{
    static QStringList faces;
    return faces;
}

LOGFONT describe(const QString& name, const QString& family)
{
    LOGFONT description;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    const bool symbol = !systems.isEmpty() && std::all_of(systems.begin(), systems.end(),
                                                          [](auto system) { return system == QFontDatabase::Symbol; });
    description.lfCharSet = symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    description.lfPitchAndFamily = QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH;
    platform::setFaceName(description, name.toUtf8().constData());
    return description;
}

} // namespace

namespace platform
{

QFont toQFont(const LOGFONT& description)
{
    installStandardFontFaces();
    QFont font;
    font.setFamily(QString::fromUtf8(description.lfFaceName, int(::strnlen(description.lfFaceName, LF_FACESIZE))));
    font.setStyleHint(styleHintOf(description.lfPitchAndFamily));
    if (description.lfHeight != 0)
        font.setPixelSize(std::min(std::abs(int64_t(description.lfHeight)), int64_t(0xFFFF)));
    if (description.lfWeight != FW_DONTCARE)
        font.setWeight(QFont::Weight(std::clamp<LONG>(description.lfWeight, 1, 1000)));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    font.setFixedPitch((description.lfPitchAndFamily & 0x03) == FIXED_PITCH);
    if (description.lfQuality == ANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::PreferAntialias);
    else if (description.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void setFaceName(LOGFONT& description, const char* face)
{
    size_t length = face ? std::strlen(face) : 0;
    if (length >= size_t(LF_FACESIZE))
    {
        length = LF_FACESIZE - 1;
        // Back over continuation bytes so that no character is cut in half.
        while (length > 0 && (uint8_t(face[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(description.lfFaceName, face ? face : "", length);
    description.lfFaceName[length] = '\0';
}

std::vector<LOGFONT> enumerateFontFaces()
{
    std::vector<LOGFONT> faces;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return faces;
    installStandardFontFaces();
    std::set<QString> seen;
    for (const QString& family : QFontDatabase::families())
    {
        if (QFontDatabase::isPrivateFamily(family) || !seen.insert(family).second)
            continue;
        faces.push_back(describe(family, family));
    }
    std::lock_guard lock(substitutionsMutex());
    for (const QString& name : substitutedFaces())
    {
        if (!seen.insert(name).second)
            continue;
        faces.push_back(describe(name, QFont::substitute(name)));
    }
    return faces;
}

void insertFontSubstitution(const char* face, const char* substitute)
{
    if (!face || !*face || !substitute)
        return;
    const QString name = QString::fromUtf8(face);
    QFont::removeSubstitutions(name);
    QFont::insertSubstitution(name, QString::fromUtf8(substitute));
    std::lock_guard lock(substitutionsMutex());
    if (!substitutedFaces().contains(name))
        substitutedFaces().append(name);
}

} // namespace platform

HFONT CreateFontIndirect(const LOGFONT* description)
{
    return description ? platform::createFont(platform::toQFont(*description)) : nullptr;
}
