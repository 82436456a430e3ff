#include "textlist.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QtMath>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

TextListModel::TextListModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

int TextListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_source ? m_order.size() : m_rows.size());
}

int TextListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, column);
    case Qt::ToolTipRole: {
        // A tool tip reads a text that looks like markup as markup; a cell is shown as it is.
        const QString text = cell(row, column);
        return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[column].alignment | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const auto it = m_cellColours.constFind(key(row, column));
        if (it != m_cellColours.constEnd() && it->text.isValid())
            return it->text;
        return {};
    }
    case Qt::BackgroundRole: {
        const auto it = m_cellColours.constFind(key(row, column));
        if (it != m_cellColours.constEnd() && it->background.isValid())
            return it->background;
        if (m_band.isValid() && row % 2 == 1)
            return m_band;
        return {};
    }
    default:
        return {};
    }
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].alignment | Qt::AlignVCenter);
    return {};
}

void TextListModel::normalise(QStringList& row) const
{
    while (row.size() < m_columns.size())
        row.append(QString());
}

void TextListModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_source.reset();
    m_order.clear();
    m_rows = std::move(rows);
    for (QStringList& row : m_rows)
        normalise(row);
    endResetModel();
}

void TextListModel::setRows(std::unique_ptr<const RowSource> source)
{
    beginResetModel();
    m_rows.clear();
    m_source = std::move(source);
    const int n = m_source ? m_source->rowCount() : 0;
    m_order.resize(n);
    for (int i = 0; i < n; ++i)
        m_order[i] = i;
    endResetModel();
}

void TextListModel::removeAllRows()
{
    const int count = rowCount();
    if (count == 0)
        return;
    beginRemoveRows({}, 0, count - 1);
    m_source.reset();
    m_order.clear();
    m_rows.clear();
    endRemoveRows();
}

const QList<QStringList>& TextListModel::rows() const
{
    writeOut();
    return m_rows;
}

void TextListModel::writeOut() const
{
    if (!m_source)
        return;
    QList<QStringList> rows;
    rows.reserve(m_order.size());
    for (int at : std::as_const(m_order)) {
        QStringList row;
        row.reserve(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            row.append(m_source->cell(at, c));
        rows.append(std::move(row));
    }
    m_rows = std::move(rows);
    m_source.reset();
    m_order.clear();
}

void TextListModel::insertAtTop(QStringList row)
{
    insertRowsAtTop({std::move(row)});
}

void TextListModel::insertRowsAtTop(QList<QStringList> rows)
{
    if (rows.isEmpty())
        return;
    writeOut();
    for (QStringList& row : rows)
        normalise(row);
    std::reverse(rows.begin(), rows.end());
    beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
    rows.append(std::move(m_rows));
    m_rows = std::move(rows);
    endInsertRows();
}

QString TextListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_source)
        return column >= 0 && column < m_columns.size() ? m_source->cell(m_order[row], column) : QString();
    return m_rows[row].value(column);
}

void TextListModel::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return;
    writeOut();
    m_rows[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void TextListModel::setRow(int row, QStringList texts)
{
    if (row < 0 || row >= rowCount())
        return;
    writeOut();
    normalise(texts);
    // Only the cells from the first to the last that changed are told, at once: a view repaints
    // just those, not the whole list, and finds the row once.
    QStringList& old = m_rows[row];
    int first = -1;
    int last = -1;
    for (int c = 0; c < texts.size(); ++c) {
        if (c >= old.size() || old[c] != texts[c]) {
            if (first < 0)
                first = c;
            last = c;
        }
    }
    old = std::move(texts);
    if (first >= 0)
        emit dataChanged(index(row, first), index(row, last));
}

void TextListModel::reorder(const QList<int>& order)
{
    const qsizetype n = rowCount();
    if (order.size() != n)
        return;
    // Where each old row goes; anything but a permutation of the rows is refused.
    QList<int> place(n, -1);
    for (int i = 0; i < n; ++i) {
        const int old = order[i];
        if (old < 0 || old >= n || place[old] >= 0)
            return;
        place[old] = i;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_source) {
        QList<int> sorted;
        sorted.reserve(n);
        for (int old : order)
            sorted.append(m_order[old]);
        m_order = std::move(sorted);
    } else {
        QList<QStringList> sorted;
        sorted.reserve(n);
        for (int old : order)
            sorted.append(std::move(m_rows[old]));
        m_rows = std::move(sorted);
    }
    // The views' current row and selection follow their rows to the new places.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(place[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TextListModel::setBandColour(const QColor& colour)
{
    m_band = colour;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void TextListModel::setCellColours(int row, int column, const QColor& text, const QColor& background)
{
    if (!text.isValid() && !background.isValid())
        m_cellColours.remove(key(row, column));
    else
        m_cellColours.insert(key(row, column), {text, background});
    if (row >= 0 && row < rowCount() && column >= 0 && column < m_columns.size())
        emit dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void TextListModel::clearCellColours()
{
    m_cellColours.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

namespace {

QList<TextList*>& allLists()
{
    static QList<TextList*> lists;
    return lists;
}

// Whether a style sheet that applies to the view (the program's, the view's own or one of its
// parents') has rules for the items of item views, which may change their colours, font or padding:
// then only the style knows how they look. Rules for the items of menus do not count.
bool styleSheetStylesItems(const QWidget* view)
{
    QStringList sheets{qApp->styleSheet()};
    for (const QWidget* w = view; w; w = w->parentWidget())
        sheets.append(w->styleSheet());
    static const QRegularExpression item(u"([A-Za-z_][A-Za-z0-9_-]*)?::item\\b"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& sheet : std::as_const(sheets))
        for (auto matches = item.globalMatch(sheet); matches.hasNext();) {
            const QString type = matches.next().captured(1);
            if (type != u"QMenu" && type != u"QMenuBar")
                return true;
        }
    return false;
}

// Draws a cell as the style draws it, with the text laid out once for each distinct text and kept:
// laying out costs far more than drawing (a Chinese text with Latin digits is shaped in several
// fonts), and a list draws the same texts again on every refill, scroll and selection change.
// The background and the selection come from the style. A cell the style must lay out itself (item
// rules of a style sheet; wrapped or multi-line text; an icon, a check box or the cell's own focus
// frame) is drawn by the style as a whole.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QWidget* view) : QStyledItemDelegate(view) { view->installEventFilter(this); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        if (!plainCell(opt) || !opt.showDecorationSelected ||
            (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QStyle* style = widget->style();
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        if (!opt.text.isEmpty())
            drawText(painter, opt, style);
        painter->restore();
    }

    // The style's size of a cell, kept for each distinct text: a list asks it at every refill.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (!plainCell(opt) || index.data(Qt::SizeHintRole).isValid())
            return QStyledItemDelegate::sizeHint(option, index);
        keepFont(opt.font);
        auto it = m_sizes.constFind(opt.text);
        if (it == m_sizes.constEnd())
            it = m_sizes.insert(
                opt.text, opt.widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget));
        return *it;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent()) // an editor
            return QStyledItemDelegate::eventFilter(watched, event);
        // A new style or style sheet of the view, or one inherited from a new parent, is looked at
        // again.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange) {
            m_plain.reset();
            m_laid.clear();
            m_sizes.clear();
        }
        return false;
    }

private:
    // A cell of one line of text alone, in a view whose style draws items as the common style.
    bool plainCell(const QStyleOptionViewItem& opt) const
    {
        constexpr auto laidOutByStyle = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                        QStyleOptionViewItem::HasDecoration;
        if (!opt.widget || (opt.features & laidOutByStyle) || opt.text.contains(QChar::LineSeparator))
            return false;
        if (!m_plain)
            m_plain = !opt.widget->style()->inherits("QStyleSheetStyle") || !styleSheetStylesItems(opt.widget);
        return *m_plain;
    }

    // A list seldom changes its font; the texts of another font are laid out and measured again.
    void keepFont(const QFont& font) const
    {
        if (font != m_font || m_laid.size() > kKept || m_sizes.size() > kKept) {
            m_laid.clear();
            m_sizes.clear();
            m_font = font;
        }
    }

    struct Key {
        QString text;
        int width;
        Qt::TextElideMode elide;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.width, key.elide); }
    // The text as drawn (elided when it does not fit) and its size.
    struct Laid {
        QStaticText text;
        QSizeF size;
        bool overflows = false; // too wide for the cell before eliding
    };

    // As the common style places a line of text: inside the focus-frame margins, aligned, and cut
    // with an ellipsis when it is too wide (then from the left edge).
    void drawText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style) const
    {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        const Laid& laid = laidOut(opt.text, opt.font, area.width(), opt.textElideMode);
        const Qt::Alignment alignment = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        qreal x = area.x();
        if (!laid.overflows && (alignment & Qt::AlignRight))
            x += area.width() - laid.size.width();
        else if (!laid.overflows && (alignment & Qt::AlignHCenter))
            x += (area.width() - laid.size.width()) / 2;
        const int height = qCeil(laid.size.height());
        int y = area.y();
        if (alignment & Qt::AlignBottom)
            y += area.height() - height;
        else if (alignment & Qt::AlignVCenter)
            y += (area.height() - height) / 2;
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawStaticText(QPointF(x, y), laid.text);
    }

    const Laid& laidOut(const QString& text, const QFont& font, int width, Qt::TextElideMode elide) const
    {
        keepFont(font);
        const Key key{text, width, elide};
        auto it = m_laid.constFind(key);
        if (it != m_laid.constEnd())
            return *it;
        Laid laid;
        laid.text = prepared(text, font);
        laid.size = laid.text.size();
        laid.overflows = laid.size.width() > width;
        if (laid.overflows && elide != Qt::ElideNone) {
            laid.text = prepared(QFontMetrics(font).elidedText(text, elide, width), font);
            laid.size = laid.text.size();
        }
        return *m_laid.insert(key, std::move(laid));
    }

    static QStaticText prepared(const QString& text, const QFont& font)
    {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        return laid;
    }

    static constexpr qsizetype kKept = 4096; // texts kept before the store starts afresh
    mutable std::optional<bool> m_plain;     // the style draws the items as the common style
    mutable QFont m_font;
    mutable QHash<Key, Laid> m_laid;
    mutable QHash<QString, QSize> m_sizes;
};

} // namespace

TextList::~TextList()
{
    allLists().removeAll(this);
}

void TextList::setCellColour(int row, int column, const QColor& text, const QColor& background)
{
    const QColor own = palette().color(QPalette::Text);
    const QColor ownBackground = palette().color(QPalette::Base);
    const QColor back = background.isValid() ? background : ownBackground;
    if (text == own && back == ownBackground)
        m_model->setCellColours(row, column, {}, {});
    else
        m_model->setCellColours(row, column, text, back);
}

void TextList::clearAllCellColours()
{
    for (TextList* list : allLists())
        list->m_model->clearCellColours();
}

TextList::TextList(QList<ListColumn> columns, QWidget* parent) : QTreeView(parent)
{
    allLists().append(this);
    m_model = new TextListModel(columns, this);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    for (int i = 0; i < columns.size(); ++i)
        setWidth(i, columns[i].width);
    connect(header(), &QHeaderView::sectionClicked, this, &TextList::headerClicked);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit rowClicked(i.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
}

void TextList::setWidth(int column, int w)
{
    setColumnHidden(column, w <= 0);
    if (w > 0)
        setColumnWidth(column, w);
}

int TextList::width(int column) const
{
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

int TextList::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TextList::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex({});
        return;
    }
    setCurrentIndex(m_model->index(row, 0));
    scrollTo(m_model->index(row, 0));
}

} // namespace tavrin
