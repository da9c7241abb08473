/*
 * Reads the two looks the configuration window stores in the user folder and applies them to a
 * window's controls. The colour text is parsed by colourValue and turned into a QColor by
 * vb::colorFromVb. The wallpaper number is the first line of its file with blanks removed. A read
 * that fails raises vb::Error, which each reader turns into nothing, so a missing file leaves the
 * controls as they were built.
 */
#include "settings/appearance.h"

#include "platform/runtime.h"
#include "platform/textfile.h"

namespace appearance {

// With "&H", e.g. "&HC00000&": the "&" is chopped, "C00000" is read as hexadecimal, giving
// 0xC00000; eight digits at most keep it within 32 bits, and a non-hexadecimal digit fails toUInt.
std::optional<quint32> colourValue(const QString& text) {
    const QString line = text.trimmed();
    bool parsed = false;
    if (line.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        QString digits = line.mid(2);
        if (digits.endsWith(u'&')) digits.chop(1);
        if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
        const quint32 value = digits.toUInt(&parsed, 16);
        if (!parsed) return std::nullopt;
        return value;
    }
    // A decimal colour is a 32-bit value, written signed or unsigned.
    const qlonglong n = line.toLongLong(&parsed);
    // Anything from the signed minimum to the unsigned maximum is kept and cast, so "-1" becomes
    // 0xFFFFFFFF and "-2147483648" becomes 0x80000000; other text fails toLongLong.
    if (!parsed || n < -2147483648LL || n > 4294967295LL) return std::nullopt;
    return quint32(n);
}

std::optional<QColor> custodialColour(const QString& userp) {
    try {
        const std::optional<quint32> value =
            colourValue(textfile::readFirstLine(userp + QStringLiteral("vdl-ccolor.txt")));
        if (!value) return std::nullopt;
        return vb::colorFromVb(*value);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// Null entries in `controls` are skipped, and the colour is read once for all of them.
void ccolors(const QString& userp, std::initializer_list<vb::Control*> controls) {
    const std::optional<QColor> colour = custodialColour(userp);
    if (!colour) return;
    for (vb::Control* c : controls)
        if (c) c->setBackColor(*colour);
}

std::optional<QString> wallpaperNumber(const QString& userp) {
    try {
        // Blanks are stripped, so " 3 " becomes "3" and names the picture "3.jpg".
        return textfile::readFirstLine(userp + QStringLiteral("vdl-pic.txt")).remove(u' ');
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

QString wallpaperFile(const QString& ap, const QString& number) {
    return ap + number + QStringLiteral(".jpg");
}

void applyWallpaper(const QString& userp, const QString& ap, vb::Image* image) {
    const std::optional<QString> number = wallpaperNumber(userp);
    if (!number || !image) return;
    // A number whose value is 0 only hides the picture; nothing is loaded.
    if (vb::val(*number) == 0) {
        image->setVisible(false);
        return;
    }
    // The image is shown only when the load succeeds; on failure its visibility is left as it was.
    if (image->loadPicture(wallpaperFile(ap, *number))) image->setVisible(true);
}

} // namespace appearance
