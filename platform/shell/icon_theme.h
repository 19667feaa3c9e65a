#pragma once
// Finds an icon of the user's icon theme by its standard name and size (such as "folder" and "folder-open" at
// 16 pixels), following the freedesktop rules: the theme, the themes it inherits, then "hicolor" and the unthemed
// pictures.

#include <optional>
#include <string>

namespace platform
{

// The file of the named icon that best fits the size, preferring PNG to SVG and XPM in one folder; none when no theme
// has it. The theme is the one GTK is set to use ($XDG_CONFIG_HOME/gtk-3.0/settings.ini), else GTK's default.
std::optional<std::string> findThemeIcon(const std::string& name, int size);

} // namespace platform
