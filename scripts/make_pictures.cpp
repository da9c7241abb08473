// Paints the fixed pictures of the configuration window, the about box and the word-processor selector into
// data/. They are drawn here from plain shapes, so that they are the program's own; run it again after a
// change and commit the pictures it writes:
//
//   g++ -std=c++20 -fPIC scripts/make_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_pictures
//   QT_QPA_PLATFORM=offscreen /tmp/make_pictures data

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Rolling fields under an evening sky: the about box's tall picture behind the product's name and slogan.
QImage fields() {
    QImage image = canvas(340, 458);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(38, 70, 130));
    sky.setColorAt(0.6, QColor(120, 160, 210));
    sky.setColorAt(1, QColor(250, 214, 150));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(250, 215, 60);
    sun.setColorAt(0, QColor(255, 240, 190));
    sun.setColorAt(0.45, QColor(255, 214, 120));
    sun.setColorAt(1, QColor(255, 214, 120, 0));
    p.fillRect(QRect(180, 150, 140, 130), sun);
    const QColor bands[] = {QColor(96, 138, 62), QColor(186, 160, 78), QColor(70, 116, 52),
                            QColor(160, 138, 64), QColor(58, 98, 46)};
    // How far hill i rises above its base at x.
    const auto rise = [](int i, int x) {
        return 18 * std::sin((x + i * 70) / 60.0) + 8 * std::sin((x + i * 30) / 23.0);
    };
    for (int i = 0; i < 5; ++i) {
        const double base = 250 + i * 45;
        QPainterPath hill;
        hill.moveTo(0, base);
        for (int x = 0; x <= 340; x += 10)
            hill.lineTo(x, base - rise(i, x));
        hill.lineTo(340, 458);
        hill.lineTo(0, 458);
        hill.closeSubpath();
        p.fillPath(hill, bands[i]);
        // Furrows following the hill.
        p.setPen(QPen(bands[i].darker(115), 1));
        for (int k = 1; k < 4; ++k) {
            QPainterPath furrow;
            for (int x = 0; x <= 340; x += 10) {
                const double y = base + k * 9 - rise(i, x);
                x == 0 ? furrow.moveTo(x, y) : furrow.lineTo(x, y);
            }
            p.drawPath(furrow);
        }
    }
    return image;
}

// A family of three under one roof: the small emblem beside the about box's text.
QImage emblem() {
    QImage image = canvas(134, 112);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 112);
    back.setColorAt(0, QColor(254, 244, 226));
    back.setColorAt(1, QColor(240, 214, 176));
    p.fillRect(image.rect(), back);
    QPainterPath roof;
    roof.moveTo(14, 50);
    roof.lineTo(67, 10);
    roof.lineTo(120, 50);
    p.setPen(QPen(QColor(150, 40, 30), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    auto person = [&p](double x, double headY, double scale, const QColor& colour) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(x, headY), 7 * scale, 7 * scale);
        p.drawRoundedRect(QRectF(x - 9 * scale, headY + 9 * scale, 18 * scale, 30 * scale), 6 * scale,
                          6 * scale);
    };
    person(44, 50, 1.0, QColor(40, 70, 130));
    person(90, 50, 1.0, QColor(40, 110, 90));
    person(67, 68, 0.7, QColor(200, 120, 40));
    p.setPen(QPen(QColor(120, 90, 60), 2));
    p.drawLine(10, 100, 124, 100);
    return image;
}

// A soft wash with faint diagonal lines: the configuration window's own background.
QImage wash() {
    QImage image = canvas(553, 349);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 553, 349);
    g.setColorAt(0, QColor(236, 240, 248));
    g.setColorAt(0.5, QColor(214, 224, 240));
    g.setColorAt(1, QColor(232, 226, 242));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    for (int x = -349; x < 553; x += 18)
        p.drawLine(x, 349, x + 349, 0);
    return image;
}

// Sheets of paper drifting over a pale ground: the word-processor selector's background.
QImage sheets() {
    QImage image = canvas(571, 291);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 291);
    g.setColorAt(0, QColor(222, 232, 236));
    g.setColorAt(1, QColor(190, 208, 214));
    p.fillRect(image.rect(), g);
    const struct {
        double x, y, angle;
    } placed[] = {{40, 40, -12}, {470, 30, 9}, {500, 180, -6}, {60, 190, 7}, {300, 230, -3}, {350, 20, 4}};
    for (const auto& s : placed) {
        p.save();
        p.translate(s.x, s.y);
        p.rotate(s.angle);
        p.setPen(QPen(QColor(150, 165, 175), 1));
        p.setBrush(QColor(250, 250, 246));
        p.drawRect(QRectF(0, 0, 60, 78));
        p.setPen(QPen(QColor(170, 185, 200), 2));
        for (int line = 0; line < 7; ++line)
            p.drawLine(QPointF(8, 12 + line * 9), QPointF(line % 3 == 2 ? 36 : 52, 12 + line * 9));
        p.restore();
    }
    return image;
}

bool save(const QImage& image, const QString& path, const char* format, int quality) {
    if (image.save(path, format, quality)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures DATA-FOLDER\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(fields(), data.filePath("vdlabout.jpg"), "JPEG", 88) &&
                    save(emblem(), data.filePath("vdlemblem.png"), "PNG", -1) &&
                    save(wash(), data.filePath("vdlconfig.jpg"), "JPEG", 88) &&
                    save(sheets(), data.filePath("vdlwpselect.jpg"), "JPEG", 88);
    return ok ? 0 : 1;
}
