/*
 * Defines the program's constant texts as plain character arrays, which need no Qt type and no
 * start-up code. The version, the slogan and the contact settings are macros because the longer
 * texts are joined from them at compile time, so a change to one macro reaches the texts built on
 * it.
 */
#include "app/shared_variables_landuo.h"

// The maker's contact details are configure-time settings with neutral
// defaults (app/CMakeLists.txt).
#include "contact_settings.h"

// Has to stay a bare string literal: neighbouring literals are joined by the compiler, while an
// array such as software_version could not be joined that way.
#define LANDUO_SOFTWARE_VERSION "3.6.6_γ 2026/06/18"
#define LANDUO_SLOGAN "传播节能理念，倡导快乐人生..."

namespace landuo {

// The header's extern declarations give these arrays external linkage; a const array defined here
// without them would be local to this file.
const char software_version[] = LANDUO_SOFTWARE_VERSION;
const char slogan[] = LANDUO_SLOGAN;

// The contact macros must expand to string literals too, since they initialise arrays here and are
// joined into longer texts below.
const char contact_account[] = LANDUO_CONTACT_ACCOUNT;
const char contact_message[] = LANDUO_CONTACT_MESSAGE;
const char contact_email[] = LANDUO_CONTACT_EMAIL;
// The escaped quotes are printed round the account and the message; the plain ones end a literal
// so that the macro can follow.
const char contact_line_1[] = "方法一、关注公众号\"" LANDUO_CONTACT_ACCOUNT
                              "\"（扫描下方二维码），发送消息\"" LANDUO_CONTACT_MESSAGE "\"";
const char contact_line_2[] = "方法二、发送电子邮件至 " LANDUO_CONTACT_EMAIL;

// The two line feeds in a row leave the second of the three lines empty.
const char version_brief[] = "软件名称：岚朵—发票管理\n"
                             "\n"
                             "软件版本：" LANDUO_SOFTWARE_VERSION;

// One string literal per line; lines 16 and 22 end with one blank.
const char userguidetext[] =
    "版本更新说明" LANDUO_SOFTWARE_VERSION "：\n"
    " a) 解决了高铁票税额小数点位数不正确的问题；\n"
    " b) 解决了机票行程单的燃油附加费和机场建设费的税额计算问题；\n"
    "\n"
    " 版本更新说明（3.6.6_γ 2025/10/09）：\n"
    " a) 增加了查询统计模块\n"
    "\n"
    " 版本更新说明（3.6.6_γ 2025/05/12）：\n"
    " a) 序号格式从 YYYY-MM_XX 改为 YYYYMMXXXX，单次可处理最多9999份发票\n"
    " b) 增加了 PDF 合并器模块\n"
    " c) 增加了与企业经营无关的发票筛选模块\n"
    " d) 更新了铁路电子客票识别功能\n"
    " e) 平台下载文件字段名称‘数电票号码’改为‘数电发票号码’，程序相应更新。2025/5/12\n"
    "\n"
    "版本更新说明（3.6.6_β 2024/11/10）：\n"
    " a) 增加【铁路电子客票】识别功能（类别：铁客专票） \n"
    " b) 增加新版【联通电子发票】识别功能\n"
    "\n"
    "版本更新说明（3.6.5 2024/10/28）：\n"
    " a) 增加【航空客票行程单】识别功能\n"
    " b) 文件内去除货币符号\"￥\"，结尾增加【合计行：】\n"
    " c) 【费用报销汇总清单】增加发票号码清单表格 \n"
    "\n"
    "一、功能说明\n"
    "\n"
    "  欢迎使用\"岚朵—发票管理\"！本软件具有如下功能：\n"
    "\n"
    "   "
    "1）发票汇总：将发票汇总到excel表格，并按照\"总表、进项、销项和其它\"共四个表单分别列出。文件名称以\"00_"
    "发票汇总\"开头\n"
    "   2）统一名称：采用\"XX+票种+开票单位+项目名称+开票日期\"的命名规则。其中，XX表示分类号码：01 进项，02 "
    "销项，03 费用\n"
    "   3）合并文件：将全部发票合并成一个PDF文件，方便一键打印。合并文件的名称以\"00_发票合并\"开头\n"
    "   4）防止重复：汇总文件内的发票文件可以不断添加，每次新添加的发票都会自动与原有记录比对，重复者不录\n"
    "   "
    "5）添加纸质发票：从国家税务局网站下载'全量发票查询导出结果.xlsx'"
    "后进行比对以辨别真伪，还可以自动添加纸质发票信息\n"
    "   6）分类汇总报告：按'进项、销项和费用'生成三个Word版的汇总报告。报告模板可以添加用户的logo\n"
    "   7）手工输入：可以把高铁票、出租车票等手工输入，软件将自动汇总到相应的表格内\n"
    "   8）指定结算方式：为每张发票按【现金已付、现金待付、公账已付、公账待付】等指定结算方式\n"
    "   "
    "9）生成报销汇总清单：指定结算方式后，将全部【现金已付】的发票归类汇总成Word格式的汇总清单，并按【餐饮费"
    "、交通费、住宿费、专利费...】等细分。\n"
    "\n"
    "二、使用说明\n"
    "   "
    "1）将需要汇总的PDF发票（扫描件或照片除外）放在同一个文件夹（注意：一个文件夹内只存放同一个公司开具和收取"
    "的发票）\n"
    "   2）点击\"选择文件夹\"按键指定上述文件夹，然后点击\"开始处理\"按键\n"
    "   3）本软件无需安装注册、无需联网，解压缩后就可直接使用\n"
    "   4）注意：\n"
    "     a)本软件只处理PDF格式的电子发票，其它PDF文档包括扫描件或照片等不能识别！\n"
    "     b)发票内容超过一行的，只录取第一行的名称，但金额为整张发票的金额。此处需留意！\n"
    "\n"
    "三、使用环境及技术支持\n"
    "   1）用于64位的Windows操作系统（内存4G以上），暂不支持32位操作系统\n"
    "   2）使用中如遇到问题（包括未能识别的发票种类），欢迎通过公众号\"" LANDUO_CONTACT_ACCOUNT
    "\"或电子邮箱 " LANDUO_CONTACT_EMAIL " 反馈，我们会尽快答复\n"
    "\n"
    "四、我们的使命\n"
    "    我们的使命是\"" LANDUO_SLOGAN "\"";

}  // namespace landuo
