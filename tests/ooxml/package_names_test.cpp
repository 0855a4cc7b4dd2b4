// Part names and relationships of a package: targets resolved against the
// folder of their source part, the .rels part of a part, free relationship ids.
#include "ooxml/package.h"

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

using namespace landuo::ooxml;

// The bases are folders with a trailing slash, or empty for the package root, and the expected
// part names have no leading slash.
TEST(PackageNames, RelationshipTargetsResolveAgainstTheSourcePartsFolder)
{
    struct Case {
        const char* baseDir;
        const char* target;
        const char* part;
    };
    // In the third row ".." drops "worksheets/" from "xl/worksheets/", leaving "xl/" in front of
    // "drawings/drawing1.xml". In the sixth, %E5%9B%BE is decoded as the UTF-8 bytes of 图 and %20
    // as a blank.
    const Case cases[] = {
        {"xl/", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/", "/xl/styles.xml", "xl/styles.xml"},  // absolute: the base folder does not count
        {"xl/worksheets/", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
        {"xl/", "./sharedStrings.xml", "xl/sharedStrings.xml"},
        {"", "../../word/document.xml", "word/document.xml"},  // cannot climb above the root
        {"word/", "media/%E5%9B%BE%201.png", "word/media/图 1.png"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(QString::fromUtf8(c.baseDir), QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.part))
            << c.baseDir << " + " << c.target;
}

TEST(PackageNames, PartsHaveTheirRelsBesideThemAndCompareWithoutCase)
{
    EXPECT_EQ(relsPartOf(QStringLiteral("xl/workbook.xml")), QStringLiteral("xl/_rels/workbook.xml.rels"));
    // A part in the root has no folder, so its name starts at "_rels/" without a slash before it.
    EXPECT_EQ(relsPartOf(QStringLiteral("[Content_Types].xml")),
              QStringLiteral("_rels/[Content_Types].xml.rels"));
    // The trailing slash stays, which is the form resolve() takes as its base.
    EXPECT_EQ(directoryOf(QStringLiteral("xl/worksheets/sheet1.xml")), QStringLiteral("xl/worksheets/"));
    EXPECT_EQ(partKey(QStringLiteral("/XL/Workbook.xml")), partKey(QStringLiteral("xl/workbook.xml")));
    // Strict and transitional OOXML use different namespaces for the same relationship, so only
    // the end of the type is compared.
    EXPECT_TRUE(
        typeEndsWith("http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet", "/worksheet"));
    // Sharing the ending "sheet" is not enough: the whole last segment has to match.
    EXPECT_FALSE(typeEndsWith("/chartsheet", "/worksheet"));
}

TEST(PackageNames, RelationshipsAreReadResolvedAndNewIdsFillTheFirstGap)
{
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.com/a%20b" TargetMode="External"/>
</Relationships>)";
    auto rels =
        parseXml(QByteArray(xml), QStringLiteral("book.xlsx"), QStringLiteral("xl/_rels/workbook.xml.rels"));
    ASSERT_TRUE(rels.ok()) << rels.error().toStdString();

    // The base is the folder of the workbook, not "xl/_rels/", where the relationships themselves
    // are stored.
    const std::vector<Relationship> read = relationshipsOf(*rels.value(), QStringLiteral("xl/"));
    // Stops the test before read[0] and read[1] are indexed in a shorter list.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, QStringLiteral("rId1"));
    EXPECT_EQ(read[0].target, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(read[0].external);
    EXPECT_TRUE(read[1].external);
    EXPECT_EQ(read[1].target,
              QStringLiteral("https://example.com/a%20b"));  // external targets stay as written

    // rId1 and rId3 are taken, so the gap between them comes before rId4.
    EXPECT_EQ(freeRelationshipId(*rels.value()), QStringLiteral("rId2"));
    addRelationship(*rels.value(), QStringLiteral("rId2"), QStringLiteral("t"), QStringLiteral("styles.xml"));
    EXPECT_TRUE(rels.value()->modified);
    // The added rId2 closes the gap, so the search moves past rId3.
    EXPECT_EQ(freeRelationshipId(*rels.value()), QStringLiteral("rId4"));
}
