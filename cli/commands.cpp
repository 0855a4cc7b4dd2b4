#include "cli/command.h"

#include "cli/cmd_batch.h"
#include "cli/cmd_compare.h"
#include "cli/data_command.h"
#include "cli/job_command.h"
#include "cli/lines_command.h"
#include "cli/query_command.h"
#include "cli/recognise_command.h"

namespace landuo::cli {

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"recognise", "FILE...",
         "recognise each PDF, OFD, XML or image invoice and print one JSON object per file", runRecognise},
        {"lines", "[--ocr] FILE...",
         "print page 1 of each PDF as numbered text lines, as recognition reads them (--ocr: read from its "
         "image)",
         runLines},
        {"batch", "FOLDER [--no-rename] [--no-merge]",
         "the batch run over a folder of invoice PDFs, as 开始处理 does", runBatchCommand},
        {"company", "NAME TAX_ID", "store the own company as the company window does", runCompanyCommand},
        {"compare", "RECEIVED_EXPORT SUMMARY [--issued ISSUED_EXPORT]",
         "compare the month's summary workbook with the tax platform's export, as 仅比对 does",
         runCompareCommand},
        {"query",
         "WORKBOOK --from YYYY-MM-DD --to YYYY-MM-DD --object 全部|进项|销项|费用 --condition TEXT "
         "[--keyword TEXT]",
         "the query of the 综合查询 window over a total summary workbook", runQueryCommand},
        {"financial-book", "[PATH]", "show (or store, then show) the FinancialBook the keyword search reads",
         runFinancialBookCommand},
        {"data", "", "show where the user manual and the Word templates are found", runDataCommand},
    };
    return table;
}

void printUsage(QTextStream& err)
{
    err << QStringLiteral("用法：landuo-cli 命令 [选项] [参数]\n"
                          "      landuo-cli help 命令     显示一个命令的选项\n\n命令：\n");
    for (const JobCommand& c : jobCommands())
        err << "  " << c.name.leftJustified(20) << ' ' << c.summary << '\n';
    for (const Command& c : commands())
        err << "  " << QString::fromUtf8(c.name).leftJustified(20) << ' ' << QString::fromUtf8(c.usage)
            << "\n      " << QString::fromUtf8(c.summary) << '\n';
}

}  // namespace landuo::cli
