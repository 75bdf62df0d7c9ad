/*
 * Fixed tables for a demonstration salon: categories, deposit schemes, member grades, products,
 * name pieces for a larger catalogue, gifts, staff, and the texts that members and sales are built
 * from. Each accessor returns a span over an array with static storage, so the span stays valid
 * for the whole program run. Entries refer to each other only by index: a product's category
 * points into categories(), a grade's scheme into schemes(), and regionCodes() matches districts()
 * position by position.
 */
#include "ShopData.h"

namespace ShopData {

std::span<const Category> categories()
{
    // The codes 01 to 06 follow the array order, so index i has code i + 1. Index 0 holds the text
    // 服务类, the category that a sale's stock update leaves out.
    static const Category list[] = {
        {u"01", u"服务类"}, {u"02", u"洗护用品"}, {u"03", u"美发用品"},
        {u"04", u"护肤品"}, {u"05", u"身体护理"}, {u"06", u"饮品零食"},
    };
    return list;
}

std::span<const Scheme> schemes()
{
    // The first four schemes share one kind and differ only in ratio, from 1 to 1.3 in steps of
    // 0.1. Only the fifth, of a different kind, sets the spend and cash figures, 1000 and 30.
    static const Scheme list[] = {
        {u"01", u"普通", u"存款优惠", 1, 0, 0},
        {u"02", u"储值送一成", u"存款优惠", 1.1, 0, 0},
        {u"03", u"储值送两成", u"存款优惠", 1.2, 0, 0},
        {u"04", u"储值送三成", u"存款优惠", 1.3, 0, 0},
        {u"05", u"消费返现", u"消费金额转现金", 1, 1000, 30},
    };
    return list;
}

namespace {
// Within each grade the deposit and top-up lists have equal lengths (6, 4, 4, 3), although nothing
// in Grade requires it.
const int PlainDeposits[] = {0, 0, 100, 200, 300, 500};
const int PlainTopUps[] = {100, 100, 200, 200, 300, 500};
const int SilverDeposits[] = {500, 800, 1000, 1000};
const int SilverTopUps[] = {300, 500, 500, 1000};
const int GoldDeposits[] = {1000, 2000, 2000, 3000};
const int GoldTopUps[] = {1000, 1000, 2000, 3000};
const int DiamondDeposits[] = {5000, 5000, 10000};
const int DiamondTopUps[] = {2000, 3000, 5000};
}

std::span<const Grade> grades()
{
    // The share percentages add up to 100 (50 + 27 + 15 + 5 + 3). The points ranges of the first
    // four grades join end to end: 0-999, 1000-4999, 5000-19999, 20000-999999. The fifth covers
    // all of them; its scheme index 4 is the spending-to-cash scheme, and it reuses the plain
    // amount lists.
    static const Grade list[] = {
        {u"01", u"普通会员", 1, 1, 0, 999, 0, 50, 0, PlainDeposits, PlainTopUps},
        {u"02", u"银卡会员", 0.95, 0.98, 1000, 4999, 500, 27, 1, SilverDeposits, SilverTopUps},
        {u"03", u"金卡会员", 0.88, 0.95, 5000, 19999, 1000, 15, 2, GoldDeposits, GoldTopUps},
        {u"04", u"钻石会员", 0.8, 0.9, 20000, 999999, 5000, 5, 3, DiamondDeposits, DiamondTopUps},
        {u"05", u"返现会员", 1, 0.98, 0, 999999, 0, 3, 4, PlainDeposits, PlainTopUps},
    };
    return list;
}

std::span<const Product> products()
{
    // Service lines use category 0, points factor 1 and a commission. Goods use points factor 2,
    // and the two drink lines use 0, so they earn no points. Where byAmount is set, the commission
    // is yuan per unit, so face cleansing pays 20 yuan rather than 20 percent.
    static const Product list[] = {
        {u"洗剪吹", 0, 38, 1, false, 15, u"次", u""},
        {u"精剪造型", 0, 68, 1, false, 20, u"次", u""},
        {u"营养焗油", 0, 98, 1, false, 15, u"次", u""},
        {u"面部清洁护理", 0, 128, 1, true, 20, u"次", u""},
        {u"肩颈按摩", 0, 98, 1, true, 25, u"次", u"45分钟"},
        {u"染发", 0, 238, 1, false, 12, u"次", u""},
        {u"烫发", 0, 288, 1, false, 12, u"次", u""},
        {u"深层补水护理", 0, 168, 1, true, 30, u"次", u""},
        {u"男士快剪", 0, 30, 1, false, 15, u"次", u""},
        {u"儿童理发", 0, 25, 1, false, 15, u"次", u""},
        {u"头皮护理", 0, 128, 1, false, 15, u"次", u""},
        {u"中式足疗", 0, 88, 1, true, 25, u"次", u"60分钟"},
        {u"全身精油SPA", 0, 298, 1, true, 60, u"次", u"90分钟"},
        {u"美白嫩肤护理", 0, 198, 1, true, 35, u"次", u""},
        {u"眼部护理", 0, 88, 1, true, 15, u"次", u""},
        {u"美甲", 0, 68, 1, false, 20, u"次", u""},
        {u"修眉", 0, 20, 1, false, 10, u"次", u""},
        {u"离子烫", 0, 368, 1, false, 12, u"次", u""},
        {u"头部按摩", 0, 58, 1, true, 10, u"次", u"30分钟"},
        {u"手部护理", 0, 48, 1, true, 8, u"次", u""},
        {u"日常化妆", 0, 120, 1, false, 20, u"次", u""},
        {u"新娘化妆", 0, 388, 1, false, 20, u"次", u""},
        {u"拔罐刮痧", 0, 60, 1, true, 15, u"次", u""},
        {u"洗发吹干", 0, 20, 1, false, 10, u"次", u""},
        {u"补水面膜", 3, 15, 2, false, 5, u"片", u"25ml"},
        {u"去屑洗发水", 1, 58, 2, false, 5, u"瓶", u"400ml"},
        {u"滋养护发素", 1, 48, 2, false, 5, u"瓶", u"400ml"},
        {u"修护发膜", 1, 78, 2, false, 5, u"罐", u"250g"},
        {u"矿泉水", 5, 3, 0, false, 0, u"瓶", u"550ml"},
        {u"保湿爽肤水", 3, 88, 2, false, 5, u"瓶", u"150ml"},
        {u"氨基酸洗面奶", 3, 68, 2, false, 5, u"支", u"120g"},
        {u"护手霜", 4, 25, 2, false, 5, u"支", u"50g"},
        {u"补水乳液", 3, 128, 2, false, 5, u"瓶", u"100ml"},
        {u"定型啫喱水", 2, 35, 2, false, 5, u"瓶", u"200ml"},
        {u"造型发蜡", 2, 45, 2, false, 5, u"盒", u"80g"},
        {u"修护面霜", 3, 168, 2, false, 5, u"瓶", u"50g"},
        {u"玻尿酸精华液", 3, 268, 2, false, 5, u"瓶", u"30ml"},
        {u"防晒霜", 3, 98, 2, false, 5, u"支", u"60ml"},
        {u"护发精油", 2, 88, 2, false, 5, u"瓶", u"100ml"},
        {u"沐浴露", 1, 45, 2, false, 5, u"瓶", u"750ml"},
        {u"薰衣草精油", 4, 128, 2, false, 5, u"瓶", u"10ml"},
        {u"玫瑰花茶", 5, 15, 0, false, 0, u"杯", u""},
    };
    return list;
}

std::span<const Kind> serviceKinds()
{
    // All 24 kinds have category 0, the service category.
    static const Kind list[] = {
        {0, u"洗剪吹", 38, u"次"},   {0, u"精剪造型", 68, u"次"}, {0, u"烫发", 288, u"次"},
        {0, u"染发", 238, u"次"},    {0, u"离子烫", 368, u"次"},  {0, u"陶瓷烫", 398, u"次"},
        {0, u"营养焗油", 98, u"次"}, {0, u"头皮护理", 128, u"次"}, {0, u"头部按摩", 58, u"次"},
        {0, u"面部护理", 128, u"次"}, {0, u"补水护理", 168, u"次"}, {0, u"美白护理", 198, u"次"},
        {0, u"眼部护理", 88, u"次"}, {0, u"肩颈按摩", 98, u"次"}, {0, u"背部按摩", 108, u"次"},
        {0, u"精油SPA", 298, u"次"}, {0, u"足疗", 88, u"次"},     {0, u"修眉", 20, u"次"},
        {0, u"美甲", 68, u"次"},     {0, u"美睫", 158, u"次"},    {0, u"化妆", 120, u"次"},
        {0, u"刮痧", 60, u"次"},     {0, u"艾灸", 88, u"次"},     {0, u"推拿", 98, u"次"},
    };
    return list;
}

std::span<const Kind> goodsKinds()
{
    // These use only categories 1 to 5, never the service category; the category index and the
    // unit follow the same scheme as Product.
    static const Kind list[] = {
        {1, u"洗发水", 58, u"瓶"},   {1, u"护发素", 48, u"瓶"},   {1, u"发膜", 78, u"罐"},
        {1, u"沐浴露", 45, u"瓶"},   {1, u"洗手液", 19, u"瓶"},   {2, u"啫喱水", 35, u"瓶"},
        {2, u"发蜡", 45, u"盒"},     {2, u"护发精油", 88, u"瓶"}, {2, u"弹力素", 39, u"瓶"},
        {2, u"染发膏", 68, u"盒"},   {2, u"卷发棒", 199, u"个"},  {2, u"按摩梳", 29, u"把"},
        {3, u"洗面奶", 68, u"支"},   {3, u"爽肤水", 88, u"瓶"},   {3, u"乳液", 128, u"瓶"},
        {3, u"面霜", 168, u"瓶"},    {3, u"精华液", 268, u"瓶"},  {3, u"面膜", 15, u"片"},
        {3, u"防晒霜", 98, u"支"},   {3, u"眼霜", 198, u"支"},    {3, u"卸妆水", 79, u"瓶"},
        {4, u"身体乳", 78, u"瓶"},   {4, u"护手霜", 25, u"支"},   {4, u"精油", 128, u"瓶"},
        {4, u"磨砂膏", 69, u"罐"},   {4, u"足浴盐", 39, u"袋"},   {5, u"矿泉水", 3, u"瓶"},
        {5, u"花茶", 15, u"杯"},     {5, u"果汁", 8, u"瓶"},      {5, u"咖啡", 18, u"杯"},
        {5, u"饼干", 12, u"包"},
    };
    return list;
}

std::span<const Variant> serviceLevels()
{
    // Each of these lists has one factor-1 entry that leaves the price unchanged: the empty text
    // for levels and durations, and 100ml for sizes. For example, a level factor of 1.8 on a price
    // of 38 gives 68.4.
    static const Variant list[] = {{u"", 1}, {u"高级", 1.3}, {u"总监", 1.8}, {u"首席", 2.2}, {u"VIP", 2.6}};
    return list;
}

std::span<const Variant> serviceDurations()
{
    static const Variant list[] = {{u"", 1}, {u"(30分钟)", 0.7}, {u"(60分钟)", 1.2}, {u"(90分钟)", 1.7}};
    return list;
}

std::span<const Variant> goodsSizes()
{
    // The factors rise with size, from 0.6 for the smallest to 3 for a set.
    static const Variant list[] = {{u"50ml", 0.6}, {u"100ml", 1}, {u"200ml", 1.6}, {u"400ml", 2.4}, {u"套装", 3}};
    return list;
}

std::span<const char16_t *const> brands()
{
    // There are twenty-four brands and twelve series words, each a single two-character word.
    static const char16_t *const list[] = {
        u"花语", u"清泉", u"悦颜", u"丝柔", u"蓝海", u"植萃", u"臻美", u"初心", u"云朵", u"森屿", u"晨露", u"沁心",
        u"如意", u"馨香", u"青禾", u"素颜", u"雪域", u"芳华", u"润泽", u"雅韵", u"星河", u"暖阳", u"竹语", u"山茶",
    };
    return list;
}

std::span<const char16_t *const> series()
{
    static const char16_t *const list[] = {
        u"滋润", u"修护", u"清爽", u"保湿", u"美白", u"净透", u"柔顺", u"活力", u"经典", u"臻选", u"舒缓", u"焕亮",
    };
    return list;
}

std::span<const ExchangeGoods> exchangeGoods()
{
    // Each entry gives the points to spend and the units in stock: the dearest gift needs 5000
    // points with 5 in stock, the cheapest 200 with 60.
    static const ExchangeGoods list[] = {
        {u"保温杯", 800, 30},  {u"晴雨伞", 500, 40},   {u"毛巾礼盒", 300, 50}, {u"化妆包", 600, 20},
        {u"电吹风", 3000, 10}, {u"香薰蜡烛", 400, 25}, {u"按摩梳", 200, 60},   {u"旅行套装", 1000, 20},
        {u"颈部按摩仪", 5000, 5}, {u"丝巾", 1200, 15},
    };
    return list;
}

std::span<const Person> staff()
{
    // Every role here except the manager's also appears in staffRoles(), which adds one more role
    // that none of these staff hold.
    static const Person list[] = {
        {u"张丽", u"店长"},   {u"王磊", u"发型总监"}, {u"陈浩", u"发型师"}, {u"李娜", u"美容师"},
        {u"刘洋", u"发型师"}, {u"赵敏", u"美容师"},   {u"孙婷", u"技师"},   {u"周杰", u"助理"},
    };
    return list;
}

std::span<const char16_t *const> staffRoles()
{
    static const char16_t *const list[] = {u"发型师", u"美容师", u"技师", u"助理", u"发型总监", u"美甲师"};
    return list;
}

std::span<const Cashier> cashiers()
{
    // User numbers are four-digit text with leading zeros.
    static const Cashier list[] = {{u"0001", u"刘芳"}, {u"0002", u"王静"}};
    return list;
}

std::span<const Surname> surnames()
{
    // The single-character surnames have weights falling roughly from 710 to 20. The four
    // two-character surnames come last, with weights of 1 to 5.
    static const Surname list[] = {
        {u"王", 710}, {u"李", 700}, {u"张", 670}, {u"刘", 540}, {u"陈", 450}, {u"杨", 310}, {u"黄", 220},
        {u"赵", 200}, {u"吴", 200}, {u"周", 190}, {u"徐", 150}, {u"孙", 150}, {u"马", 130}, {u"朱", 130},
        {u"胡", 120}, {u"郭", 120}, {u"何", 120}, {u"高", 110}, {u"林", 110}, {u"罗", 90},  {u"郑", 90},
        {u"梁", 90},  {u"谢", 70},  {u"宋", 70},  {u"唐", 70},  {u"许", 70},  {u"韩", 60},  {u"冯", 60},
        {u"邓", 60},  {u"曹", 60},  {u"彭", 60},  {u"曾", 60},  {u"肖", 50},  {u"田", 50},  {u"董", 50},
        {u"袁", 50},  {u"潘", 50},  {u"于", 50},  {u"蒋", 50},  {u"蔡", 50},  {u"余", 50},  {u"杜", 50},
        {u"叶", 40},  {u"程", 40},  {u"苏", 40},  {u"魏", 40},  {u"吕", 40},  {u"丁", 40},  {u"任", 40},
        {u"沈", 40},  {u"姚", 40},  {u"卢", 40},  {u"姜", 30},  {u"崔", 30},  {u"钟", 30},  {u"谭", 30},
        {u"陆", 30},  {u"汪", 30},  {u"范", 30},  {u"金", 30},  {u"石", 30},  {u"廖", 30},  {u"贾", 30},
        {u"夏", 30},  {u"韦", 30},  {u"付", 30},  {u"方", 30},  {u"白", 30},  {u"邹", 30},  {u"孟", 30},
        {u"熊", 30},  {u"秦", 30},  {u"邱", 30},  {u"江", 30},  {u"尹", 30},  {u"薛", 20},  {u"闫", 20},
        {u"段", 20},  {u"雷", 20},  {u"侯", 20},  {u"龙", 20},  {u"史", 20},  {u"陶", 20},  {u"黎", 20},
        {u"贺", 20},  {u"顾", 20},  {u"毛", 20},  {u"郝", 20},  {u"龚", 20},  {u"邵", 20},  {u"万", 20},
        {u"钱", 20},  {u"严", 20},  {u"覃", 20},  {u"武", 20},  {u"戴", 20},  {u"莫", 20},  {u"孔", 20},
        {u"向", 20},  {u"汤", 20},  {u"欧阳", 5}, {u"司马", 2}, {u"诸葛", 1}, {u"上官", 2},
    };
    return list;
}

const char16_t *femaleChars()
{
    // One concatenated literal, with one character per name piece. Some characters, such as 宁, 一
    // and 嘉, also appear in maleChars().
    return u"婷芳娜敏静丽艳娟霞秀玲燕红梅琳雪倩颖洁莉欣怡佳慧萍晶璐琪瑶雯悦蕾薇菲晓丹露月春兰凤萱妍诗语涵梦思雨"
           u"嘉彤可馨若曦一宁茜楠蓉";
}

const char16_t *maleChars()
{
    return u"伟强磊军勇杰涛明超刚平辉鹏华飞鑫波斌宇浩凯健俊帆帅旭宁龙林峰建国志文东亮成子轩博睿晨阳泽然天翔一嘉";
}

std::span<const char16_t *const> occupations()
{
    static const char16_t *const list[] = {
        u"教师", u"医生", u"护士", u"公务员", u"公司职员", u"会计", u"销售", u"设计师", u"工程师", u"程序员",
        u"学生", u"自由职业", u"个体经营", u"退休", u"律师", u"银行职员", u"全职妈妈", u"企业主", u"演员", u"主播",
    };
    return list;
}

std::span<const char16_t *const> districts()
{
    static const char16_t *const list[] = {u"杭州市上城区", u"杭州市拱墅区", u"杭州市西湖区", u"杭州市滨江区", u"杭州市余杭区"};
    return list;
}

std::span<const char *const> regionCodes()
{
    // These are six-digit codes, one per district in the same order, so index i in both lists
    // belongs together.
    static const char *const list[] = {"330102", "330105", "330106", "330108", "330110"};
    return list;
}

std::span<const char16_t *const> streets()
{
    static const char16_t *const list[] = {
        u"文三路", u"教工路", u"学院路", u"天目山路", u"莫干山路", u"延安路", u"解放路", u"凤起路",
        u"体育场路", u"庆春路", u"江南大道", u"滨盛路", u"文一西路", u"古墩路", u"湖墅南路", u"中山北路",
    };
    return list;
}

std::span<const char *const> mobilePrefixes()
{
    // Thirty three-digit prefixes stored as plain char text, like regionCodes() and mailDomains().
    static const char *const list[] = {"130", "131", "132", "133", "135", "136", "137", "138", "139", "150",
                                       "151", "152", "153", "155", "156", "157", "158", "159", "166", "177",
                                       "180", "181", "182", "183", "185", "186", "187", "188", "189", "199"};
    return list;
}

std::span<const char *const> mailDomains()
{
    static const char *const list[] = {"qq.com", "163.com", "126.com", "sina.com", "139.com"};
    return list;
}

std::span<const char16_t *const> memberRemarks()
{
    // Ten member remarks and six sale remarks, stored as UTF-16 literals like the other display
    // texts.
    static const char16_t *const list[] = {
        u"老顾客介绍", u"对香味过敏", u"喜欢安静的房间", u"偏好周末预约", u"敏感肌肤", u"只做指定发型师",
        u"不需要推荐产品", u"怕痛，按摩力度轻一些", u"开业活动办卡", u"团购转会员",
    };
    return list;
}

std::span<const char16_t *const> saleRemarks()
{
    static const char16_t *const list[] = {
        u"赠送小样一份", u"老顾客", u"预约客户", u"朋友同行", u"生日当月", u"活动价",
    };
    return list;
}

}
