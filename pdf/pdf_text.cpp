/*
 * Reads the characters of a PDF page and hands them on raw, as text lines, or not at all when only
 * the page count is wanted. Each public function goes through readPage, which opens the document
 * and lets collectChars copy MuPDF's structured text into RawChar values. Grouping into lines
 * starts after that call has returned and works on those copies, without a MuPDF context. A
 * failure from readPage is passed on with its text unchanged.
 */
#include "pdf/pdf_text.h"

#include "pdf/mupdf_context.h"
#include "pdf/text_lines.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace landuo::pdf {

using detail::RawChar;

namespace {

// Characters exactly as the PDF maps them: ligatures and whitespace are not
// rewritten, MuPDF adds no blanks of its own (the gaps are judged here), and
// characters outside the page are dropped.
constexpr int kTextFlags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE |
                           FZ_STEXT_INHIBIT_SPACES | FZ_STEXT_MEDIABOX_CLIP;

// Inside fz_try: every character of every text block of the loaded page
// (from its display list when it was recorded).
void collectChars(fz_context* ctx, const detail::Handles& handles, std::vector<RawChar>& out)
{
    fz_stext_options options {};
    options.flags = kTextFlags;
    fz_stext_page* text = handles.list ? fz_new_stext_page_from_display_list(ctx, handles.list, &options)
                                       : fz_new_stext_page_from_page(ctx, handles.page, &options);
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            // Rotated text (seal rings, stamps) has no baseline to line up with.
            const bool upright = line->wmode == 0 && line->dir.x > 0.99f;
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                // The upright rectangle around the quad; for rotated text it is larger than the
                // glyph's own box.
                const fz_rect r = fz_rect_from_quad(ch->quad);
                RawChar c;
                c.code = static_cast<char32_t>(ch->c);
                c.x0 = r.x0;
                c.y0 = r.y0;
                c.x1 = r.x1;
                c.y1 = r.y1;
                c.ox = ch->origin.x;
                c.oy = ch->origin.y;
                c.size = ch->size;
                c.blank = detail::isBlankCode(c.code);
                c.upright = upright;
                out.push_back(c);
            }
        }
    }
    fz_drop_stext_page(ctx, text);
}

// What readPage returns: pageCount is set on success, while chars and qrCode stay empty when the
// page was not read or the code not asked for.
struct PageChars {
    int pageCount = 0;
    std::vector<RawChar> chars;
    QString qrCode;
};

// Opens the PDF, counts its pages and, when `pageIndex` is given and
// `pageCount <= maxPages`, collects that page's characters.
Result<PageChars> readPage(const QString& path, int pageIndex, int maxPages, bool withQrCode = false)
{
    using R = Result<PageChars>;
    if (QString why = detail::precheckFile(path); !why.isEmpty())
        return R::failure(why);
    fz_context* ctx = detail::threadContext();
    if (!ctx)
        return R::failure(detail::cannotRead(path, QStringLiteral("内存不足")));

    PageChars result;
    detail::Handles handles;
    const QString error = detail::runOnDocument(ctx, path, true, handles, [&] {
        const int count = handles.pageCount;
        // An index or page count outside the limits is no error here, it only skips the reading:
        // 12 pages with maxPages 10 give the count 12 and no characters.
        if (count > 0 && pageIndex >= 0 && pageIndex < count && count <= maxPages) {
            handles.page = fz_load_page(ctx, handles.doc, pageIndex);
            // The page's content is interpreted once and then read twice.
            if (withQrCode)
                handles.list = fz_new_display_list_from_page_contents(ctx, handles.page);
            collectChars(ctx, handles, result.chars);
            if (withQrCode)
                result.qrCode = detail::cornerQrCode(ctx, handles);
        }
    });
    if (!error.isEmpty())
        return R::failure(error);
    const int count = handles.pageCount;
    if (count <= 0)
        return R::failure(detail::cannotRead(path, QStringLiteral("文件没有页面")));
    // A negative index passes on purpose, since pageCount uses one to ask for the count alone.
    if (pageIndex >= count)
        return R::failure(detail::cannotRead(
            path, QStringLiteral("没有第 %1 页（共 %2 页）").arg(pageIndex + 1).arg(count)));
    result.pageCount = count;
    return R::success(std::move(result));
}

}  // namespace

namespace detail {
// The characters in the order MuPDF lists them, before any grouping.
Result<std::vector<RawChar>> pageChars(const QString& path, int pageIndex)
{
    auto page = readPage(path, pageIndex, std::numeric_limits<int>::max());
    if (!page)
        return Result<std::vector<RawChar>>::failure(page.error());
    return Result<std::vector<RawChar>>::success(std::move(page.value().chars));
}
}  // namespace detail

Result<FirstPageText> readFirstPageText(const QString& path, int maxPages, bool withQrCode)
{
    auto page = readPage(path, 0, maxPages, withQrCode);
    if (!page)
        return Result<FirstPageText>::failure(page.error());
    FirstPageText text;
    text.pageCount = page->pageCount;
    text.qrCode = std::move(page.value().qrCode);
    std::vector<RawChar>& chars = page.value().chars;
    // The ranges refer to chars as groupIntoLines leaves it, so chars must not be changed until
    // the last lineText call.
    const detail::LineRanges ranges = detail::groupIntoLines(chars);
    text.lines.reserve(static_cast<int>(ranges.size()));
    for (const auto& range : ranges)
        text.lines.append(detail::lineText(chars, range));
    return Result<FirstPageText>::success(std::move(text));
}

// Index -1 can never name a page, so readPage opens the file and counts without loading one.
Result<int> pageCount(const QString& path)
{
    auto page = readPage(path, -1, 0);
    if (!page)
        return Result<int>::failure(page.error());
    return Result<int>::success(page->pageCount);
}

Result<std::vector<TextLine>> pageTextLines(const QString& path, int pageIndex)
{
    using R = Result<std::vector<TextLine>>;
    // Refused here because readPage would treat a negative index as a request for the count and
    // succeed with no characters.
    if (pageIndex < 0)
        return R::failure(detail::cannotRead(path, QStringLiteral("页码无效")));
    auto page = readPage(path, pageIndex, std::numeric_limits<int>::max());
    if (!page)
        return R::failure(page.error());
    std::vector<RawChar>& chars = page.value().chars;
    std::vector<TextLine> lines;
    for (const auto& range : detail::groupIntoLines(chars))
        lines.push_back(detail::makeLine(chars, range));
    return R::success(std::move(lines));
}

}  // namespace landuo::pdf
