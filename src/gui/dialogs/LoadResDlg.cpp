/*
 * Shows which settings a configuration load did not apply, as a read-only table of 35 rows with
 * one column. The constructor runs Init, which builds the table, chooses the header by the
 * manager's language flag and gives the closing button its title. Only after that can FillTable
 * write each mnemonic's description, taken from cmd_info, into the row of the same index.
 */
#include "LoadResDlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/dictionary.h"
#include "manager/ManagerObj.h"

namespace {

// The table gets this many rows once, and FillTable never adds rows, so it also caps how many keys
// can be shown.
constexpr int kRowCount = 35;
constexpr unsigned short kCloseButtonWidth = 150;

}  // namespace

LoadResDlg::LoadResDlg(QWidget* parent, ManagerObj* manager)
    : BaseDialog(parent), manager(manager)
{
    Init();
}

void LoadResDlg::Init()
{
    SetDlgSize(16, 8);

    result_tbl = new QTableWidget(kRowCount, 1, this);
    result_tbl->verticalHeader()->hide();
    result_tbl->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    result_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    result_tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    result_tbl->setSelectionMode(QAbstractItemView::NoSelection);
    // On one line the Russian header is wider than the dialog: it takes two.
    const char* header = manager->IsAppEng()
                             ? "Following parameters were not changed:"
                             : "При загрузке настроек следующие\nпараметры не были изменены:";
    result_tbl->setHorizontalHeaderLabels({QString::fromUtf8(header)});
    main_layout->insertWidget(0, result_tbl);

    // Only the second button gets a title, the close word; the first title is left empty.
    SetBtnTitle("", manager->GetStrByEWord(EW_CLOSE));
    SetBtnSize(0, kCloseButtonWidth);
}

// The table owns only items placed in existing rows, so the walk stops at
// the last row.
void LoadResDlg::FillTable(std::vector<std::string>& keys)
{
    const bool english = manager->IsAppEng();
    // Example: 40 keys against 35 rows fill rows 0 to 34 and drop the last 5, while 3 keys fill
    // rows 0 to 2 and leave the other rows blank.
    const std::size_t rows = std::min(keys.size(), std::size_t(result_tbl->rowCount()));
    for (std::size_t i = 0; i < rows; ++i) {
        // A mnemonic missing from cmd_info is skipped, not an error, so its row stays empty while
        // later keys keep their own row indices.
        const auto it = cmd_info.find(keys[i]);
        if (it == cmd_info.end())
            continue;
        // Each cmd_info entry is a pair of texts, the English one second and the other language
        // first.
        const std::string& text = english ? it->second.second : it->second.first;
        // The table takes ownership of each new item, and setItem replaces whatever item the row
        // held before.
        result_tbl->setItem(int(i), 0, new QTableWidgetItem(QString::fromStdString(text)));
    }
}
