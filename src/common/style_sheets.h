// Style sheets of the spin boxes: down button at the left, up button at the
// right, each 30 wide and 27 high.
#pragma once

#include <QString>

extern const QString spb_style;
extern const QString dsp_style;
