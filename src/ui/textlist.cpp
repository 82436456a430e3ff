#include "textlist.h"

#include <QHeaderView>

namespace tavrin {

TextListModel::TextListModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

int TextListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TextListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_rows[row].value(column);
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
    m_rows = std::move(rows);
    for (QStringList& row : m_rows)
        normalise(row);
    endResetModel();
}

void TextListModel::insertAtTop(QStringList row)
{
    normalise(row);
    beginInsertRows({}, 0, 0);
    m_rows.prepend(std::move(row));
    endInsertRows();
}

QString TextListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(column);
}

void TextListModel::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    m_rows[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void TextListModel::reorder(const QList<int>& order)
{
    const qsizetype n = m_rows.size();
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
    QList<QStringList> sorted;
    sorted.reserve(n);
    for (int old : order)
        sorted.append(std::move(m_rows[old]));
    m_rows = std::move(sorted);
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
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void TextListModel::setCellColours(int row, int column, const QColor& text, const QColor& background)
{
    if (!text.isValid() && !background.isValid())
        m_cellColours.remove(key(row, column));
    else
        m_cellColours.insert(key(row, column), {text, background});
    if (row >= 0 && row < m_rows.size() && column >= 0 && column < m_columns.size())
        emit dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void TextListModel::clearCellColours()
{
    m_cellColours.clear();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

namespace {
QList<TextList*>& allLists()
{
    static QList<TextList*> lists;
    return lists;
}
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
