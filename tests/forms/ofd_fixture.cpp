/*
 * Builds the OFD and XML invoices that the form tests read, in memory first and then on disk. An
 * OfdFixture is turned into its XML parts, which are zipped into one package; another route starts
 * from a real sample and swaps only its code image. Positions and sizes are given in points and
 * written in millimetres. The parts find each other by path and ID, so a name written in one part
 * and the part added under it must change together. Switches in the fixture leave out single
 * pieces, which gives the damaged packages some tests need.
 */
#include "tests/forms/ofd_fixture.h"

#include "core/atomic_file.h"
#include "ooxml/zip_io.h"
#include "tests/support/qr_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <QStringList>

#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// An inch is 25.4 mm or 72 pt.
constexpr double kMmPerPt = 25.4 / 72.0;

// Fixed notation with four decimals, so that no exponent gets into the XML: 14 pt becomes
// "4.9389".
QString mm(double pt) { return QString::number(pt * kMmPerPt, 'f', 4); }

// Replaces the double quote as well as <, > and &, so the result fits both element text and a
// quoted attribute.
QString escaped(const QString& s) { return s.toHtmlEscaped(); }

// The steps between the run's characters in mm: the font size for CJK and
// half of it for other characters, plus the letter spacing; written with the
// "g" shorthand where steps repeat.
QString deltas(const TextRun& r)
{
    // Counted in whole code points, so a character outside the basic plane is one step and not
    // two.
    const QVector<uint> chars = r.text.toUcs4();
    QStringList parts;
    int i = 0;
    // The distance from character k to the next one. At 14 pt with no letter spacing it is 4.9389
    // mm for a CJK character and 2.4694 mm for a Latin letter or digit; 0x2E80 is where the CJK
    // blocks begin.
    const auto step = [&](int k) { return mm((chars[k] < 0x2E80 ? r.size / 2 : r.size) + r.letterSpacing); };
    // The last character has no successor, so n characters give n - 1 steps and a text of one
    // character or none gives an empty string.
    while (i + 1 < chars.size()) {
        int n = 1;
        // Steps are compared as written, after rounding. The bound leaves out the last character:
        // with four CJK characters at 14 pt, n stops at 3 and the result is "g 3 4.9389".
        while (i + n + 1 < chars.size() && step(i + n) == step(i))
            ++n;
        if (n > 1)
            parts << QStringLiteral("g") << QString::number(n) << step(i);
        else
            parts << step(i);
        i += n;
    }
    return parts.join(QLatin1Char(' '));
}

QByteArray pageXml(const FixturePage& p, int page, const QByteArray& padding)
{
    QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
            "<ofd:Area><ofd:PhysicalBox>0 0 %1 %2</ofd:PhysicalBox></ofd:Area><ofd:Content><ofd:Layer "
            "ID=\"9\">")
            .arg(mm(p.widthPt), mm(p.heightPt));
    for (int i = 0; i < int(p.runs.size()); ++i) {
        const TextRun& r = p.runs[size_t(i)];
        // Allows the full font size for each character, so the box is wide enough even though
        // Latin text takes half of that.
        const double width = r.text.size() * (r.size + r.letterSpacing);
        // The arguments go in with a single arg() call, so a "%1" inside the invoice text isn't
        // taken for a placeholder. The text's position is relative to its own box: at 14 pt the
        // box is 16.8 pt high and the baseline lies 12.04 pt below its top. Font 3 is the one
        // declared in PublicRes.xml.
        xml +=
            QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Font=\"3\" Size=\"%6\">"
                           "<ofd:TextCode X=\"0\" Y=\"%7\" DeltaX=\"%8\">%9</ofd:TextCode></ofd:TextObject>")
                .arg(fixtureObjectId(page, i), mm(r.x), mm(r.y), mm(width), mm(r.size * 1.2), mm(r.size),
                     mm(r.size * 0.86), deltas(r), escaped(r.text));
    }
    // The path is drawn relative to the corner of its boundary, so it starts at 0 0 and uses only
    // width and height.
    for (const QRectF& b : p.boxes)
        xml += QStringLiteral("<ofd:PathObject ID=\"8\" Boundary=\"%1 %2 %3 %4\" LineWidth=\"0.25\">"
                              "<ofd:AbbreviatedData>M 0 0 L %3 0 L %3 %4 L 0 %4 C</ofd:AbbreviatedData>"
                              "</ofd:PathObject>")
                   .arg(mm(b.x()), mm(b.y()), mm(b.width()), mm(b.height()));
    xml += QStringLiteral("</ofd:Layer></ofd:Content></ofd:Page>");
    QByteArray bytes = xml.toUtf8();
    // Makes the part larger without changing the page. The padding must not contain "--", which
    // XML forbids inside a comment.
    if (!padding.isEmpty())
        bytes += "<!--" + padding + "-->";
    return bytes;
}

}  // namespace

TextRun textRun(double x, double y, const QString& text, double size)
{
    TextRun r;
    r.x = x;
    r.y = y;
    r.text = text;
    r.size = size;
    return r;
}

// Page 0 starts at 1000 and page 1 at 2000, so run 5 of page 1 is 2005. The IDs stay distinct as
// long as a page has fewer than 1000 runs, and clear of the small fixed ones used for the font,
// layer and boxes.
QString fixtureObjectId(int page, int run) { return QString::number(1000 * (page + 1) + run); }

QByteArray ofdBytes(const OfdFixture& f)
{
    QString custom;
    for (const auto& [name, value] : f.customData)
        custom += QStringLiteral("<ofd:CustomData Name=\"%1\">%2</ofd:CustomData>")
                      .arg(escaped(name), escaped(value));
    // beforeOfdRoot goes in unescaped between the declaration and the root element, so a test can
    // place markup there.
    const QByteArray ofd =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + f.beforeOfdRoot +
        QStringLiteral(
            "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" DocType=\"OFD\" Version=\"1.1\">"
            "<ofd:DocBody><ofd:DocInfo><ofd:DocID>f1</ofd:DocID><ofd:CustomDatas>%1</ofd:CustomDatas>"
            "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>")
            .arg(custom)
            .toUtf8();
    QString pages;
    // IDs count from 1 and folders from 0: the first page has ID 1 and lies in Pages/Page_0. The
    // path is relative to Doc_0, the folder of the document part.
    for (int i = 0; i < int(f.pages.size()); ++i)
        pages +=
            QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(i + 1).arg(i);
    QString document = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:CommonData><ofd:MaxUnitID>9999</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 140"
        "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>");
    // Independent of pagePart below: without the list the page parts are still written but not
    // referred to, and without the parts the list points to pages that aren't there.
    if (f.pageList)
        document += QStringLiteral("<ofd:Pages>%1</ofd:Pages>").arg(pages);
    if (!f.attachment.isEmpty())
        document += QStringLiteral("<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>");
    if (!f.customTag.isEmpty())
        document += QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>");
    document += QStringLiteral("</ofd:Document>");

    std::vector<std::pair<QString, QByteArray>> parts {
        {QStringLiteral("OFD.xml"), ofd},
        {QStringLiteral("Doc_0/Document.xml"), document.toUtf8()},
        {QStringLiteral("Doc_0/PublicRes.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" "
         "BaseLoc=\"Res\"><ofd:Fonts><ofd:Font ID=\"3\" FontName=\"宋体\" FamilyName=\"宋体\"/></ofd:Fonts>"
         "</ofd:Res>"},
    };
    if (f.pagePart)
        for (int i = 0; i < int(f.pages.size()); ++i)
            parts.emplace_back(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                               pageXml(f.pages[size_t(i)], i, f.padding));
    // An attachment needs three things that agree: the reference in Document.xml, the index part
    // and the file that the index names relative to its own folder. An empty attachment leaves out
    // all three.
    if (!f.attachment.isEmpty()) {
        parts.emplace_back(QStringLiteral("Doc_0/Attachs/Attachments.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments "
                           "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Attachment ID=\"97\" "
                           "Name=\"original_invoice\" Format=\"xml\"><ofd:FileLoc>original_invoice.xml"
                           "</ofd:FileLoc></ofd:Attachment></ofd:Attachments>");
        parts.emplace_back(QStringLiteral("Doc_0/Attachs/original_invoice.xml"), f.attachment);
    }
    if (!f.customTag.isEmpty()) {
        parts.emplace_back(
            QStringLiteral("Doc_0/Tags/CustomTags.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:CustomTags "
            "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CustomTag TypeID=\"\"><ofd:FileLoc>"
            "CustomTag.xml</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>");
        parts.emplace_back(QStringLiteral("Doc_0/Tags/CustomTag.xml"), f.customTag);
    }
    ooxml::ZipWriter zip;
    for (const auto& [name, data] : parts)
        (void)zip.add(name, data);
    auto bytes = zip.finish();
    // A package that couldn't be finished comes back as an empty array.
    return bytes ? bytes.value() : QByteArray();
}

// Copies a real sample and replaces its code image with a PNG that encodes codeText. mediaFile
// must be the full part name as the zip has it, since the match is exact.
QByteArray withCodeImage(const QString& sample, const QString& mediaFile, const QString& codeText)
{
    QFile file(sample);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << sample.toStdString();
    ooxml::ZipReader source;
    EXPECT_TRUE(source.open(file.readAll(), sample, QStringLiteral("OFD"), ooxml::Limits()).ok());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(qrCodeImage(codeText).save(&buffer, "PNG"));
    // Without a slash lastIndexOf() gives -1, so mid(0) takes the whole name.
    const QString oldName = mediaFile.mid(mediaFile.lastIndexOf(QLatin1Char('/')) + 1);
    const QString newName = QFileInfo(oldName).completeBaseName() + QStringLiteral(".png");

    ooxml::ZipWriter zip;
    // Holds the rewritten XML until after finish(), since the local copy in the loop ends with its
    // iteration.
    std::vector<QByteArray> kept;
    for (int i = 0; i < source.count(); ++i) {
        const QString& name = source.name(i);
        if (name == mediaFile) {
            EXPECT_TRUE(zip.add(mediaFile.left(mediaFile.size() - oldName.size()) + newName, png).ok());
        } else if (name.endsWith(QStringLiteral("DocumentRes.xml"))) {
            // The image changes both its name and its type, so the resource list must follow, or
            // it would point to a part that no longer exists.
            QByteArray xml = source.read(i).value();
            xml.replace(oldName.toUtf8(), newName.toUtf8()).replace("Format=\"GBIG2\"", "Format=\"PNG\"");
            kept.push_back(xml);
            EXPECT_TRUE(zip.add(name, kept.back()).ok());
        } else {
            EXPECT_TRUE(zip.copy(source, i).ok()) << name.toStdString();
        }
    }
    auto bytes = zip.finish();
    return bytes ? bytes.value() : QByteArray();
}

// sellerName is a complete element and number only the text inside one; both go in as they are.
// The amounts agree with the rate: 100.00 at 0.13 is 13.00 tax and 113.00 in total.
QByteArray einvoiceXml(const QByteArray& sellerName, const QByteArray& number)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><EInvoice><Header><EIid>" + number +
           "</EIid><InherentLabel><EInvoiceType><LabelName>电子发票</LabelName></EInvoiceType>"
           "<GeneralOrSpecialVAT><LabelCode>02</LabelCode><LabelName>普通发票</LabelName></"
           "GeneralOrSpecialVAT>"
           "</InherentLabel></Header><EInvoiceData><SellerInformation><SellerIdNum>91320106751253359F"
           "</SellerIdNum>" +
           sellerName +
           "</SellerInformation><BuyerInformation><BuyerIdNum>9132020013590404XW</BuyerIdNum><BuyerName>"
           "江苏甲公司</BuyerName></BuyerInformation><BasicInformation><TotalAmWithoutTax>100.00"
           "</TotalAmWithoutTax><TotalTaxAm>13.00</TotalTaxAm><TotalTax-includedAmount>113.00"
           "</TotalTax-includedAmount></BasicInformation><IssuItemInformation><ItemName>*电子计算机*路由器"
           "</ItemName><TaxRate>0.13</TaxRate></IssuItemInformation></EInvoiceData><TaxSupervisionInfo>"
           "<IssueTime>2026-06-04</IssueTime></TaxSupervisionInfo></EInvoice>";
}

// Returns the full path, so the call can stand directly as an argument of recognise_file(). A
// failed write is recorded and the path is returned all the same.
QString FormFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = path(name);
    EXPECT_TRUE(writeFileAtomically(file, bytes).ok()) << name.toStdString();
    return file;
}

QString FormFolder::write(const QString& name, const OfdFixture& f) const { return write(name, ofdBytes(f)); }

// Hands the status to the caller, who has to check it, whereas FormFolder::write() records a
// failure itself.
Status writeFixtureOfd(const QString& path, const OfdFixture& f)
{
    return writeFileAtomically(path, ofdBytes(f));
}

}  // namespace landuo::test
