/*
 * Creates the styled LCD that the measuring dialogs share, and switches between it and an error
 * label by comparing a reading with "ERROR". On failure ShowReading returns "0", so the caller
 * still has a number to give the LCD it has just hidden.
 */
#include "ReadingDisplay.h"

#include <QLCDNumber>
#include <QLabel>

namespace {

const char* const kError = "ERROR";
const char* const kLcdStyle =
    "  background-color: rgb(0, 0, 0);\n"
    "  border: 2px solid rgb(113, 113, 113);\n"
    "  border-width: 2px;\n"
    "  border-radius: 10px;\n"
    "  color: rgb(157, 235, 0);";

}  // namespace

QLCDNumber* CreateReadingLcd(QWidget* parent, int digits)
{
    auto* lcd = new QLCDNumber(digits, parent);
    lcd->setStyleSheet(kLcdStyle);
    return lcd;
}

std::string ShowReading(const std::string& result, QLCDNumber* lcd, QLabel* label)
{
    // The comparison is exact, so any other text, even with spaces around "ERROR", counts as a
    // good reading.
    const bool failed = result == kError;
    lcd->setVisible(!failed);
    label->setVisible(failed);
    if (!failed)
        return result;
    label->setText(kError);
    return "0";
}
