// The value display shared by the measuring dialogs: a green-on-black LCD
// with a rounded grey border, and a label that stands in for it with "ERROR"
// when a reading fails.
#pragma once

#include <string>

class QLabel;
class QLCDNumber;
class QWidget;

QLCDNumber* CreateReadingLcd(QWidget* parent, int digits);
// A good reading shows the display and hides the label; a failed one
// ("ERROR") shows it on the label instead.  Returns the text to display.
std::string ShowReading(const std::string& result, QLCDNumber* lcd, QLabel* label);
