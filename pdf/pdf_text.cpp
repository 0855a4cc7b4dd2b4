#include "pdf/pdf_text.h"

namespace landuo::pdf {

Result<FirstPageText> readFirstPageText(const QString&, int)
{
    return Result<FirstPageText>::failure(QStringLiteral("not implemented yet"));
}

Result<int> pageCount(const QString&)
{
    return Result<int>::failure(QStringLiteral("not implemented yet"));
}

Result<std::vector<TextLine>> pageTextLines(const QString&, int)
{
    return Result<std::vector<TextLine>>::failure(QStringLiteral("not implemented yet"));
}

}  // namespace landuo::pdf
