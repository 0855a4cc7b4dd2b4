/*
 * Derives a place for each invoice row from the seller's name and stores it in a new column.
 * extract_city matches the name against a fixed list, place_cities applies it to a table in place,
 * and add_city_column does the same on a copy. A missing seller column or an empty seller name
 * ends the work with an error.
 */
#include "query/sorted_by_cities_250823.h"

#include "records/column_titles.h"
#include <QHash>

namespace landuo::query {

const QStringList& place_list()
{
    static const QStringList places =
        QStringLiteral(
            "北京 天津 上海 深圳 重庆 中国 国家 山西 太原 忻州 大同 朔州 吕梁 晋中 长治 晋城 临汾 运城 "
            "山东 济南 青岛 烟台 威海 河北 石家庄 沧州 南皮 河南 郑州 洛阳 安阳 湖北 武汉 武昌 荆州 "
            "湖南 长沙 株洲 湘潭 衡阳 邵阳 岳阳 常德 张家界 江苏 南京 苏州 无锡 扬州 浙江 杭州 嘉兴 "
            "乐清 温州 福建 福州 厦门 漳州 泉州 三明 莆田 南平 龙岩 宁德 广东 广州 东莞 潮州 四川 成都 "
            "绵阳 自贡 攀枝花 泸州 德阳 辽宁 沈阳 大连 鞍山 抚顺 本溪 丹东 锦州 营口 盘锦 铁岭 朝阳 葫芦岛")
            .split(QLatin1Char(' '));
    return places;
}

QString extract_city(const QString& name)
{
    // A district name stands for its city here and wins over any listed place.
    if (name.contains(QStringLiteral("姑苏区")))
        return QStringLiteral("苏州");
    int best = -1;
    const QString* found = nullptr;
    for (const QString& place : place_list()) {
        const int at = name.indexOf(place);
        // The place found furthest right wins: in "江苏南京" the province is at 0 and the city at 2,
        // so the result is "南京".
        if (at > best) {
            best = at;
            found = &place;
        }
    }
    return found ? *found : QStringLiteral("未知");
}

Status place_cities(Table& table)
{
    const int seller = table.column(records::kSellerTitle);
    if (seller < 0)
        return Status::failure(QStringLiteral("缺少必要的列“卖方公司”"));
    // Every row now has this cell, so the write below is in range. If a later row fails, the
    // column stays in the table with the earlier rows filled.
    const int city = table.addColumn(QStringLiteral("开票城市"));
    // One seller gives one place: the names repeat, the look-up need not.
    QHash<QString, Value> seen;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const Value& cell = table.at(i, seller);
        const QString name = cell.toText();
        if (cell.isEmpty() || name.isEmpty()) {
            // Without a serial column the look-up gives an empty text and the message simply lacks
            // the number.
            const QString serial = table.at(i, table.column(records::kSerialTitle)).toText();
            return Status::failure(QStringLiteral("参考序号为%1的发票“卖方公司”为空").arg(serial));
        }
        auto it = seen.constFind(name);
        if (it == seen.constEnd())
            it = seen.insert(name, Value::text(extract_city(name)));
        table.rows[i][size_t(city)] = it.value();
    }
    return Status::success();
}

Result<Table> add_city_column(const Table& table)
{
    Table out = table;
    const Status placed = place_cities(out);
    if (!placed)
        return Result<Table>::failure(placed.error());
    return Result<Table>::success(std::move(out));
}

}  // namespace landuo::query
