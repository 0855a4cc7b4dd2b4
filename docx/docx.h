#pragma once
// Word documents (.docx, WordprocessingML) over the OOXML package layer.
//
// A document is opened into memory in one go (the file is closed at once), edited
// and saved atomically to the same or another path: the typical use opens a
// template and saves the filled copy under a new name, so the template is never
// changed and no half-filled copy is ever left behind. Only word/document.xml is
// written anew (and word/styles.xml when a table style has to be added); every
// other part (headers, images, fonts, settings, unknown parts) is copied byte for
// byte. Not thread-safe.
//
// Body paragraphs and tables are counted from 1 in document order, paragraphs
// inside tables not included (paragraph 1 is the first paragraph of the body).

#include "core/result.h"
#include "ooxml/limits.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace landuo::docx {

// How a run is written. A size of 0 keeps the size the paragraph's style gives.
struct RunFormat {
    double size = 0;  // points (10.5 allowed; written in half points)
    bool bold = false;
    bool underline = false;
};

struct Run {
    QString text;
    RunFormat format;
};

class Document {
public:
    // Opens a .docx. Failure, with a description fit for the user, for a missing,
    // unreadable or damaged file, a file that is no zip archive, and a package that is
    // not a Word document (an xlsx renamed, a document without a body).
    static Result<Document> open(const QString& path, const ooxml::Limits& limits = ooxml::Limits());

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    int paragraphCount() const;
    // The text of body paragraph k (tabs as "\t", breaks as "\n"); empty when there
    // is no such paragraph.
    QString paragraphText(int k) const;
    // Replaces every run of body paragraph k by `runs`, keeping the paragraph's own
    // properties (alignment, spacing, style) and the font family of its first run.
    Status setParagraphRuns(int k, const std::vector<Run>& runs);

    int tableCount() const;
    // Columns of table k (its grid), 0 when there is no such table.
    int tableColumnCount(int k) const;
    int tableRowCount(int k) const;
    // Every row of table k as the texts of its cells (a cell's paragraphs joined by "\n").
    std::vector<QStringList> tableText(int k) const;
    // Appends a row to table k: one cell per column of the table's grid, cell i holding
    // cells[i] (missing ones empty) as one run of `format`, centred. Cell widths follow
    // the table's last row. Fails when the table does not exist or `cells` has more
    // entries than the table has columns.
    Status appendTableRow(int k, const QStringList& cells, const RunFormat& format);
    // Gives table k the style "Table Grid" (a grid of single lines), adding the style to
    // the document's styles when it lacks it.
    Status setTableGridStyle(int k);

    // Saves to `path` (a temporary file in its folder renamed over it when complete).
    Status save(const QString& path);

private:
    struct Data;
    Document();
    std::unique_ptr<Data> d;
};

}  // namespace landuo::docx
