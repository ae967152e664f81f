/*
 * Both paths of a state change end in checkStateSet, which emits stateChanged and then hands the
 * new state to the subclass's toggle.
 */
#include "SelectionControl.h"

SelectionControl::SelectionControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName("SelectionControl");
    setCheckable(true);
}

Qt::CheckState SelectionControl::checkState() const
{
    return isChecked() ? Qt::Checked : Qt::Unchecked;
}

void SelectionControl::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QAbstractButton::enterEvent(event);
}

void SelectionControl::checkStateSet()
{
    // stateChanged carries the Qt::CheckState as an int, 0 or 2.
    const Qt::CheckState state = checkState();
    emit stateChanged(state);
    toggle(state);
}

void SelectionControl::nextCheckState()
{
    // A click flips the state with checkStateSet blocked, so report it here.
    QAbstractButton::nextCheckState();
    checkStateSet();
}
