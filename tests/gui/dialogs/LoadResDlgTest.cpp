/*
 * Checks the load-result dialog through a probe subclass that exposes its protected table, layout
 * and buttons. Each test builds a TestLine for one language and hands its manager to the dialog.
 * It then checks either the fixed frame or the texts that FillTable writes. The frame is a 560x280
 * window, a hidden apply button, and a one-column, 35-row table that comes first in the layout.
 * The data functions pair each language or key list with the expected texts, so one test body runs
 * once per data row.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/LoadResDlg.h"
#include "support/TestLine.h"

namespace {

// Exists only to turn the base's protected members into public accessors; inheriting the
// constructors builds it exactly like the dialog.
class LoadResProbe : public LoadResDlg {
public:
    using LoadResDlg::LoadResDlg;

    QTableWidget* Table() const { return result_tbl; }
    QVBoxLayout* MainLayout() const { return main_layout; }
    QPushButton* ApplyBtn() const { return apply_btn; }
    QPushButton* CancelBtn() const { return cancel_btn; }
};

// The table keeps this many rows however many keys are given, and fillTable walks exactly this
// many rows.
constexpr int kRows = 35;
const int kEnglish = ManagerObj::kLanguageEnglish;
const int kRussian = ManagerObj::kLanguageRussian;

}  // namespace

class LoadResDlgTest : public QObject {
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
    void fillTable_data();
    void fillTable();
    void rowsCannotBeSelectedOrEdited();
};

void LoadResDlgTest::frame_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("close");
    QTest::newRow("english") << kEnglish << "Following parameters were not changed:" << "Close";
    QTest::newRow("russian")
        << kRussian
        << QString::fromUtf8("При загрузке настроек следующие\nпараметры не были изменены:")
        << QString::fromUtf8("Закрыть");
}

void LoadResDlgTest::frame()
{
    QFETCH(int, language);
    QFETCH(QString, header);
    QFETCH(QString, close);
    TestLine tm(language);
    LoadResProbe dlg(nullptr, tm.manager.get());
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dlg.minimumSize(), QSize(560, 280));
    QCOMPARE(dlg.maximumSize(), QSize(560, 280));
    QVERIFY(dlg.windowTitle().isEmpty());
    QVERIFY(dlg.ApplyBtn()->isHidden());
    QVERIFY(!dlg.CancelBtn()->isHidden());
    QCOMPARE(dlg.CancelBtn()->text(), close);
    QCOMPARE(dlg.CancelBtn()->minimumWidth(), 150);
    QCOMPARE(dlg.CancelBtn()->maximumWidth(), 150);

    QTableWidget* table = dlg.Table();
    // The table must be the first item of the main layout and have the dialog as its parent.
    QCOMPARE(dlg.MainLayout()->itemAt(0)->widget(), static_cast<QWidget*>(table));
    QCOMPARE(table->parent(), static_cast<QObject*>(&dlg));
    QCOMPARE(table->rowCount(), kRows);
    QCOMPARE(table->columnCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), header);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

void LoadResDlgTest::fillTable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("rows");  // "" marks an empty row; rows past the list are empty

    QTest::newRow("no keys") << kEnglish << QStringList{} << QStringList{};
    // "Xx" has no description, so its row gets no item, while later keys keep their own index: key
    // i lands on row i, so "Se" still fills row 2.
    QTest::newRow("unknown key leaves a gap")
        << kEnglish << QStringList{"Sb", "Xx", "Se"} << QStringList{"Scale min", "", "Scale max"};
    QTest::newRow("russian descriptions")
        << kRussian << QStringList{"Sb", "Xx", "Se"}
        << QStringList{QString::fromUtf8("Значение начала шкалы"), "",
                       QString::fromUtf8("Значение конца шкалы")};
    // Forty keys against 35 rows: keys from index 35 on have no row, so the expected list stops at
    // 35 entries, alternating "Scale min" and "Scale max".
    QStringList forty_keys;
    QStringList thirty_five_rows;
    for (int i = 0; i < 40; ++i) {
        forty_keys << (i % 2 == 0 ? "Sb" : "Se");
        if (i < kRows)
            thirty_five_rows << (i % 2 == 0 ? "Scale min" : "Scale max");
    }
    QTest::newRow("keys past the last row") << kEnglish << forty_keys << thirty_five_rows;
}

void LoadResDlgTest::fillTable()
{
    QFETCH(int, language);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, rows);
    TestLine tm(language);
    LoadResProbe dlg(nullptr, tm.manager.get());
    std::vector<std::string> key_list;
    for (const QString& key : keys)
        key_list.push_back(key.toStdString());
    dlg.FillTable(key_list);

    QTableWidget* table = dlg.Table();
    QCOMPARE(table->rowCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        // QStringList::value gives an empty string past the end of the list, so every row beyond
        // the expected texts is checked as empty.
        const QString expected = rows.value(row);
        QTableWidgetItem* item = table->item(row, 0);
        // An empty expected text must match a missing item and the other way round; the row number
        // is the failure message.
        QVERIFY2(expected.isEmpty() == (item == nullptr), qPrintable(QString::number(row)));
        if (item != nullptr)
            QCOMPARE(item->text(), expected);
    }
    // After FillTable the vector still holds as many entries as the input list.
    QCOMPARE(int(key_list.size()), keys.size());
}

void LoadResDlgTest::rowsCannotBeSelectedOrEdited()
{
    TestLine tm(kEnglish);
    LoadResProbe dlg(nullptr, tm.manager.get());
    std::vector<std::string> keys = {"Sb", "Se"};
    dlg.FillTable(keys);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QTableWidget* table = dlg.Table();
    // The click goes to the centre of the first cell in viewport coordinates, because an item view
    // takes its mouse events on the viewport.
    const QPoint spot = table->visualItemRect(table->item(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
    // Single click, double click and F2 try each usual way of selecting or opening an editor.
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(table->selectedItems().isEmpty());
    // No QLineEdit child means no editor was opened, and the text check shows the cell still reads
    // "Scale min".
    QVERIFY(table->findChild<QLineEdit*>() == nullptr);
    QCOMPARE(table->item(0, 0)->text(), QString("Scale min"));
}

QTEST_MAIN(LoadResDlgTest)
#include "LoadResDlgTest.moc"
