#include "pdf/ocr_text.h"

#include "pdf/text_lines.h"

#include <QLineF>
#include <QRectF>
#include <QTransform>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace landuo::pdf {

namespace {

// Baselines shorter than this share of the image's width give no slope.
constexpr double kMinSlopeWidth = 0.1;
// Slopes beyond this are no slight rotation (or are misread lines).
constexpr double kMaxSkewRadians = 0.15;

// This thread's engine; null when it could not be loaded.
tesseract::TessBaseAPI* threadEngine()
{
    thread_local std::unique_ptr<tesseract::TessBaseAPI> engine;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(nullptr, "chi_sim+eng", tesseract::OEM_LSTM_ONLY) == 0) {
            api->SetPageSegMode(tesseract::PSM_AUTO);
            // Keeps the blanks between words of Chinese text out of the way:
            // blanks come from the gaps between characters, as in a PDF.
            api->SetVariable("preserve_interword_spaces", "1");
            engine = std::move(api);
        }
    }
    return engine.get();
}

struct Symbol {
    QString text;
    QRectF box;  // pixels
    QLineF baseline;
    double lineHeight = 0;
};

// Every symbol of the recognised page, with the baseline and height of its line.
std::vector<Symbol> symbolsOf(tesseract::TessBaseAPI& api)
{
    std::vector<Symbol> symbols;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return symbols;
    QLineF baseline;
    double height = 0;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2))
                baseline = QLineF(x1, y1, x2, y2);
            int l = 0, t = 0, r = 0, b = 0;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &l, &t, &r, &b))
                height = b - t;
        }
        std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        int l = 0, t = 0, r = 0, b = 0;
        if (!utf8 || !it->BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b))
            continue;
        const QString text = QString::fromUtf8(utf8.get()).trimmed();
        if (text.isEmpty())
            continue;
        symbols.push_back({text, QRectF(QPointF(l, t), QPointF(r, b)), baseline, double(height)});
    } while (it->Next(tesseract::RIL_SYMBOL));
    return symbols;
}

// The median slope (radians) of the long baselines; 0 when there are none.
double medianSlope(const std::vector<Symbol>& symbols, double imageWidth)
{
    std::vector<double> slopes;
    QLineF last;
    for (const Symbol& s : symbols) {
        if (s.baseline == last || s.baseline.dx() < kMinSlopeWidth * imageWidth)
            continue;
        last = s.baseline;
        const double a = std::atan2(s.baseline.dy(), s.baseline.dx());
        if (std::abs(a) < kMaxSkewRadians)
            slopes.push_back(a);
    }
    if (slopes.empty())
        return 0;
    std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
    return slopes[slopes.size() / 2];
}

}  // namespace

Result<QStringList> ocrTextLines(const QImage& image, double dpi)
{
    using R = Result<QStringList>;
    if (image.isNull() || !(dpi > 0))
        return R::failure(QStringLiteral("图像为空，无法识别文字"));
    tesseract::TessBaseAPI* api = threadEngine();
    if (!api)
        return R::failure(QStringLiteral("无法加载文字识别引擎（tesseract-ocr-chi-sim）"));

    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api->SetSourceResolution(int(std::lround(dpi)));
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return R::failure(QStringLiteral("文字识别失败"));
    }
    const std::vector<Symbol> symbols = symbolsOf(*api);
    api->Clear();

    // Straightens the page: every point turned back by the baselines' slope
    // around the image's centre.
    const double slope = medianSlope(symbols, grey.width());
    const QPointF centre(grey.width() / 2.0, grey.height() / 2.0);
    const QTransform straighten = QTransform()
                                      .translate(centre.x(), centre.y())
                                      .rotateRadians(-slope)
                                      .translate(-centre.x(), -centre.y());
    const double toPoints = 72.0 / dpi;

    std::vector<detail::RawChar> chars;
    for (const Symbol& s : symbols) {
        const QPointF mid = straighten.map(s.box.center());
        // The baseline under the symbol's middle.
        const QLineF base = straighten.map(s.baseline);
        double baseY = mid.y() + s.box.height() / 2;
        if (std::abs(base.dx()) > 1e-6)
            baseY = base.y1() + (mid.x() - base.x1()) * base.dy() / base.dx();
        const double size = std::max(s.lineHeight, s.box.height()) * toPoints;
        const double half = s.box.width() / 2;
        for (const uint code : s.text.toUcs4()) {
            detail::RawChar c;
            c.code = char32_t(code);
            c.x0 = float((mid.x() - half) * toPoints);
            c.x1 = float((mid.x() + half) * toPoints);
            c.oy = float(baseY * toPoints);
            c.ox = c.x0;
            c.size = float(size);
            c.y0 = float(c.oy - kEmTop * size);
            c.y1 = float(c.oy + (1 - kEmTop) * size);
            c.blank = detail::isBlankCode(c.code);
            chars.push_back(c);
        }
    }
    QStringList lines;
    for (const auto& range : detail::groupIntoLines(chars))
        lines << detail::lineText(chars, range);
    return R::success(std::move(lines));
}

}  // namespace landuo::pdf
