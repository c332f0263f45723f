// Build tool: renders the program's SVG icon as PNG files of the sizes a
// desktop's icon theme wants.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orq-iconpng ICON.svg SIZE OUT.png\n");
        return 2;
    }
    // The offscreen platform plugin is selected before the application object exists, so the tool
    // can run during builds without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    // atoi gives 0 for non-numeric text, so a bad size hits the same error as an unreadable SVG;
    // accepted sizes run from 1 to 4096 px.
    if (!svg.isValid() || size < 1 || size > 4096) {
        std::fprintf(stderr, "orq-iconpng: cannot render %s at %s px\n", argv[1], argv[2]);
        return 1;
    }
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Areas the SVG does not paint stay fully transparent in the PNG.
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    // Painting is ended before saving so the image is complete when written.
    p.end();
    if (!img.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "orq-iconpng: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
