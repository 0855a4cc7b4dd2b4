/*
 * Builds and edits PDF files by whole pages with qpdf: picking, joining, appending, deleting and
 * inserting pages, placing invoices two to an A4 sheet, and laying one PDF over another. The
 * public operations that write run inside guarded, which turns a thrown PageError or other
 * exception into a Status, so helpers simply throw. load reads each input into a Source in memory,
 * the pages are copied or placed, and save comes last, so a failure before it leaves the target
 * file untouched. Copied pages still draw on their source, so each Source must live until save has
 * returned.
 */
#include "pdf/pdf_pages.h"

#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <string>
#include <exception>
#include <map>
#include <memory>

namespace landuo::pdf {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A failure that ends an operation; its text is shown to the user as it is.
struct PageError {
    QString text;
};

// A PDF read whole into memory: qpdf reads copied pages' streams only when
// the result is written, and the source file is not held open meanwhile (so
// it can be replaced, even on Windows).
struct Source {
    // Must stay declared before pdf: qpdf reads straight from this buffer without copying it, and
    // members are destroyed in reverse order, so the buffer outlives its reader.
    QByteArray bytes;
    QPDF pdf;
};

// Either returns a document with at least one page or throws PageError; it does not return null.
// The Source lives on the heap because page handles refer to its QPDF, which must not move.
std::unique_ptr<Source> load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：文件不存在").arg(native(path))};
    if (!info.isFile())
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：不是文件").arg(native(path))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：%2").arg(native(path), file.errorString())};
    auto source = std::make_unique<Source>();
    source->bytes = file.readAll();
    if (source->bytes.isEmpty())
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：文件为空").arg(native(path))};
    try {
        source->pdf.setSuppressWarnings(true);
        // The path only names the document in qpdf's messages; the content comes from the buffer.
        // No password is passed, so a file that needs one to open ends in the qpdf_e_password case
        // below.
        source->pdf.processMemoryFile(path.toUtf8().constData(), source->bytes.constData(),
                                      static_cast<size_t>(source->bytes.size()));
        // A page may take its resources, boxes and rotation from a parent node of the page tree.
        // Writing them onto the page itself lets it stand alone once it is copied elsewhere.
        QPDFPageDocumentHelper(source->pdf).pushInheritedAttributesToPage();
        // The PageError thrown here passes both handlers below untouched, because PageError does
        // not derive from std::exception. Deriving it from there would wrap this message in the
        // one about a damaged file.
        if (QPDFPageDocumentHelper(source->pdf).getAllPages().empty())
            throw PageError {QStringLiteral("无法读取 PDF 文件 %1：文件没有页面").arg(native(path))};
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            throw PageError {
                QStringLiteral("无法读取 PDF 文件 %1：文件已加密，需要密码才能打开").arg(native(path))};
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：文件已损坏或不是 PDF 文件（%2）")
                             .arg(native(path), QString::fromStdString(e.getMessageDetail()))};
    } catch (const std::exception& e) {
        throw PageError {QStringLiteral("无法读取 PDF 文件 %1：文件已损坏或不是 PDF 文件（%2）")
                             .arg(native(path), QString::fromUtf8(e.what()))};
    }
    return source;
}

// The helpers are handles into `pdf`, not copies, so they are usable only while it lives. The
// vector itself is a snapshot: adding pages to the document later does not change it.
std::vector<QPDFPageObjectHelper> pagesOf(QPDF& pdf) { return QPDFPageDocumentHelper(pdf).getAllPages(); }

// Writes `pdf` to `outPath` through a temporary file in the same folder that
// replaces the target only when complete.
void save(QPDF& pdf, const QString& outPath)
{
    std::shared_ptr<Buffer> buffer;  // the written file
    try {
        QPDFWriter writer(pdf);
        // The whole file is built in memory first, so an error while generating it is thrown
        // before the output path is opened.
        writer.setOutputMemory();
        // The same pages give the same bytes, whoever asks and whenever. qpdf
        // keeps an encrypted file's encryption, which needs a random ID.
        if (!pdf.isEncrypted())
            writer.setDeterministicID(true);
        // Streams of pages copied from other documents are read from their Source's bytes at this
        // point, which is why callers keep their sources in scope across save.
        writer.write();
        buffer = writer.getBufferSharedPointer();
    } catch (const std::exception& e) {
        throw PageError {
            QStringLiteral("无法生成 PDF 文件 %1：%2").arg(native(outPath), QString::fromUtf8(e.what()))};
    }
    landuo::SaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly))
        throw PageError {QStringLiteral("无法写入 PDF 文件 %1：%2").arg(native(outPath), file.errorString())};
    const auto size = static_cast<qint64>(buffer->getSize());
    // The conditions run left to right, so commit is reached only after every byte was accepted
    // and flushed; a short write counts as a failure.
    if (file.write(reinterpret_cast<const char*>(buffer->getBuffer()), size) != size || !file.flush() ||
        !file.commit())  // flush first: commit() in Qt 5 misses a failed flush
        throw PageError {QStringLiteral("无法写入 PDF 文件 %1：%2").arg(native(outPath), file.errorString())};
}

// Runs an operation, turning every failure into a Status.
template <class Op> Status guarded(const QString& target, Op op)
{
    try {
        op();
        return Status::success();
    } catch (const PageError& e) {
        // Already a complete message for the user, so it goes out without the prefix the other
        // handlers add.
        return Status::failure(e.text);
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("PDF 文件 %1 处理失败：%2").arg(native(target), QString::fromUtf8(e.what())));
    } catch (...) {
        return Status::failure(QStringLiteral("PDF 文件 %1 处理失败").arg(native(target)));
    }
}

// The sources of an operation, each file read once.
class Sources {
public:
    // The reference stays valid as long as this object does: later calls add map entries but
    // neither move nor drop a Source already read.
    Source& get(const QString& path)
    {
        // A relative and an absolute path to one file share a key. Links are not resolved, so a
        // file reached through a link is read as a separate source.
        const QString key = QFileInfo(path).absoluteFilePath();
        auto it = byPath_.find(key);
        // load runs before the entry is made, so when it throws, the map is left without an empty
        // entry.
        if (it == byPath_.end())
            it = byPath_.emplace(key, load(path)).first;
        return *it->second;
    }

private:
    std::map<QString, std::unique_ptr<Source>> byPath_;
};

bool isInvoicePage(const QSizeF& size)
{
    // The limits themselves still count as an invoice. A width or height of zero or less does not,
    // which also keeps halfPageScale from dividing by zero.
    return size.width() <= kInvoiceMaxWidth && size.height() <= kInvoiceMaxHeight && !size.isEmpty();
}

// A hair of tolerance on each side of a half: pages of 595.28 pt written as
// 595.3 fit unscaled.
constexpr double kFitSlack = 0.05;

// The size a page shows in, rotation counted, from its form XObject.
QSizeF shownSize(QPDFObjectHandle form)
{
    // The absolute differences make the size independent of which two opposite corners the box
    // names.
    const QPDFObjectHandle::Rectangle box = form.getDict().getKey("/BBox").getArrayAsRectangle();
    QSizeF size(std::abs(box.urx - box.llx), std::abs(box.ury - box.lly));
    QPDFObjectHandle matrix = form.getDict().getKey("/Matrix");
    // A quarter turn puts the width upright.
    if (matrix.isArray() && matrix.getArrayNItems() == 6 && matrix.getArrayItem(1).isNumber() &&
        std::abs(matrix.getArrayItem(1).getNumericValue()) > 1e-9)
        size.transpose();
    return size;
}

// Adds the pages laid out two invoices per A4 page (see planTwoPerPage).
void addTwoPerPage(QPDF& out, std::vector<QPDFPageObjectHelper> pages)
{
    QPDFPageDocumentHelper helper(out);
    std::vector<QPDFObjectHandle> forms;
    std::vector<QSizeF> sizes;
    for (auto& page : pages) {
        // The argument true puts the page's rotation into the form's /Matrix, where shownSize
        // finds it. A form is made for every page, even one later copied whole, because the plan
        // needs all sizes; forms, sizes and pages share one index.
        forms.push_back(page.getFormXObjectForPage(true));
        sizes.push_back(shownSize(forms.back()));
    }
    const double half = kA4Height / 2;
    for (const std::vector<int>& sheet : planTwoPerPage(sizes)) {
        const auto first = static_cast<std::size_t>(sheet.front());
        // Only a page too large for a half is copied as it is. An invoice left alone on its sheet
        // still goes through the layout below and lands in the upper half.
        if (sheet.size() == 1 && !isInvoicePage(sizes[first])) {
            helper.addPage(pages[first], false);
            continue;
        }
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = out.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(kA4Width) + " " +
                                    std::to_string(kA4Height) + "] >>"));
        page.replaceKey("/Resources", resources);
        QPDFPageObjectHelper sheetPage(page);
        // Gathers the placement of each slot and then the cut line, which is drawn even when the
        // lower half stays empty.
        std::string content;
        for (std::size_t slot = 0; slot < sheet.size(); ++slot) {
            const auto index = static_cast<std::size_t>(sheet[slot]);
            const std::string name = "/Fx" + std::to_string(slot);
            // The form still belongs to its source document; the sheet may refer only to objects
            // owned by `out`. The pages must therefore come from a QPDF other than `out`.
            QPDFObjectHandle form = out.copyForeignObject(forms[index]);
            xobjects.replaceKey(name, form);
            // PDF coordinates grow upwards from the bottom edge, so the first invoice gets the
            // upper half by starting at `half`, and the second starts at 0.
            const double bottom = slot == 0 ? half : 0;
            // The three flags mean: do not undo the sheet's own rotation (it has none), shrink a
            // form that is too large, never enlarge a small one. qpdf centres the form in the
            // rectangle.
            content += "q\n" +
                       sheetPage.placeFormXObject(form, name,
                                                  QPDFObjectHandle::Rectangle(-kFitSlack, bottom - kFitSlack,
                                                                              kA4Width + kFitSlack,
                                                                              bottom + half + kFitSlack),
                                                  false, true, false) +
                       "\nQ\n";
        }
        // The cut line between the halves.
        content += "q 0.5 w 0.6 G [4 3] 0 d 0 " + std::to_string(half) + " m " + std::to_string(kA4Width) +
                   " " + std::to_string(half) + " l S Q\n";
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&out, content));
        helper.addPage(sheetPage, false);
    }
}

// `pages` may belong to other documents, which must stay alive until `out` has been saved.
void addPages(QPDF& out, std::vector<QPDFPageObjectHelper> pages, MergeLayout layout)
{
    if (layout == MergeLayout::TwoPerPage) {
        addTwoPerPage(out, std::move(pages));
        return;
    }
    QPDFPageDocumentHelper helper(out);
    for (auto& page : pages)
        helper.addPage(page, false);
}

void appendAllPages(QPDF& out, QPDF& from) { addPages(out, pagesOf(from), MergeLayout::AsTheyAre); }

// Every page of the files in order, each file read once.
std::vector<QPDFPageObjectHelper> pagesOfFiles(Sources& sources, const QStringList& files)
{
    // A file listed twice contributes its pages twice, both times from the same Source. The
    // handles returned depend on `sources`, so it must outlive them.
    std::vector<QPDFPageObjectHelper> pages;
    for (const QString& file : files)
        for (auto& page : pagesOf(sources.get(file).pdf))
            pages.push_back(page);
    return pages;
}

// Takes the 0-based index the code works with and shows it 1-based: index 3 in a file of three
// pages is reported as page 4 of 3.
QString badPage(const QString& file, int pageIndex, std::size_t count)
{
    return QStringLiteral("PDF 文件 %1 没有第 %2 页（共 %3 页）")
        .arg(native(file))
        .arg(pageIndex + 1)
        .arg(count);
}

}  // namespace

double halfPageScale(const QSizeF& size)
{
    // Zero means the page is not put on a half at all, as planTwoPerPage gives it a sheet of its
    // own.
    if (!isInvoicePage(size))
        return 0;
    // Uses the same rectangle as addTwoPerPage, with the slack on both sides, so the two must
    // change together. With an A4 width of 595.28, a page 595.3 wide gives 595.38 / 595.3, just
    // over 1, which the cap below turns into exactly 1.
    const double scale =
        std::min((kA4Width + 2 * kFitSlack) / size.width(), (kA4Height / 2 + 2 * kFitSlack) / size.height());
    return std::min(1.0, scale);
}

std::vector<std::vector<int>> planTwoPerPage(const std::vector<QSizeF>& pageSizes)
{
    // Each sheet holds one or two page indices and is never empty, which addTwoPerPage relies on.
    // For invoice, invoice, large, invoice, large, invoice the result is {0,1}, {2}, {3}, {4},
    // {5}.
    std::vector<std::vector<int>> sheets;
    bool open = false;  // the last sheet holds one invoice and has room for another
    for (int i = 0; i < int(pageSizes.size()); ++i) {
        if (!isInvoicePage(pageSizes[std::size_t(i)])) {
            sheets.push_back({i});
            // A large page closes a half-filled sheet; otherwise a later invoice would move up in
            // front of it and the page order would change.
            open = false;
        } else if (open) {
            sheets.back().push_back(i);
            open = false;
        } else {
            sheets.push_back({i});
            open = true;
        }
    }
    return sheets;
}

Status writePages(const std::vector<PageRef>& pages, const QString& outPath)
{
    return guarded(outPath, [&] {
        if (pages.empty())
            throw PageError {QStringLiteral("无法生成 PDF 文件 %1：没有页面").arg(native(outPath))};
        // Declared outside the loop so that all sources are still there when save reads the copied
        // streams, and a file named by several references is read once.
        Sources sources;
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper helper(out);
        for (const PageRef& ref : pages) {
            auto all = pagesOf(sources.get(ref.file).pdf);
            // The sign is tested before the cast, since a negative index would turn into a huge
            // unsigned number.
            if (ref.pageIndex < 0 || static_cast<std::size_t>(ref.pageIndex) >= all.size())
                throw PageError {badPage(ref.file, ref.pageIndex, all.size())};
            helper.addPage(all[static_cast<std::size_t>(ref.pageIndex)], false);
        }
        save(out, outPath);
    });
}

Status concatenate(const QStringList& files, const QString& outPath, MergeLayout layout)
{
    return guarded(outPath, [&] {
        // Checking the list is enough: load refuses a file without pages, so any listed file
        // brings at least one.
        if (files.isEmpty())
            throw PageError {QStringLiteral("无法生成 PDF 文件 %1：没有页面").arg(native(outPath))};
        Sources sources;
        QPDF out;
        out.emptyPDF();
        addPages(out, pagesOfFiles(sources, files), layout);
        save(out, outPath);
    });
}

Status appendPages(const QString& target, const QStringList& files, MergeLayout layout)
{
    return guarded(target, [&] {
        // The target is read on its own: a file listed again among `files`
        // has its pages copied, not moved.
        std::unique_ptr<Source> existing;
        QPDF fresh;
        QPDF* out = &fresh;
        if (QFileInfo::exists(target)) {
            existing = load(target);
            // The pages already in the target are kept as they are. The layout applies to the
            // added pages alone, so a half-filled last sheet from an earlier call is not filled
            // up.
            out = &existing->pdf;
        } else {
            fresh.emptyPDF();
        }
        Sources sources;
        addPages(*out, pagesOfFiles(sources, files), layout);
        // Reached with no pages only when the target does not exist yet and `files` is empty.
        if (pagesOf(*out).empty())
            throw PageError {QStringLiteral("无法生成 PDF 文件 %1：没有页面").arg(native(target))};
        save(*out, target);
    });
}

Status deletePage(const QString& file, int pageIndex)
{
    return guarded(file, [&] {
        auto source = load(file);
        auto all = pagesOf(source->pdf);
        if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= all.size())
            throw PageError {badPage(file, pageIndex, all.size())};
        // Removing the only page would leave a file that load itself refuses.
        if (all.size() == 1)
            throw PageError {QStringLiteral("PDF 文件 %1 只有一页，不能删除").arg(native(file))};
        QPDFPageDocumentHelper(source->pdf).removePage(all[static_cast<std::size_t>(pageIndex)]);
        save(source->pdf, file);
    });
}

Status insertPdfBefore(const QString& file, int beforePageIndex, const QString& inserted)
{
    return guarded(file, [&] {
        auto target = load(file);
        // Read separately from the target even when both paths are the same, so a file can be
        // inserted into itself as copies.
        auto insertedPdf = load(inserted);
        auto all = pagesOf(target->pdf);
        // An index equal to the page count is allowed and means the end: a file of three pages
        // takes 0 to 3 and refuses 4.
        if (beforePageIndex < 0 || static_cast<std::size_t>(beforePageIndex) > all.size())
            throw PageError {badPage(file, beforePageIndex, all.size())};
        QPDFPageDocumentHelper helper(target->pdf);
        if (static_cast<std::size_t>(beforePageIndex) == all.size()) {
            appendAllPages(target->pdf, insertedPdf->pdf);
        } else {
            QPDFPageObjectHelper ref = all[static_cast<std::size_t>(beforePageIndex)];
            // Every page goes directly before the same reference page, which keeps their order:
            // inserting X and Y before B in A, B gives A, X, B and then A, X, Y, B.
            for (auto& page : pagesOf(insertedPdf->pdf))
                helper.addPageAt(page, true, ref);
        }
        save(target->pdf, file);
    });
}

namespace {

// Lays page overlayPageOf(i) of the overlay over page i of the input, unscaled,
// the overlay's lower-left corner on the point boxOf(page) gives.
template <class PageChoice, class Corner>
void layOver(const QString& input, const QString& overlayPdf, const QString& outPath,
             PageChoice overlayPageOf, Corner corner)
{
    auto target = load(input);
    auto overlay = load(overlayPdf);
    const std::vector<QPDFPageObjectHelper> overlayPages = pagesOf(overlay->pdf);
    // Each overlay page is copied into the target once, and all pages that use it share that one
    // form, so a long document does not grow by a copy per page.
    std::map<int, QPDFObjectHandle> forms;  // overlay page → its form in the target
    int index = 0;
    for (auto& page : pagesOf(target->pdf)) {
        const int which = overlayPageOf(index++);
        if (which < 0 || which >= int(overlayPages.size()))
            throw PageError {
                QStringLiteral("PDF 文件 %1 没有第 %2 页").arg(native(overlayPdf)).arg(which + 1)};
        auto found = forms.find(which);
        if (found == forms.end()) {
            // The argument false leaves the overlay page's rotation out of the form, so its /BBox
            // gives the size as drawn, unturned.
            QPDFPageObjectHelper overlayPage = overlayPages[which];
            found =
                forms.emplace(which, target->pdf.copyForeignObject(overlayPage.getFormXObjectForPage(false)))
                    .first;
        }
        QPDFObjectHandle form = found->second;
        const QPDFObjectHandle::Rectangle formBox = form.getDict().getKey("/BBox").getArrayAsRectangle();
        const QPointF at = corner(page);
        // Same size as the overlay page: no scaling.
        const QPDFObjectHandle::Rectangle rect(at.x(), at.y(), at.x() + formBox.urx - formBox.llx,
                                               at.y() + formBox.ury - formBox.lly);
        // With true, a resource dictionary that is inherited or shared is first copied for this
        // page, so the entries added below do not go into the dictionary other pages use.
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        if (!resources.getKey("/XObject").isDictionary())
            resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        int suffix = 0;
        // Takes the first free name counting up from /Fx0, so when the page already has /Fx0 the
        // overlay becomes /Fx1 instead of replacing something the page draws.
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        resources.getKey("/XObject").replaceKey(name, form);
        const std::string place = page.placeFormXObject(form, name, rect, false, false, false);
        // The page's own content is wrapped so that a graphics state it
        // leaves behind cannot change how the overlay is drawn.
        page.addPageContents(QPDFObjectHandle::newStream(&target->pdf, "q\n"), true);
        // The leading newline keeps Q apart from whatever the page's content ends with. That Q
        // closes the q put in front of the page; the overlay then runs inside a pair of its own.
        page.addPageContents(QPDFObjectHandle::newStream(&target->pdf, "\nQ\nq\n" + place + "\nQ\n"), false);
    }
    save(target->pdf, outPath);
}

// The visible box of a page: its crop box, or its media box when it has none.
QRectF visibleBox(QPDFPageObjectHelper& page)
{
    const QPDFObjectHandle::Rectangle box = page.getCropBox(false, false).getArrayAsRectangle();
    // The corners are sorted, so [595 842 0 0] gives the same box as [0 0 595 842]. QRectF calls
    // the smallest y its top, while PDF counts y upwards, so topLeft() of this box is the
    // lower-left corner on the page.
    return QRectF(QPointF(std::min(box.llx, box.urx), std::min(box.lly, box.ury)),
                  QPointF(std::max(box.llx, box.urx), std::max(box.lly, box.ury)));
}

}  // namespace

Status overlayOnEveryPage(const QString& input, const QString& overlayPdf, const QString& outPath)
{
    return guarded(outPath, [&] {
        layOver(
            input, overlayPdf, outPath, [](int) { return 0; },
            [](QPDFPageObjectHelper& page) {
                // The media box need not start at the origin: with [10 20 605 862] the overlay is
                // placed at (10, 20).
                const QPDFObjectHandle::Rectangle box = page.getMediaBox(false).getArrayAsRectangle();
                return QPointF(box.llx, box.lly);
            });
    });
}

Result<std::vector<QRectF>> pageBoxes(const QString& path)
{
    // Filled in page order, so entry i belongs to page i. If reading fails, whatever was collected
    // is dropped and only the error is returned.
    std::vector<QRectF> boxes;
    const Status read = guarded(path, [&] {
        auto source = load(path);
        for (auto& page : pagesOf(source->pdf))
            boxes.push_back(visibleBox(page));
    });
    if (!read)
        return Result<std::vector<QRectF>>::failure(read.error());
    return Result<std::vector<QRectF>>::success(std::move(boxes));
}

Status overlayOnEachPageBox(const QString& input, const QString& overlayPdf,
                            const std::vector<int>& overlayPageOf, const QString& outPath)
{
    return guarded(outPath, [&] {
        layOver(
            input, overlayPdf, outPath,
            [&](int i) {
                // Too few entries for the pages ends the operation before anything is written. An
                // entry that names no page of the overlay is refused by layOver.
                if (i >= int(overlayPageOf.size()))
                    throw PageError {
                        QStringLiteral("PDF 文件 %1 的页数与水印页的安排不符").arg(native(input))};
                return overlayPageOf[i];
            },
            [](QPDFPageObjectHelper& page) { return visibleBox(page).topLeft(); });
    });
}

}  // namespace landuo::pdf
