/*
 * Qt style sheets that enlarge and reposition the step buttons of integer and floating-point spin
 * boxes.
 */
#include "style_sheets.h"

// Each property is written as its own rule block. Placement is measured from the margin rectangle:
// the down button sits at the bottom left and the up button is vertically centred at the right.
const QString spb_style =
    "QSpinBox::down-button{width: 30}QSpinBox::down-button{height: 27}"
    "QSpinBox::down-button{subcontrol-origin: margin}"
    "QSpinBox::down-button{subcontrol-position: left bottom}"
    "QSpinBox::up-button{width: 30}QSpinBox::up-button{height: 27}"
    "QSpinBox::up-button{subcontrol-origin: margin}"
    "QSpinBox::up-button{subcontrol-position: right center}";

// Uses the same geometry as spb_style, but QDoubleSpinBox needs its own selector.
const QString dsp_style =
    "QDoubleSpinBox::down-button{width: 30}QDoubleSpinBox::down-button{height: 27}"
    "QDoubleSpinBox::down-button{subcontrol-origin: margin}"
    "QDoubleSpinBox::down-button{subcontrol-position: left bottom}"
    "QDoubleSpinBox::up-button{width: 30}QDoubleSpinBox::up-button{height: 27}"
    "QDoubleSpinBox::up-button{subcontrol-origin: margin}"
    "QDoubleSpinBox::up-button{subcontrol-position: right center}";
