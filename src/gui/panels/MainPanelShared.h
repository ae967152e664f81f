// What more than one of the MainPanel*.cpp files uses; only those files
// include it.
#pragma once

#include <QString>

#include <string>

// Width of the panel's editors (combo boxes, spin boxes, line edits).
constexpr int kEditorWidth = 163;

inline QString Str(const std::string& text)
{
    return QString::fromStdString(text);
}
