/*
 * Builds the frame the dialogs share. The constructor creates the vertical main layout, then
 * InitDialog adds an expanding spacer and a row holding the two buttons and installs the layout,
 * so rows a subclass inserts later land in front of that spacer. Both buttons report to
 * handleButton, which accepts on one and closes on the other. Sizes are counted in cells of kCell
 * pixels.
 */
#include "BaseDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QFont DialogFont()
{
    return QFont("Ubuntu", 12, QFont::Bold);
}

}  // namespace

// The parent is dropped and nullptr is passed on. The main layout must exist before InitDialog,
// because InitDialog adds the buttons to it and installs it.
BaseDialog::BaseDialog(QWidget*)
    : QDialog(nullptr)
{
    InitMainLayout();
    setFont(DialogFont());
    InitDialog();
}

void BaseDialog::InitMainLayout()
{
    main_layout = new QVBoxLayout();
    main_layout->setContentsMargins(5, 5, 5, 5);
    setFont(DialogFont());
}

void BaseDialog::InitDialog()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    apply_btn = new QPushButton(QString::fromUtf8("Применить"), this);
    apply_btn->setFocusPolicy(Qt::NoFocus);
    SetWidgetSize(apply_btn, 105, kCell);
    connect(apply_btn, &QPushButton::released, this, &BaseDialog::handleButton);
    cancel_btn = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancel_btn->setFocusPolicy(Qt::NoFocus);
    SetWidgetSize(cancel_btn, 105, kCell);
    connect(cancel_btn, &QPushButton::released, this, &BaseDialog::handleButton);

    button_row = new QHBoxLayout();
    // This spacer pushes the buttons to the right edge, and the one below pushes the row to the
    // bottom. main_layout therefore starts with the spacer at index 0 and the button row at 1.
    button_row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    button_row->addWidget(apply_btn);
    button_row->addWidget(cancel_btn);
    main_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding));
    main_layout->addLayout(button_row);
    setLayout(main_layout);
}

// A QPushButton in a dialog is auto-default unless told otherwise, and the
// dialog makes the first one its default button as it shows: Enter in any
// field would then press a button that talks to the device.
void BaseDialog::showEvent(QShowEvent* event)
{
    // findChildren searches recursively, so it also reaches buttons that a subclass adds in nested
    // layouts.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QDialog::showEvent(event);
}

void BaseDialog::SetDlgSize(unsigned int w, unsigned int h)
{
    // E.g. 10 by 4 cells gives a fixed window of 350 by 140 pixels.
    setFixedSize(int(w) * kCell, int(h) * kCell);
}

void BaseDialog::SetDlgPosition(unsigned int x, unsigned int y)
{
    move(int(x), int(y));
}

void BaseDialog::SetWidgetSize(QWidget* widget, int w, int h)
{
    widget->resize(w, h);
    // The minimum size keeps a layout from shrinking the widget below the requested size.
    widget->setMinimumSize(w, h);
    widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// A button hidden by an empty name stays hidden.
void BaseDialog::SetBtnTitle(const std::string& apply, const std::string& cancel)
{
    if (apply_btn != nullptr) {
        if (apply.empty())
            apply_btn->hide();
        apply_btn->setText(QString::fromStdString(apply));
    }
    if (cancel_btn != nullptr) {
        if (cancel.empty())
            cancel_btn->hide();
        cancel_btn->setText(QString::fromStdString(cancel));
    }
}

void BaseDialog::CloseDlg()
{
    close();
}

void BaseDialog::SetDlgTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void BaseDialog::SetBtnSize(unsigned short apply_width, unsigned short cancel_width)
{
    if (apply_width != 0)
        apply_btn->setFixedWidth(apply_width);
    if (cancel_width != 0)
        cancel_btn->setFixedWidth(cancel_width);
}

void BaseDialog::handleButton()
{
    // Cancel goes through the virtual CloseDlg, so a subclass can ask before the window closes.
    if (sender() == apply_btn)
        accept();
    else if (sender() == cancel_btn)
        CloseDlg();
}
