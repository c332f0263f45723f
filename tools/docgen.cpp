// Build tool: renders a help document written as HTML into a PDF. Further
// HTML files are appended in order (shared passages live once). The PDF's
// title is the document's first heading, in the document's language
// (--english for the English documents, which also take a Latin font).
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool english = argc > 1 && std::strcmp(argv[1], "--english") == 0;
    const int first = english ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: orq-docgen [--english] OUT.pdf IN.html [MORE.html ...]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString html;
    for (int i = first + 1; i < argc; ++i) {
        QFile in(QString::fromLocal8Bit(argv[i]));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "orq-docgen: cannot read %s\n", argv[i]);
            return 1;
        }
        html += QString::fromUtf8(in.readAll());
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[first]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    pdf.setResolution(150);
    const QRegularExpressionMatch h1 = QRegularExpression(QStringLiteral("<h1>(.*?)</h1>")).match(html);
    const QString heading = QTextDocumentFragment::fromHtml(h1.captured(1)).toPlainText();
    pdf.setTitle(english ? QStringLiteral("ORQzu Ground Station help: ") + heading
                         : QStringLiteral("ORQzu地面站 帮助文档：") + heading);
    pdf.setCreator(english ? QStringLiteral("ORQzu Ground Station " ORQ_VERSION) : QStringLiteral("ORQzu地面站 v" ORQ_VERSION));

    QTextDocument doc;
    QFont f(english ? QStringLiteral("DejaVu Sans") : QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(10.5);
    doc.setDefaultFont(f);
    doc.setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #1e6fd9; } h2 { color: #1e6fd9; } td, th { padding: 3px 6px; } th { background: #e8eef8; }"));
    doc.setHtml(html);
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
    return 0;
}
