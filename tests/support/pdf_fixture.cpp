#include "tests/support/pdf_fixture.h"

namespace landuo::test {

Status writeFixturePdf(const QString&, const std::vector<FixturePage>&)
{
    return Status::failure(QStringLiteral("not implemented yet"));
}

}  // namespace landuo::test
