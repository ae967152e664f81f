// Building the editor widgets and placing them in rows.
#include "gui/panels/MainPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

#include "common/style_sheets.h"
#include "gui/ManagerUi.h"
#include "gui/controls/Switch.h"
#include "gui/panels/MainPanelShared.h"

// The label text comes from UiText for the given word, and the width is fixed so that labels of
// one width line up across rows.
QLabel* MainPanel::MakeLabel(EWord word, int width)
{
    auto* label = new QLabel(UiText(manager, word), this);
    label->setFixedWidth(width);
    return label;
}

// The new box is stored in the caller's field first, then filled and given its start index. The
// signal is connected last, so neither the filling nor the start index reaches handleCmb. Without
// select, the box keeps whatever index filling left.
QComboBox* MainPanel::MakeCombo(QComboBox*& field, EWord tip, bool select, int index)
{
    field = new QComboBox(this);
    field->setStyleSheet("padding-left: 20px");
    field->setFixedWidth(kEditorWidth);
    FillComboBox(field);
    if (select)
        field->setCurrentIndex(index);
    field->setToolTip(UiText(manager, tip));
    connect(field, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainPanel::handleCmb);
    return field;
}

// The range is set before the value, so the value is clamped into it: with min 1, max 247 and
// value 300 the box shows 247. Connecting last keeps that start value from reaching handleSpin.
QSpinBox* MainPanel::MakeSpin(int min, int max, bool set, int value, EWord tip)
{
    auto* spin = new QSpinBox(this);
    spin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFixedWidth(kEditorWidth);
    spin->setStyleSheet(spb_style);
    spin->setRange(min, max);
    if (set)
        spin->setValue(value);
    spin->setToolTip(UiText(manager, tip));
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainPanel::handleSpin);
    return spin;
}

QLineEdit* MainPanel::MakeEdit(const QString& text, EWord tip, bool fixed_width)
{
    auto* edit = new QLineEdit(this);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(EditMaxLength());
    // Without a fixed width, the row's layout decides how wide the edit is.
    if (fixed_width)
        edit->setFixedWidth(kEditorWidth);
    edit->setText(text);
    edit->setToolTip(UiText(manager, tip));
    connect(edit, &QLineEdit::editingFinished, this, &MainPanel::handleInput);
    return edit;
}

Switch* MainPanel::MakeSwitch(bool set, bool on, EWord tip)
{
    auto* sw = new Switch(this);
    sw->setCheckable(true);
    if (set)
        sw->SetState(on);
    sw->setToolTip(UiText(manager, tip));
    connect(sw, &QAbstractButton::released, this, &MainPanel::handleChBtn);
    return sw;
}

QPushButton* MainPanel::MakeButton(EWord word, EWord tip)
{
    auto* button = new QPushButton(UiText(manager, word), this);
    button->setToolTip(UiText(manager, tip));
    connect(button, &QAbstractButton::released, this, &MainPanel::handleBtn);
    return button;
}

void MainPanel::AddGap(QHBoxLayout* row)
{
    // A fixed 19-px spacer. Its vertical policy, Ignored, keeps it from adding height to the row.
    row->addSpacerItem(new QSpacerItem(19, 0, QSizePolicy::Fixed, QSizePolicy::Ignored));
}

void MainPanel::EndRow(QHBoxLayout* row)
{
    // The expanding spacer takes the spare width, so the row's widgets stay packed at its left.
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
}

void MainPanel::SetShown(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

void MainPanel::AddAll(QHBoxLayout* row, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        row->addWidget(widget);
}

QHBoxLayout* MainPanel::PairRow(QWidget* label, QWidget* first, QWidget* second)
{
    // The order is label, first editor, a 19-px gap, the second editor, then the end spacer. The
    // row has no parent: the layout it is added to takes it over.
    auto* row = new QHBoxLayout;
    AddAll(row, {label, first});
    AddGap(row);
    row->addWidget(second);
    EndRow(row);
    return row;
}
