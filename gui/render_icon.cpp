// Draws an SVG picture at one size into a PNG file: the build makes the
// program icon's sizes for the desktop's icon theme from the one drawing.
// Usage: titrex_render_icon PICTURE.svg SIZE OUT.png
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: titrex_render_icon PICTURE.svg SIZE OUT.png\n", stderr);
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    bool isNumber = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&isNumber);
    if (!picture.isValid() || !isNumber || size < 1) {
        std::fprintf(stderr, "titrex_render_icon: cannot draw %s at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "titrex_render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
