/*
 * Builds the bus-scan form row by row: a caption, two address spin boxes, a baud caption, an "All"
 * box, four speed boxes in two rows and an "only first" box. The rows go at the top of
 * main_layout, followed by an expanding spacer. handleCheckbox keeps "All" and the speed boxes in
 * step, and updating_all and updating_speeds stop the echo that each programmatic setCheckState
 * would send back. GetSettings reads the widgets into a ScanningTask.
 */
#include "ScaningDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "common/defines.h"
#include "common/style_sheets.h"
#include "gui/ManagerUi.h"
#include "manager/ManagerObj.h"

namespace {

// Both spin boxes get the range 1 to 255 and start at 1, through SetSpinBoxSettings.
constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 255;
constexpr int kBoundLabelWidth = 70;
constexpr int kSpinWidth = 105;
constexpr int kSpinFontPixels = 16;

// Adds the widgets in list order, left to right.
QHBoxLayout* WidgetRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

}  // namespace

ScaningDlg::ScaningDlg(QWidget* parent, ManagerObj* manager)
    : BaseDialog(parent), manager(manager)
{
    Init();
}


void ScaningDlg::Init()
{
    SetDlgTitle(manager->GetStrByEWord(EW_SCANNING_PARAMS));
    SetDlgSize(11, 8);

    // This order is the order on screen, top to bottom. AddSpeedRows appends its two rows after
    // "All", and the "only first" row comes last.
    std::vector<QHBoxLayout*> rows = {MakeCaptionRow(), MakeAddressRow(), MakeBaudCaptionRow(),
                                      MakeAllRow()};
    AddSpeedRows(rows);
    only_first_chk = new QCheckBox(UiText(manager, EW_ONLY_FIRST), this);
    only_first_chk->setCheckState(Qt::Unchecked);
    rows.push_back(WidgetRow({only_first_chk}));

    for (std::size_t i = 0; i < rows.size(); ++i)
        main_layout->insertLayout(int(i), rows[i]);
    // The spacer takes spare height, so the rows stay packed at the top.
    main_layout->insertItem(int(rows.size()),
                            new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding));

    // The first button gets the run word and the second the cancel word.
    SetBtnTitle(manager->GetStrByEWord(EW_RUN), manager->GetStrByEWord(EW_CANCEL));
}

QHBoxLayout* ScaningDlg::MakeCaptionRow()
{
    addr_range_lbl = new QLabel(UiText(manager, EW_SELECT_ADDRESS_RANGE), this);
    QHBoxLayout* row = WidgetRow({addr_range_lbl});
    // The stretch pushes the caption to the left.
    row->addStretch(10);
    return row;
}

QHBoxLayout* ScaningDlg::MakeAddressRow()
{
    auto* row = new QHBoxLayout();
    row->addWidget(MakeBoundLabel(EW_FROM));
    from_spin = MakeAddressSpin();
    row->addWidget(from_spin);
    row->addWidget(MakeBoundLabel(EW_TO));
    to_spin = MakeAddressSpin();
    row->addWidget(to_spin);
    // The expanding spacer keeps the fixed-width spin boxes on the left.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    return row;
}

QLabel* ScaningDlg::MakeBoundLabel(EWord word)
{
    auto* label = new QLabel(UiText(manager, word), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(kBoundLabelWidth);
    return label;
}

QSpinBox* ScaningDlg::MakeAddressSpin()
{
    auto* spin = new QSpinBox(this);
    spin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFixedWidth(kSpinWidth);
    spin->setStyleSheet(spb_style);
    QFont font = spin->font();
    font.setBold(true);
    font.setPixelSize(kSpinFontPixels);
    spin->setFont(font);
    // Range and start value come after the styling, and both boxes start at 1.
    SetSpinBoxSettings(spin);
    return spin;
}

QHBoxLayout* ScaningDlg::MakeBaudCaptionRow()
{
    auto* label = new QLabel(UiText(manager, EW_SELECT_BAUD_RATE) + ':', this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return WidgetRow({label});
}

QHBoxLayout* ScaningDlg::MakeAllRow()
{
    all_chk = new QCheckBox(UiText(manager, EW_ALL), this);
    // "All" is ticked before it is connected, so no signal is sent. The speed boxes are ticked to
    // match in AddSpeedRows.
    all_chk->setCheckState(Qt::Checked);
    connect(all_chk, &QCheckBox::stateChanged, this, &ScaningDlg::handleCheckbox);
    return WidgetRow({all_chk});
}

// The speed boxes are ticked after their connection; updating_speeds, raised
// since construction, keeps that from reaching "All".
void ScaningDlg::AddSpeedRows(std::vector<QHBoxLayout*>& rows)
{
    speed_4800_chk = new QCheckBox(QString::fromStdString(SpeedName[0]), this);
    speed_9600_chk = new QCheckBox(QString::fromStdString(SpeedName[1]), this);
    rows.push_back(WidgetRow({speed_4800_chk, speed_9600_chk}));
    speed_19200_chk = new QCheckBox(QString::fromStdString(SpeedName[2]), this);
    speed_38400_chk = new QCheckBox(QString::fromStdString(SpeedName[3]), this);
    rows.push_back(WidgetRow({speed_19200_chk, speed_38400_chk}));
    // Index i here matches SpeedName[i] and task.speeds[i] in GetSettings.
    speed_chks = {speed_4800_chk, speed_9600_chk, speed_19200_chk, speed_38400_chk};
    for (QCheckBox* box : speed_chks)
        connect(box, &QCheckBox::stateChanged, this, &ScaningDlg::handleCheckbox);
    // After this call updating_speeds is down, so every later tick by the user reaches "All".
    SetSpeedChState(true);
}

void ScaningDlg::SetSpinBoxSettings(QSpinBox* spin)
{
    spin->setRange(kMinAddress, kMaxAddress);
    spin->setValue(kMinAddress);
}

void ScaningDlg::SetSpeedChState(bool on)
{
    // The flag is raised while ticking, so the four stateChanged signals do not each recompute
    // "All".
    updating_speeds = true;
    for (QCheckBox* box : speed_chks)
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    updating_speeds = false;
}

bool ScaningDlg::AllSpeedsTicked() const
{
    return std::all_of(speed_chks.begin(), speed_chks.end(),
                       [](const QCheckBox* box) { return box->checkState() == Qt::Checked; });
}

// "All" sets every speed box; a speed box set by the user brings "All" in
// line with the four boxes.  The two flags keep each side from echoing back.
void ScaningDlg::handleCheckbox(int state)
{
    // Every one of the five boxes is connected to this slot, so the sender decides which side is
    // being changed.
    QObject* source = sender();
    if (source == all_chk) {
        // When "All" changes only because a speed box changed, updating_all is up and the speed
        // boxes are left alone. Otherwise unticking "All" clears all four.
        if (!updating_all)
            SetSpeedChState(state == Qt::Checked);
        return;
    }
    const bool is_speed_box =
        std::find(speed_chks.begin(), speed_chks.end(), source) != speed_chks.end();
    if (!is_speed_box || updating_speeds)
        return;
    // Example: unticking 9600 clears "All". Ticking it again while the other three are ticked sets
    // "All" again, without re-running SetSpeedChState.
    const bool all = state == Qt::Checked && AllSpeedsTicked();
    updating_all = true;
    all_chk->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    updating_all = false;
}

// Both bounds shown are scanned, in whichever order they were entered.
void ScaningDlg::GetSettings(ScanningTask& task)
{
    const int from = from_spin->value();
    const int to = to_spin->value();
    // Example: from 20 and to 5 give start_addr 5 and end_addr 21, one past the higher bound.
    task.start_addr = unsigned(std::min(from, to));
    task.end_addr = unsigned(std::max(from, to)) + 1;
    for (std::size_t i = 0; i < std::size(task.speeds); ++i)
        task.speeds[i] = i < speed_chks.size() && speed_chks[i]->checkState() == Qt::Checked;
    task.only_first = only_first_chk->checkState() == Qt::Checked;
}
