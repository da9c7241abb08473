#pragma once
// The two looks that the configuration window chooses for many windows: the colour of the custodial parent's
// input areas ("vdl-ccolor.txt") and the wallpaper picture ("vdl-pic.txt"). Each window applies them to its
// own controls when it is activated or built, through these functions, so that a window rebuilt after an
// unload looks like the others.

#include "platform/forms.h"

#include <QColor>
#include <QString>
#include <initializer_list>
#include <optional>

namespace appearance {

// The 32-bit colour value (0x00BBGGRR, or a system colour with the top bit set) that a stored colour text
// names: decimal digits, signed or unsigned, or "&H" and up to eight hexadecimal digits (a closing "&"
// allowed); blanks around it do not matter. Nothing for any other text.
std::optional<quint32> colourValue(const QString& text);

// The custodial parent's colour stored in `userp` + "vdl-ccolor.txt"; nothing when the file is missing or
// its first line names no colour.
std::optional<QColor> custodialColour(const QString& userp);

// The colour rule: paints `controls` with the stored colour; with no stored colour they keep their own.
void ccolors(const QString& userp, std::initializer_list<vb::Control*> controls);

// The wallpaper number stored in `userp` + "vdl-pic.txt" (its text, blanks removed); nothing when the file
// cannot be read.
std::optional<QString> wallpaperNumber(const QString& userp);

// The picture file of wallpaper `number` in the program folder `ap`.
QString wallpaperFile(const QString& ap, const QString& number);

// The wallpaper rule for one window's picture: "0" hides it; another number shows that picture (a picture
// that cannot be loaded leaves the image as it was); without a stored number the image stays as built.
void applyWallpaper(const QString& userp, const QString& ap, vb::Image* image);

} // namespace appearance
