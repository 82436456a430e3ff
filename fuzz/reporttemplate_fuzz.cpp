// The report template loader: any bytes as a *.grd file are loaded or refused without crashing,
// and a template that loads is written back to a file that loads as the same grid.

#include "fuzzsupport.h"
#include "reports/reportgrid.h"

#include <QByteArray>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto grid = ReportGrid::fromJson(bytes, &error);
    if (!grid)
        return 0;
    const QByteArray written = grid->toJson();
    const auto again = ReportGrid::fromJson(written, &error);
    fuzz::require(again.has_value(), "a loaded template does not load after saving:", error);
    fuzz::require(again->rowCount() == grid->rowCount() && again->columnCount() == grid->columnCount(),
                  "saving changed the size of the grid");
    fuzz::require(again->toJson() == written, "saving twice gives two files");
    for (int row = 1; row <= grid->rowCount(); ++row)
        for (int column = 1; column <= grid->columnCount(); ++column)
            fuzz::require(again->text(row, column) == grid->text(row, column), "saving changed a cell",
                          grid->text(row, column));
    return 0;
}
