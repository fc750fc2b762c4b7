#include "app/qt/WindowFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace parivox {

namespace {

const QString Tahoma = QStringLiteral("Tahoma");
const QString LiberationSans = QStringLiteral("Liberation Sans");

} // namespace

QStringList WindowFontFiles()
{
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")};
}

bool RegisterWindowFonts(const QStringList& files)
{
    // An installed Tahoma wins; registering a second copy would only add a duplicate family.
    if (QFontDatabase::hasFamily(Tahoma))
        return true;
    for (const QString& file : files)
        if (QFileInfo::exists(file))
            QFontDatabase::addApplicationFont(file);
    return QFontDatabase::hasFamily(Tahoma);
}

QFont WindowFont(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (bold) {
        font.setFamilies({LiberationSans, Tahoma});
        return font;
    }
    font.setFamilies({Tahoma, LiberationSans});
    // The layout was measured on text hinted to whole pixels and drawn without smoothing.
    // Drawn so, Tahoma's texts take their designed widths; smoothed, they come out about one
    // per cent wider and the first hint wraps a third row.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void FitLabelToText(QLabel& label, int maxRight)
{
    if (!label.wordWrap()) {
        // Grown only when ink would be cut: a last glyph's advance may end past the edge.
        int inkRight = 0;
        for (const QString& line : label.text().split(QLatin1Char('\n')))
            inkRight = std::max(inkRight, label.fontMetrics().tightBoundingRect(line).right() + 1);
        label.resize(std::max(label.width(), inkRight), label.height());
        return;
    }
    // Without the wrap flag the bounding rectangle is as wide as the widest line.
    const QRectF lines
        = QFontMetricsF(label.font())
              .boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, label.text());
    const int wanted = static_cast<int>(std::ceil(lines.width()));
    const int width = std::max(label.width(), std::min(wanted, maxRight - label.x()));
    label.resize(width, std::max(label.height(), label.heightForWidth(width)));
}

} // namespace parivox
