// Ways to open a dialog under test over a manager whose edited settings are
// those of the current device, for tables of dialogs.
#pragma once

#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

#include "gui/dialogs/BaseDialog.h"
#include "manager/ManagerObj.h"

using DialogOpener = std::function<std::unique_ptr<BaseDialog>(ManagerObj&)>;
Q_DECLARE_METATYPE(DialogOpener)

// A dialog built over the manager and the current device's settings.
template <typename Dialog>
DialogOpener OpenOnDevice()
{
    return [](ManagerObj& manager) {
        return std::make_unique<Dialog>(nullptr, &manager, manager.GetCurDevPtr());
    };
}

// A dialog built over the manager alone.
template <typename Dialog>
DialogOpener OpenOnManager()
{
    return [](ManagerObj& manager) { return std::make_unique<Dialog>(nullptr, &manager); };
}

// Opens the dialog, then clicks its button that reads `text`.
DialogOpener ThenPress(DialogOpener open, const QString& text);
