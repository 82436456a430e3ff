/*
 * ReportPreview keeps one print-preview dialog on its own high-resolution printer and shows a
 * stored copy of a report grid in it. On the first show() the dialog is built: its paintRequested
 * signal draws m_grid through printReport, and an added toolbar action exports the same copy to
 * PDF. Later calls reuse that dialog and refresh its preview. The destructor deletes the dialog
 * before the printer it draws on.
 */
#include "reportgrid.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace tavrin {

ReportPreview::ReportPreview(QWidget* owner)
    : QObject(owner), m_owner(owner), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

ReportPreview::~ReportPreview()
{
    // The window draws on our printer: it goes first.
    delete m_dialog.data();
}

void ReportPreview::show(const ReportGrid& grid)
{
    // The copy outlives the caller's grid, because the paint handler and the PDF action read
    // m_grid whenever they run.
    m_grid = grid;
    applyPageSetup(m_grid, *m_printer);
    if (!m_dialog) {
        m_dialog = new QPrintPreviewDialog(m_printer.get(), m_owner);
        connect(m_dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* printer) { printReport(m_grid, *printer); });
        if (auto* bar = m_dialog->findChild<QToolBar*>()) {
            bar->addSeparator();
            QAction* pdf = bar->addAction(QStringLiteral("导出PDF"));
            pdf->setObjectName(QStringLiteral("导出PDF"));
            connect(pdf, &QAction::triggered, this, [this] {
                const QString path = QFileDialog::getSaveFileName(m_dialog, QStringLiteral("导出PDF"),
                                                                  m_grid.documentName() + QStringLiteral(".pdf"),
                                                                  QStringLiteral("PDF (*.pdf)"));
                if (!path.isEmpty())
                    exportReportPdf(m_grid, path);
            });
        }
        // Names for screen readers: the page box and the zoom box tell nothing by their text.
        if (auto* zoom = m_dialog->findChild<QComboBox*>())
            zoom->setAccessibleName(QStringLiteral("缩放比例"));
        // Only line edits outside a combo box are named, so the zoom box's editor is not named as
        // the page box.
        for (QLineEdit* box : m_dialog->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(box->parentWidget()))
                box->setAccessibleName(QStringLiteral("页码"));
        if (const QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen())
            m_dialog->resize(screen->availableSize() * 4 / 5);
        m_dialog->show(); // draws the pages on first showing
    } else {
        // A dialog built earlier is asked to redraw so that it shows the newly copied grid and
        // page setup.
        if (auto* preview = m_dialog->findChild<QPrintPreviewWidget*>())
            preview->updatePreview();
        m_dialog->show();
    }
    m_dialog->raise();
    m_dialog->activateWindow();
}

QDialog* ReportPreview::window() const
{
    return m_dialog.data();
}

int ReportPreview::pageCount() const
{
    // Zero before the first show(), or when no preview widget is found.
    const QPrintPreviewWidget* preview = m_dialog ? m_dialog->findChild<QPrintPreviewWidget*>() : nullptr;
    return preview ? preview->pageCount() : 0;
}

} // namespace tavrin
