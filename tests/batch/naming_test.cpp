/*
 * Checks how invoice files get their names and which merged PDF is picked to go on with. The text
 * rules run as tables of UTF-8 literals, decoded with fromUtf8 and compared with the exact
 * expected string, then the parts are tested joined into a full name. The renaming tests work on
 * real files in a temporary folder and collect messages in a recording reporter. kOwn is the
 * company that decides whether an invoice counts as a sale of our own.
 */
#include "core/clock.h"
#include "batch/merging.h"
#include "batch/naming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lb = landuo::batch;

namespace {

const QString kOwn = QStringLiteral("岚朵科技有限公司");

struct CutCase {
    const char* kind;
    const char* content;
    const char* cut;
};

class ContentCutTest : public ::testing::TestWithParam<CutCase> { };

// The result is asserted before value() is read, because contentCut can also return an error.
TEST_P(ContentCutTest, Cuts)
{
    const CutCase& c = GetParam();
    const auto r = lb::contentCut(QString::fromUtf8(c.kind), QString::fromUtf8(c.content));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), QString::fromUtf8(c.cut));
}

// After a leading *category*, six characters are taken and marks are dropped afterwards:
// 网络设备(交换机)一批 is cut to 网络设备(交 and ends as the five characters 网络设备交. Text pointing to a sales
// list gives 详见销货清单 even where 详 was absent. For 航空专票 the two characters 机票 are skipped and five
// taken, so *自:北京 loses its star and colon and becomes 自北京.
INSTANTIATE_TEST_SUITE_P(
    Contents, ContentCutTest,
    ::testing::Values(CutCase {"数电普票", "*办公用品*打印纸A4", "打印纸A4"},
                      CutCase {"数电专票", "*经纪代理服务*代理服务费", "代理服务费"},
                      CutCase {"电子普票", "*餐饮服务*餐饮费用及住宿服务", "餐饮费用及住"},
                      CutCase {"电子普票", "货物详见销货清单", "详见销货清单"},
                      CutCase {"数电专票", "*信息技术*见销货清单", "详见销货清单"},
                      CutCase {"电子普票", "住宿*服务", "住宿服务"},
                      CutCase {"电子普票", "技术服务费", "技术服务费"},
                      CutCase {"电子普票", "网络设备(交换机)一批", "网络设备交"},
                      CutCase {"专利发票", "发明专利申请费用", "发明专利申请"},
                      CutCase {"航空专票", "机票*自:北京至上海", "自北京"},
                      CutCase {"航空专票", "机票款项CA1234航班", "款项CA1"},
                      // the first star at the third character or later
                      CutCase {"电子普票", "**服务*咨询费", "咨询费"}, CutCase {"电子普票", "", ""}));

// Here no star follows the leading pair, unlike **服务*咨询费 in the table above, so there is no
// closing star to cut after and the call must fail.
TEST(ContentCut, TwoLeadingStarsOnlyIsAnError)
{
    EXPECT_FALSE(lb::contentCut(QStringLiteral("电子普票"), QStringLiteral("**咨询费")).ok());
}

struct PrefixCase {
    const char* kind;
    // True puts kOwn in as the seller, false a different company.
    bool ownSeller;
    const char* prefix;
};

class ClassPrefixTest : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(ClassPrefixTest, BySellerAndKind)
{
    const PrefixCase& c = GetParam();
    const QString seller = c.ownSeller ? kOwn : QStringLiteral("北京某某科技有限公司");
    EXPECT_EQ(lb::classPrefix(QString::fromUtf8(c.kind), seller, kOwn), QString::fromUtf8(c.prefix));
}

// Our own sales get 02_ only for 数电专票 and 电子专票; the same kinds from others get 01_. 航空专票 is 01_
// from others but 03_ from ourselves. 铁客专票 stays 03_ although its name also ends in 专票.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ClassPrefixTest,
    ::testing::Values(PrefixCase {"数电专票", true, "02_"}, PrefixCase {"数电专票", false, "01_"},
                      PrefixCase {"电子专票", true, "02_"}, PrefixCase {"电子专票", false, "01_"},
                      PrefixCase {"航空专票", false, "01_"}, PrefixCase {"航空专票", true, "03_"},
                      PrefixCase {"数电普票", true, "03_"}, PrefixCase {"数电普票", false, "03_"},
                      PrefixCase {"铁客专票", false, "03_"}, PrefixCase {"专利发票", false, "03_"},
                      PrefixCase {"电子普票", false, "03_"}));

struct SellerCase {
    const char* seller;
    const char* part;
};

class SellerPartTest : public ::testing::TestWithParam<SellerCase> { };

TEST_P(SellerPartTest, StaysInsideTheFolder)
{
    const SellerCase& c = GetParam();
    EXPECT_EQ(lb::sellerPart(QString::fromUtf8(c.seller)), QString::fromUtf8(c.part));
}

// Separators and leading dots both have to go: ../../etc without its slashes is ....etc, and only
// then dropping the dots gives etc. Dots inside a name stay, as in A.B.C.
INSTANTIATE_TEST_SUITE_P(Sellers, SellerPartTest,
                         ::testing::Values(SellerCase {"北京某某科技有限公司", "北京某某科技"},
                                           SellerCase {"中国铁路", "中国铁路"},
                                           SellerCase {"../../etc", "etc"}, SellerCase {"..\\..\\Win", "Win"},
                                           SellerCase {"a/b\\c:d*e?f\"g<h>i|j", "abcdef"},
                                           SellerCase {"C:\\x", "Cx"}, SellerCase {"\x01\t\n公司", "公司"},
                                           SellerCase {".hidden", "hidden"}, SellerCase {"A.B.C", "A.B.C"}));

TEST(UnifiedName, AllParts)
{
    lb::NameParts p {QStringLiteral("数电普票"), QStringLiteral("北京某某科技有限公司"),
                     QStringLiteral("*办公用品*打印纸A4"), QStringLiteral("2024-05-06")};
    // The index counts from zero and the name from one, so 0 ends in _1. The date loses its
    // dashes, and 03_ comes from the kind 数电普票 with a foreign seller.
    const auto name = lb::unifiedName(p, 0, QStringLiteral("2024-05_"), kOwn);
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value(), QStringLiteral("2024-05_03_数电普票-北京某某科技-打印纸A4-20240506_1.pdf"));
}

TEST(UnifiedName, ShortSellerStandsWhole)
{
    lb::NameParts p {QStringLiteral("铁客专票"), QStringLiteral("铁路局"), QStringLiteral("铁路客票"),
                     QStringLiteral("2024-05-06")};
    EXPECT_EQ(lb::unifiedName(p, 11, QStringLiteral("2024-05_"), kOwn).value(),
              QStringLiteral("2024-05_03_铁客专票-铁路局-铁路客票-20240506_12.pdf"));
}

TEST(TimeSuffix, TwelveDigitsOfTheClock)
{
    // get_time_suffix takes no clock, so the fixed one must be constructed before the call and
    // stay in scope during it. The digits run from a two-digit year to seconds.
    landuo::test::FixedClock clock {QDateTime(QDate(2025, 3, 18), QTime(9, 30, 15))};
    EXPECT_EQ(lb::get_time_suffix(), "250318093015");
}

// Each test gets a new fixture object and so an empty folder; names taken in one test cannot cause
// copies in another.
class ChangeNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
    }
    // The QFile closes when it goes out of scope, so the file is not held open when change_name
    // renames it. A failed assert here leaves only this helper, not the calling test.
    void touch(const QString& name)
    {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QTemporaryDir dir;
    QString folder;
    landuo::RecordingReporter reporter;
    lb::NameParts parts {QStringLiteral("数电专票"), QStringLiteral("北京某某科技有限公司"),
                         QStringLiteral("*经纪代理服务*代理服务费"), QStringLiteral("2024-05-06")};
};

TEST_F(ChangeNameTest, RenamesInTheFolder)
{
    touch("a.pdf");
    const auto r = lb::change_name(folder, "a.pdf", parts, 0, "2024-05_", kOwn, reporter);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(),
              folder + QStringLiteral("/2024-05_01_数电专票-北京某某科技-代理服务费-20240506_1.pdf"));
    EXPECT_TRUE(QFile::exists(r.value()));
    EXPECT_FALSE(QFile::exists(folder + "/a.pdf"));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ChangeNameTest, SecondOfTheSameNameGetsCopy)
{
    touch("a.pdf");
    touch("b.pdf");
    const auto first = lb::change_name(folder, "a.pdf", parts, 0, "2024-05_", kOwn, reporter);
    // Same parts and same index as the first call, so the target name is already taken and must
    // not be overwritten.
    const auto second = lb::change_name(folder, "b.pdf", parts, 0, "2024-05_", kOwn, reporter);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second.value().endsWith(QStringLiteral("_1copy.pdf")));
    EXPECT_TRUE(QFile::exists(first.value()));
    EXPECT_TRUE(QFile::exists(second.value()));
}

TEST_F(ChangeNameTest, MoreOfTheSameNameKeepNumberingTheCopies)
{
    // one road operator's toll invoices of one day, booked over several runs
    const QStringList files {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"};
    QStringList ends;
    for (const QString& f : files) {
        touch(f);
        const auto r = lb::change_name(folder, f, parts, 0, "2024-05_", kOwn, reporter);
        ASSERT_TRUE(r.ok()) << f.toStdString();
        EXPECT_TRUE(QFile::exists(r.value()));
        EXPECT_FALSE(QFile::exists(folder + "/" + f));
        // The name holds several underscores; cutting at the last one leaves just the number and
        // the copy mark.
        ends << r.value().mid(r.value().lastIndexOf('_'));
    }
    // The first copy carries no number and the next one starts at 2.
    EXPECT_EQ(ends, (QStringList {"_1.pdf", "_1copy.pdf", "_1copy2.pdf", "_1copy3.pdf", "_1copy4.pdf"}));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ChangeNameTest, FailureKeepsTheNameAndSaysSo)
{
    // the file went away (moved or deleted by the user) before its turn
    touch("a.pdf");
    ASSERT_TRUE(lb::change_name(folder, "a.pdf", parts, 0, "2024-05_", kOwn, reporter).ok());
    // c.pdf was never created, so the rename has no source. Index 1 keeps the target apart from
    // the _1 file made above.
    const auto gone = lb::change_name(folder, "c.pdf", parts, 1, "2024-05_", kOwn, reporter);
    EXPECT_FALSE(gone.ok());
    EXPECT_FALSE(QFile::exists(
        folder + QStringLiteral("/2024-05_01_数电专票-北京某某科技-代理服务费-20240506_2.pdf")));
    // Exactly one message also shows that the successful rename before it reported nothing. The
    // assert guards the indexing below.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, "Warning");
    EXPECT_EQ(reporter.messages[0].width, 500);
    EXPECT_EQ(reporter.messages[0].height, 100);
    EXPECT_EQ(reporter.messages[0].text,
              folder + QStringLiteral("/c.pdf修改文件名称失败！文件是否处于打开状态？"));
}

TEST_F(ChangeNameTest, HostileSellerCannotLeaveTheFolder)
{
    touch("a.pdf");
    parts.seller = QStringLiteral("/../../x");
    const auto r = lb::change_name(folder, "a.pdf", parts, 0, "2024-05_", kOwn, reporter);
    ASSERT_TRUE(r.ok());
    // A slash surviving from the seller would change the parent directory, so that is compared
    // instead of the file name.
    EXPECT_EQ(QFileInfo(r.value()).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

struct MergeCase {
    std::vector<lb::MergedFile> existing;
    const char* chosen;
};

class MergeChoiceTest : public ::testing::TestWithParam<MergeCase> { };

TEST_P(MergeChoiceTest, Chooses)
{
    EXPECT_EQ(lb::chooseMergedFile(GetParam().existing, "2024-05_", "240606101010"),
              QString::fromUtf8(GetParam().chosen));
}

// With no file yet, a new name is built from the prefix and the first six digits of the suffix,
// 240606. Among 10, 2 and 5 the file with 5 is chosen, wherever it stands in the list: neither the
// largest nor the smallest. On a tie of 4 and 4 the first one wins.
INSTANTIATE_TEST_SUITE_P(
    Existing, MergeChoiceTest,
    ::testing::Values(
        MergeCase {{}, "2024-05_00_发票合并_240606.pdf"}, MergeCase {{{"A发票合并.pdf", 3}}, "A发票合并.pdf"},
        MergeCase {{{"A发票合并.pdf", 10}, {"B发票合并.pdf", 2}, {"C发票合并.pdf", 5}}, "C发票合并.pdf"},
        MergeCase {{{"A发票合并.pdf", 10}, {"B发票合并.pdf", 5}, {"C发票合并.pdf", 2}}, "B发票合并.pdf"},
        MergeCase {{{"A发票合并.pdf", 4}, {"B发票合并.pdf", 4}}, "A发票合并.pdf"}));

}  // namespace
