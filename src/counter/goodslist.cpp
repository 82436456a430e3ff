#include "goodslist.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QList<ListColumn> goodsListColumns()
{
    return {
        {u"ID"_s, 0, Qt::AlignLeft},       {u"类型"_s, 50, Qt::AlignRight},   {u"商品名称"_s, 145, Qt::AlignLeft},
        {u"仓库"_s, 50, Qt::AlignHCenter}, {u"吧台"_s, 50, Qt::AlignLeft},    {u"销售数量"_s, 80, Qt::AlignRight},
        {u"单价"_s, 60, Qt::AlignHCenter}, {u"小计"_s, 60, Qt::AlignHCenter}, {u"自设排序"_s, 135, Qt::AlignHCenter},
        {QString(), 0, Qt::AlignLeft},     {QString(), 0, Qt::AlignRight},    {QString(), 0, Qt::AlignLeft},
        {QString(), 0, Qt::AlignLeft},
    };
}

} // namespace tavrin
