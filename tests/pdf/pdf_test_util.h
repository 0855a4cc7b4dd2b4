#pragma once
// Helpers shared by the PDF layer's tests.

#include "tests/support/gtest_qt_print.h"
#include "tests/support/pdf_fixture.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace landuo::test {

// A real invoice from the samples folder.
QString sample(const QString& name);

// The lines of page 1, or a test failure.
QStringList linesOf(const QString& path);

// A one-page PDF at `path` whose page shows `label` (a line of its own) in
// the top-left corner; used to follow pages through page operations.
void writeLabelledPdf(const QString& path, const QStringList& pageLabels);

// The first line of every page of a PDF: the labels written above.
QStringList pageLabels(const QString& path);

}  // namespace landuo::test
