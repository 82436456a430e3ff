#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTreeView>

#include <memory>

namespace tavrin {

// Column of a text list: header, width in pixels (0 hides the column) and alignment.
struct ListColumn {
    QString header;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Rows kept in a form of their own, each cell written as text only when it is shown or read: a
// long list of figures is filled and replaced without a text for every cell.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString cell(int row, int column) const = 0;
};

// The rows of a report-style list: every cell is text, as the program's lists hold them. Rows can
// be replaced all at once (cheap for large lists), inserted at the top, read and written by index.
class TextListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextListModel(QList<ListColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<ListColumn>& columns() const { return m_columns; }
    void setRows(QList<QStringList> rows);
    // The rows of a source, in its order; the list keeps the source and reads its cells as needed.
    void setRows(std::unique_ptr<const RowSource> source);
    // Every row as text. Rows from a source are written out here, once (the list holds texts from
    // then on): lists filled from a source read single cells through cell() instead.
    const QList<QStringList>& rows() const;
    void clear() { setRows(QList<QStringList>()); }
    // Takes every row away as one removal rather than a reset: the views keep their header as it
    // is, so emptying a short list does not measure and draw the header again.
    void removeAllRows();
    void insertAtTop(QStringList row);
    // Rows in the order they happened, put at the top as one insertion: the last ends on top, as
    // if each had been inserted at the top in turn.
    void insertRowsAtTop(QList<QStringList> rows);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Replaces the texts of one row where it stands (order, selection and colours stay); only the
    // cells from the first to the last whose text changed are announced, in one signal.
    void setRow(int row, QStringList texts);
    // Puts the rows in a new order: order[i] is the old index of the row that goes to place i. The
    // views' current row and selection move with their rows. Anything but a permutation is ignored.
    void reorder(const QList<int>& order);

    // Banding: odd rows (counting from 0) drawn on this colour; invalid switches banding off.
    void setBandColour(const QColor& colour);
    // Colours of single cells, kept by row index until cleared; invalid colours remove the cell.
    void setCellColours(int row, int column, const QColor& text, const QColor& background);
    void clearCellColours();
    bool hasCellColours(int row, int column) const { return m_cellColours.contains(key(row, column)); }

private:
    struct Colours {
        QColor text;
        QColor background;
    };
    static qint64 key(int row, int column) { return (static_cast<qint64>(row) << 32) | static_cast<quint32>(column); }
    void normalise(QStringList& row) const;
    // Turns rows kept by a source into texts; the rows and their order stay.
    void writeOut() const;

    QList<ListColumn> m_columns;
    // The rows are either texts or those of a source, shown in the order of m_order (the source's
    // row at each place).
    mutable QList<QStringList> m_rows;
    mutable std::unique_ptr<const RowSource> m_source;
    mutable QList<int> m_order;
    QColor m_band;
    QHash<qint64, Colours> m_cellColours;
};

// A report-style list view over a TextListModel: one selected row, column widths where 0 hides
// the column, and row-level signals.
class TextList : public QTreeView {
    Q_OBJECT
public:
    explicit TextList(QList<ListColumn> columns, QWidget* parent = nullptr);
    ~TextList() override;

    TextListModel* rows() const { return m_model; }
    // Sets a column's width; 0 hides it.
    void setWidth(int column, int width);
    int width(int column) const;
    // The selected row, or -1.
    int currentRow() const;
    void selectRow(int row);

    // Gives one cell its own colours (background defaults to the list's). A cell set to the list's
    // own text and background colours loses its colours.
    void setCellColour(int row, int column, const QColor& text, const QColor& background = {});
    // Removes the cell colours of every list of the program; banding stays.
    static void clearAllCellColours();

signals:
    void currentRowChanged(int row);
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void headerClicked(int column);

private:
    TextListModel* m_model;
};

} // namespace tavrin
