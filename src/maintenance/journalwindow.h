#pragma once

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;

namespace tavrin {

class ShopDatabase;
class TextList;

// "操作日志查询": the owner's journal of who changed what, by period, person and kind, with its
// export to CSV. Opened in boss mode only.
class JournalWindow : public QDialog {
    Q_OBJECT
public:
    explicit JournalWindow(ShopDatabase& db, QWidget* parent = nullptr);

    // Reads the rows for the filters as they stand.
    void query();
    TextList* list() const { return m_list; }

private:
    ShopDatabase& m_db;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    QComboBox* m_person = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_count = nullptr;
    TextList* m_list = nullptr;
};

} // namespace tavrin
