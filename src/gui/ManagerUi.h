// What the widgets share in front of the manager: dictionary texts as
// QStrings, the warning box of a failed operation and the port search.
#pragma once

#include <QString>

#include "manager/ManagerObj.h"

class QWidget;

// The word in the application language (the dictionary holds UTF-8).
inline QString UiText(const ManagerObj* manager, EWord word)
{
    return QString::fromStdString(manager->GetStrByEWord(word));
}

// A warning box titled `title` with the manager's last error text, which is
// then emptied.
void ShowManagerError(QWidget* parent, ManagerObj* manager, EWord title);

// Searches the serial ports until one is found; while none is, asks whether
// to search again.  False when the user chooses Close.
bool SearchPortsWithRetry(ManagerObj* manager);
