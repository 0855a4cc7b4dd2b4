#pragma once
// Reading a worksheet's rows as a stream of lean rows. Internal to the xlsx layer.

#include "xlsx/book_parts.h"
#include "xlsx/lean_row.h"
#include "ooxml/package.h"

namespace landuo::xlsx::detail {

// Streams the worksheet part `part` of `package` through an XML pull of a piece at
// a time, calling `visit` for every row that holds a value. `sheetName` names the
// sheet in error texts.
Status streamRows(ooxml::Package& package, const QString& part, const QString& sheetName,
                  const BookContext& book, const RowVisitor& visit);

}  // namespace landuo::xlsx::detail
