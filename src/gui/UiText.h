// Dictionary texts for widgets: the word in the application language as a
// QString (the dictionary holds UTF-8).
#pragma once

#include <QString>

#include "manager/ManagerObj.h"

inline QString UiText(const ManagerObj* manager, EWord word)
{
    return QString::fromStdString(manager->GetStrByEWord(word));
}
