// Build tool: renders a help document written as HTML into a PDF.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orq-docgen IN.html OUT.pdf\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orq-docgen: cannot read %s\n", argv[1]);
        return 1;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    pdf.setResolution(150);
    pdf.setTitle(QStringLiteral("ORQzu地面站 帮助文档"));
    pdf.setCreator(QStringLiteral("ORQzu地面站 v4.06"));

    QTextDocument doc;
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(10.5);
    doc.setDefaultFont(f);
    doc.setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #1e6fd9; } h2 { color: #1e6fd9; } td, th { padding: 3px 6px; } th { background: #e8eef8; }"));
    doc.setHtml(QString::fromUtf8(in.readAll()));
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
    return 0;
}
