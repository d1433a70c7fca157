// gmlx_svg_render <in.svg> <out.png|out.jpg> [...]: renders each drawing at
// its own size into the picture named after it (JPEG on black, PNG keeping
// transparency). Exit status 1 on the first drawing or picture that fails.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool render(const QString& source, const QString& target)
{
    QSvgRenderer drawing(source);
    if (!drawing.isValid() || drawing.defaultSize().isEmpty()) {
        std::fprintf(stderr, "gmlx_svg_render: %s is no drawing\n", qPrintable(source));
        return false;
    }
    const bool opaque = target.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
    QImage picture(drawing.defaultSize(),
                   opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.fill(opaque ? Qt::black : Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    if (!picture.save(target)) {
        std::fprintf(stderr, "gmlx_svg_render: cannot write %s\n", qPrintable(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: gmlx_svg_render <in.svg> <out.png|out.jpg> [...]\n");
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!render(QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]))) {
            return 1;
        }
    }
    return 0;
}
