/*
 * Checks the add-device dialog through a subclass that exposes its protected widgets. Before each
 * test, init builds a fresh dialog over an English test line, and cleanup destroys it. The tests
 * then inspect captions, layout rows, combo contents and the entry that GetCurItem returns. The
 * group combo and the model combo are connected, so setting the group index refills the model list
 * before a model index is chosen. The language test builds its own line and dialog, because init
 * always uses English.
 */
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "common/style_sheets.h"
#include "gui/dialogs/DevAddDlg.h"
#include "support/TestLine.h"

namespace {

// Inherits the dialog's constructor and returns its protected widget pointers as they are, so the
// tests read and drive the dialog's own widgets.
class DevAddProbe : public DevAddDlg {
public:
    using DevAddDlg::DevAddDlg;

    QComboBox* TypeCmb() const { return type_cmb; }
    QComboBox* ModelCmb() const { return model_cmb; }
    QComboBox* BaudCmb() const { return baud_cmb; }
    QSpinBox* AddressSpin() const { return address_spin; }
    QVBoxLayout* MainLayout() const { return main_layout; }
    QPushButton* ApplyBtn() const { return apply_btn; }
    QPushButton* CancelBtn() const { return cancel_btn; }
};

// Collects the combo's texts in index order. An empty combo yields an empty list, so comparing
// lists checks both the contents and the count.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Expects row `row` of the main layout to be a nested layout whose item 0 is the caption.
// qobject_cast gives null if that item is not a QLabel, and a row without a sub-layout would
// dereference null.
QLabel* RowCaption(DevAddProbe& dlg, int row)
{
    return qobject_cast<QLabel*>(dlg.MainLayout()->itemAt(row)->layout()->itemAt(0)->widget());
}

}  // namespace

class DevAddDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void freshDialogGivesDefaultEntry();
    void rowsAndVisibility();
    void setAddressClamps_data();
    void setAddressClamps();
    void baudChoice_data();
    void baudChoice();
    void groupList();
    void fillModelCmb_data();
    void fillModelCmb();
    void fillModelCmbIgnoresBadGroup();
    void groupChoiceDrivesModelAndType_data();
    void groupChoiceDrivesModelAndType();
    void slotIsDeclared();

private:
    std::unique_ptr<TestLine> tm;
    std::unique_ptr<DevAddProbe> dlg;
};

void DevAddDlgTest::init()
{
    // English is fixed here; texts builds a separate line for each language instead.
    tm = std::make_unique<TestLine>(ManagerObj::kLanguageEnglish);
    dlg = std::make_unique<DevAddProbe>(nullptr, tm->manager.get());
}

void DevAddDlgTest::cleanup()
{
    // The dialog is released before the line, so the manager it was constructed with outlives it.
    dlg.reset();
    tm.reset();
}

void DevAddDlgTest::texts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("close");
    QTest::newRow("english") << ManagerObj::kLanguageEnglish << "Add device" << "Device address:"
                             << "Baud rate:" << "Add" << "Close";
    QTest::newRow("russian") << ManagerObj::kLanguageRussian
                             << QString::fromUtf8("Добавление прибора")
                             << QString::fromUtf8("Адрес прибора:")
                             << QString::fromUtf8("Скорость обмена:")
                             << QString::fromUtf8("Добавить") << QString::fromUtf8("Отмена");
}

void DevAddDlgTest::texts()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, baud);
    QFETCH(QString, add);
    QFETCH(QString, close);
    // A local line and dialog in the requested language; the English dialog from init is left
    // alone.
    TestLine local(language);
    DevAddProbe d(nullptr, local.manager.get());
    QCOMPARE(d.windowTitle(), title);
    // Rows 0 and 1 keep the same Russian captions in both languages, so they are compared with
    // fixed strings rather than data columns.
    QCOMPARE(RowCaption(d, 0)->text(), QString::fromUtf8("Тип прибора:"));
    QCOMPARE(RowCaption(d, 1)->text(), QString::fromUtf8("Модель:"));
    QCOMPARE(RowCaption(d, 2)->text(), address);
    QCOMPARE(RowCaption(d, 3)->text(), baud);
    QCOMPARE(d.ApplyBtn()->text(), add);
    QCOMPARE(d.CancelBtn()->text(), close);
}

void DevAddDlgTest::freshDialogGivesDefaultEntry()
{
    // Equal minimum and maximum sizes mean the dialog cannot be resized away from 350 by 140.
    QCOMPARE(dlg->minimumSize(), QSize(350, 140));
    QCOMPARE(dlg->maximumSize(), QSize(350, 140));
    QVERIFY(dlg->isWindow());
    // On a fresh dialog the entry reflects group 0 with its first model, the spin box's lowest
    // address and the default baud choice.
    const ConnectionItem item = dlg->GetCurItem();
    QCOMPARE(item.port, std::string("empty"));
    QCOMPARE(item.dev_type, DT_F5321_21);
    QCOMPARE(item.address, 1u);
    QCOMPARE(item.baud_rate, BR_9600);
    QVERIFY(!item.confirmed);
}

// Rows 0 and 1 (model group and model) are built but hidden; the
// address and baud rows show; the base's spacer and buttons follow.
void DevAddDlgTest::rowsAndVisibility()
{
    // Four field rows plus two items from the base class; adding a row would shift this count and
    // every index used below.
    QCOMPARE(dlg->MainLayout()->count(), 6);
    const QWidget* fields[] = {dlg->TypeCmb(), dlg->ModelCmb(), dlg->AddressSpin(), dlg->BaudCmb()};
    for (int row = 0; row < 4; ++row) {
        QLayout* layout = dlg->MainLayout()->itemAt(row)->layout();
        QCOMPARE(layout->itemAt(1)->widget(), fields[row]);
        const bool hidden = row < 2;
        QCOMPARE(RowCaption(*dlg, row)->isHidden(), hidden);
        QCOMPARE(fields[row]->isHidden(), hidden);
        QCOMPARE(RowCaption(*dlg, row)->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    // The three combos share one inline padding style, while the spin box uses spb_style from
    // style_sheets.h.
    for (QComboBox* combo : {dlg->TypeCmb(), dlg->ModelCmb(), dlg->BaudCmb()})
        QCOMPARE(combo->styleSheet(), QString("padding-left: 20px"));
    QSpinBox* spin = dlg->AddressSpin();
    QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::PlusMinus);
    QCOMPARE(spin->styleSheet(), spb_style);
    QCOMPARE(spin->alignment(), Qt::AlignCenter);
}

void DevAddDlgTest::setAddressClamps_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<unsigned>("address");
    // Out-of-range input is clamped to 1..255 rather than rejected: 0 and -5 give 1, and 300 gives
    // 255.
    QTest::newRow("zero") << 0 << 1u;
    QTest::newRow("negative") << -5 << 1u;
    QTest::newRow("lowest") << 1 << 1u;
    QTest::newRow("inside") << 17 << 17u;
    QTest::newRow("highest") << 255 << 255u;
    QTest::newRow("above") << 300 << 255u;
}

void DevAddDlgTest::setAddressClamps()
{
    QFETCH(int, given);
    QFETCH(unsigned, address);
    dlg->SetAddress(given);
    QCOMPARE(unsigned(dlg->AddressSpin()->value()), address);
    // Both the widget and the entry are checked, so the clamp must reach GetCurItem as well as the
    // spin box.
    QCOMPARE(dlg->GetCurItem().address, address);
}

void DevAddDlgTest::baudChoice_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rate");
    QTest::newRow("4800") << "4800" << int(BR_4800);
    QTest::newRow("9600") << "9600" << int(BR_9600);
    QTest::newRow("19200") << "19200" << int(BR_19200);
    QTest::newRow("38400") << "38400" << int(BR_38400);
}

void DevAddDlgTest::baudChoice()
{
    QFETCH(QString, shown);
    QFETCH(int, rate);
    // Selecting by the shown text and then reading the enum back ties each label to its BR_ value.
    dlg->BaudCmb()->setCurrentText(shown);
    QCOMPARE(dlg->BaudCmb()->currentText(), shown);
    QCOMPARE(int(dlg->GetCurItem().baud_rate), rate);
}

void DevAddDlgTest::groupList()
{
    const QStringList groups = Items(dlg->TypeCmb());
    // 23 groups. The checks at indices 0, 1, 10 and 22 pin their order, and the model list already
    // matches group 0 when the dialog opens.
    QCOMPARE(groups.size(), 23);
    QCOMPARE(groups.at(0), QString("F5321.2"));
    QCOMPARE(groups.at(1), QString("DI5321."));
    QCOMPARE(groups.at(10), QString("F5322.3"));
    QCOMPARE(groups.at(22), QString("F5345.1"));
    QCOMPARE(dlg->TypeCmb()->currentIndex(), 0);
    QCOMPARE(Items(dlg->ModelCmb()), (QStringList{"F5321.21", "F5321.22", "F5321.23"}));
}

void DevAddDlgTest::fillModelCmb_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("models");
    QTest::newRow("first group") << 0 << QStringList{"F5321.21", "F5321.22", "F5321.23"};
    // Group 1 has one real model followed by two "---" placeholders, so its list still has three
    // items.
    QTest::newRow("DI and spares") << 1 << QStringList{"DI5321.2", "---", "---"};
    QTest::newRow("universal models") << 22 << QStringList{"F5345.1M", "F5345.2M", "F5345.3M"};
}

void DevAddDlgTest::fillModelCmb()
{
    QFETCH(int, group);
    QFETCH(QStringList, models);
    // Starts from index 2, so the check below proves that FillModelCmb resets the choice to 0.
    dlg->ModelCmb()->setCurrentIndex(2);
    dlg->FillModelCmb(group);
    QCOMPARE(Items(dlg->ModelCmb()), models);
    QCOMPARE(dlg->ModelCmb()->currentIndex(), 0);
}

void DevAddDlgTest::fillModelCmbIgnoresBadGroup()
{
    // Group 22 is filled first, so the test can see that an index of -1, 23 (one past the last
    // group) or 1000 leaves the previous list in place instead of clearing it.
    dlg->FillModelCmb(22);
    for (int bad : {-1, 23, 1000}) {
        dlg->FillModelCmb(bad);
        QCOMPARE(Items(dlg->ModelCmb()), (QStringList{"F5345.1M", "F5345.2M", "F5345.3M"}));
    }
}

// The hidden rows are wired: choosing a group refills the models through
// the signal, and the entry's model follows both choices.
void DevAddDlgTest::groupChoiceDrivesModelAndType_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("first_model");
    QTest::addColumn<int>("dev_type");
    QTest::newRow("DI group") << 1 << 0 << "DI5321.2" << int(DT_DI5321_2);
    // Group 10 lists F5322.31 first, but choosing variant 1 gives DT_F5322_32. Likewise, variant 2
    // of group 22 gives DT_F5345_3M.
    QTest::newRow("second of a group") << 10 << 1 << "F5322.31" << int(DT_F5322_32);
    QTest::newRow("PID model") << 22 << 2 << "F5345.1M" << int(DT_F5345_3M);
}

void DevAddDlgTest::groupChoiceDrivesModelAndType()
{
    QFETCH(int, group);
    QFETCH(int, variant);
    QFETCH(QString, first_model);
    QFETCH(int, dev_type);
    // Setting the group index emits the combo's change signal, which refills the model list before
    // the model index is chosen.
    dlg->TypeCmb()->setCurrentIndex(group);
    QCOMPARE(dlg->ModelCmb()->itemText(0), first_model);
    dlg->ModelCmb()->setCurrentIndex(variant);
    QCOMPARE(int(dlg->GetCurItem().dev_type), dev_type);
}

void DevAddDlgTest::slotIsDeclared()
{
    const QMetaObject* meta = dlg->metaObject();
    // The class name is DevAddDlg, not the probe's, because DevAddProbe declares no Q_OBJECT of
    // its own.
    QCOMPARE(QString(meta->className()), QString("DevAddDlg"));
    // FillModelCmb must be a real slot so the group combo's signal can reach it; the check also
    // requires its parameter to be named id.
    const int slot = meta->indexOfSlot("FillModelCmb(int)");
    QVERIFY(slot >= 0);
    QCOMPARE(meta->method(slot).parameterNames().value(0), QByteArray("id"));
}

QTEST_MAIN(DevAddDlgTest)
#include "DevAddDlgTest.moc"
