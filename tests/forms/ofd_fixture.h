#pragma once
// Small OFD files for tests, laid out as the real invoices are: OFD.xml with
// its CustomData, Document.xml with a page per FixturePage (each text run a
// text object, its characters placed with DeltaX in the "g" shorthand), an
// optional attached invoice XML and custom tag file. Each damage a real file
// shows can be switched on.

#include "core/result.h"
#include "tests/support/pdf_fixture.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace landuo::test {

struct OfdFixture {
    std::vector<FixturePage> pages;  // text runs in points, as for PDF fixtures
    std::vector<std::pair<QString, QString>> customData;
    QByteArray attachment;     // Doc_0/Attachs/original_invoice.xml, when not empty
    QByteArray customTag;      // Doc_0/Tags/CustomTag.xml as given (well-formed or not), when not empty
    QByteArray beforeOfdRoot;  // put between the declaration and <ofd:OFD> (a DTD)
    bool pagePart = true;      // false: Document.xml names the page, its part is missing
    bool pageList = true;      // false: Document.xml has no <Pages>
    QByteArray padding;        // appended as a comment to the page part (a part that packs small)
};

// A text run at (x, y) points in a CJK font of `size` points.
TextRun textRun(double x, double y, const QString& text, double size);

// The text object ID of run `run` on page `page` (for custom tags).
QString fixtureObjectId(int page, int run);

// A folder for one test's files: `write` puts bytes (or an OFD fixture) into
// a file of that name and gives its path.
class FormFolder {
public:
    QString write(const QString& name, const QByteArray& bytes) const;
    QString write(const QString& name, const OfdFixture& f) const;
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

QByteArray ofdBytes(const OfdFixture& f);
Status writeFixtureOfd(const QString& path, const OfdFixture& f);

// The real invoice 83089647 (ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd,
// 510.68 before tax), its QR code's text as issued and the resource holding it.
inline constexpr char kSample83089647[] = "ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd";
inline constexpr char kSample83089647Code[] =
    "01,10,033002000211,83089647,510.68,20200723,16197833567414507415,0941,";
inline constexpr char kSample83089647Media[] = "Doc_0/Res/image_78.jb2";

// The real OFD invoice at `sample` with the image of its QR code (the
// resource `mediaFile`, "Doc_0/Res/image_78.jb2") replaced by a PNG of the
// code `codeText`: the resource file and its entry in DocumentRes.xml renamed
// to ".png", every other part as it was.
QByteArray withCodeImage(const QString& sample, const QString& mediaFile, const QString& codeText);

// A fully digital ordinary invoice's XML (100.00 + 13.00 = 113.00 at 13 %,
// dated 2026-06-04) with the given number and seller element
// ("<SellerName>…</SellerName>", or nothing).
QByteArray einvoiceXml(const QByteArray& sellerName, const QByteArray& number = "26322000004478296111");

}  // namespace landuo::test
