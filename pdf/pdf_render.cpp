#include "pdf/pdf_render.h"

namespace landuo::pdf {

Result<QImage> renderPage(const QString&, int, double)
{
    return Result<QImage>::failure(QStringLiteral("not implemented yet"));
}

}  // namespace landuo::pdf
