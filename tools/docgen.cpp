// Build tool: renders a help document written as HTML into a PDF. Further
// HTML files are appended in order (shared passages live once).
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: orq-docgen OUT.pdf IN.html [MORE.html ...]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString html;
    for (int i = 2; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "orq-docgen: cannot read %s\n", argv[i]);
            return 1;
        }
        html += QString::fromUtf8(in.readAll());
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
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
    doc.setHtml(html);
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
    return 0;
}
