/*
 * Builds a dialog of four caption-and-field rows (device type, model, bus address, baud rate),
 * inserted at indexes 0 to 3 of the base layout, with the first two hidden. Changing the type
 * refills the model list through FillModelCmb. GetCurItem turns the current choices into a
 * connection entry.
 */
#include "DevAddDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "common/classification.h"
#include "common/defines.h"
#include "common/style_sheets.h"
#include "gui/ManagerUi.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kModelsPerGroup = 3;
// Integer division: rows of DevNames past the last full group of three are not offered.
constexpr int kGroupCount = kDevTypeCount / kModelsPerGroup;
constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 255;
constexpr int kDefaultBaudIndex = 1;  // 9600
const char* const kComboStyle = "padding-left: 20px";

}  // namespace

DevAddDlg::DevAddDlg(QWidget* parent, ManagerObj* manager)
    : BaseDialog(parent), manager(manager)
{
    Init();
}

void DevAddDlg::Init()
{
    SetDlgSize(10, 4);
    SetDlgTitle(manager->GetStrByEWord(EW_ADD_DEVICE));

    // A braced list is evaluated left to right, so the type combo is built before the model combo.
    const std::vector<QHBoxLayout*> rows = {MakeTypeRow(), MakeModelRow(), MakeAddressRow(),
                                            MakeBaudRow()};
    for (std::size_t i = 0; i < rows.size(); ++i)
        main_layout->insertLayout(int(i), rows[i]);

    SetBtnTitle(manager->GetStrByEWord(EW_ADD), manager->GetStrByEWord(EW_CANCEL));
    // This connection is made only after all rows exist. Adding the first type item already emits
    // currentIndexChanged, which would otherwise reach FillModelCmb while model_cmb is still null.
    connect(type_cmb, SIGNAL(currentIndexChanged(int)), this, SLOT(FillModelCmb(int)));
}


QLabel* DevAddDlg::MakeCaption(const QString& text)
{
    auto* caption = new QLabel(text, this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

QComboBox* DevAddDlg::MakeCombo()
{
    auto* combo = new QComboBox(this);
    combo->setStyleSheet(kComboStyle);
    return combo;
}

QHBoxLayout* DevAddDlg::MakeRow(QLabel* caption, QWidget* field)
{
    auto* row = new QHBoxLayout();
    row->addWidget(caption);
    row->addWidget(field);
    return row;
}

QHBoxLayout* DevAddDlg::MakeHiddenRow(const char* caption, QComboBox* combo)
{
    QLabel* label = MakeCaption(QString::fromUtf8(caption));
    label->hide();
    combo->hide();
    return MakeRow(label, combo);
}

// Group k names DevNames rows 3k..3k+2 by the first of them, less its last character.
QHBoxLayout* DevAddDlg::MakeTypeRow()
{
    type_cmb = MakeCombo();
    for (int group = 0; group < kGroupCount; ++group)
        type_cmb->addItem(QString::fromStdString(DevNames[kModelsPerGroup * group]).chopped(1));
    return MakeHiddenRow("Тип прибора:", type_cmb);
}

QHBoxLayout* DevAddDlg::MakeModelRow()
{
    model_cmb = MakeCombo();
    // The model list starts with group 0's models, matching the type combo's first item.
    FillModelCmb(0);
    return MakeHiddenRow("Модель:", model_cmb);
}

QHBoxLayout* DevAddDlg::MakeAddressRow()
{
    QLabel* caption = MakeCaption(UiText(manager, EW_ADD_DEVICE_ADDRESS));
    address_spin = new QSpinBox(this);
    address_spin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    address_spin->setStyleSheet(spb_style);
    address_spin->setAlignment(Qt::AlignCenter);
    address_spin->setRange(kMinAddress, kMaxAddress);
    address_spin->setValue(kMinAddress);
    return MakeRow(caption, address_spin);
}

QHBoxLayout* DevAddDlg::MakeBaudRow()
{
    QLabel* caption = MakeCaption(UiText(manager, EW_ADD_BAUD_RATE));
    baud_cmb = MakeCombo();
    for (const std::string& name : SpeedName)
        baud_cmb->addItem(QString::fromStdString(name));
    baud_cmb->setCurrentIndex(kDefaultBaudIndex);
    return MakeRow(caption, baud_cmb);
}

void DevAddDlg::SetAddress(int address)
{
    address_spin->setValue(address);
}

ConnectionItem DevAddDlg::GetCurItem()
{
    const DevType type = GetDevTypeFromTwoId(type_cmb->currentIndex(), model_cmb->currentIndex());
    // The baud rate is the combo index plus 1, so the default index 1 gives BaudRate value 2. The
    // spin box keeps the address within 1..255.
    return ConnectionItem{"empty", type, unsigned(address_spin->value()),
                          static_cast<BaudRate>(baud_cmb->currentIndex() + 1), false};
}

// Shows the three models of group `id`; any other id leaves the list as it is.
void DevAddDlg::FillModelCmb(int id)
{
    // An index of -1, as emitted when type_cmb is cleared, leaves the model list untouched.
    if (id < 0 || id >= kGroupCount)
        return;
    model_cmb->clear();
    for (int variant = 0; variant < kModelsPerGroup; ++variant)
        model_cmb->addItem(QString::fromStdString(DevNames[kModelsPerGroup * id + variant]));
    // Each refill selects the first model of the group.
    model_cmb->setCurrentIndex(0);
}
