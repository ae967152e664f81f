/*
 * Paints the setpoint strip: state flags come in through SetAllStates or SetColorForId,
 * UpdateColors turns them into five zone colours, and paintEvent draws the frame and those zones.
 * SetAllStates leaves the repaint to the caller, while SetColorForId repaints itself.
 */
#include "ColorZone.h"

#include <QPainter>
#include <QVBoxLayout>

#include "common/conversions.h"

namespace {

// The first state that is on picks the colour of a side zone.
Qt::GlobalColor SideColor(bool first, Qt::GlobalColor first_color, bool second,
                          Qt::GlobalColor second_color)
{
    // Example: first off and second on gives second_color; both off give green.
    if (first) {
        return first_color;
    }
    return second ? second_color : Qt::green;
}

}  // namespace

ColorZone::ColorZone(QWidget*, unsigned short width)
    : QWidget(nullptr)
    , strip_width(width)
{
    InitWidget();
}

void ColorZone::InitWidget()
{
    // The height 27 holds the frame, drawn from y 3 to 23, and the zones, drawn from y 5 to 22.
    setFixedSize(strip_width, 27);
    if (layout() == nullptr) {
        setLayout(new QVBoxLayout());
    }
}

void ColorZone::SetAllStates(bool sp1, bool sp2, bool sp3, bool sp4)
{
    sp_states[0] = sp1;
    sp_states[1] = sp2;
    sp_states[2] = sp3;
    sp_states[3] = sp4;
    UpdateColors();
}

void ColorZone::SetColorForId(unsigned int id, bool on)
{
    if (id >= kSetpoints) {
        return;
    }
    sp_states[id] = on;
    UpdateColors();
    repaint();
}

void ColorZone::UpdateColors()
{
    const bool* s = sp_states;
    // Zones 0 and 1 mirror zones 4 and 3: with only setpoint 2 on, zones 0 and 1 both turn yellow;
    // with setpoints 1 and 2 on, zone 0 is red and zone 1 yellow.
    zone_colors[0] = SideColor(s[0], Qt::red, s[1], Qt::yellow);
    zone_colors[1] = SideColor(s[1], Qt::yellow, s[0], Qt::red);
    zone_colors[2] = Qt::green;
    zone_colors[3] = SideColor(s[2], Qt::yellow, s[3], Qt::red);
    zone_colors[4] = SideColor(s[3], Qt::red, s[2], Qt::yellow);
}

Qt::GlobalColor ColorZone::GetZoneColor(unsigned int zone) const
{
    return zone < kZones ? zone_colors[zone] : Qt::green;
}

QRect ColorZone::ZoneRect(unsigned int zone) const
{
    if (zone >= kZones) {
        return QRect();
    }
    // Each zone starts at its index times its own width.
    const int w = zone_widths[zone];
    const int x = 5 + int(zone) * w;
    return QRect(QPoint(x, 5), QPoint(x + w - 1, 22));
}

void ColorZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(Qt::black), 3.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawRect(QRect(QPoint(3, 3), QPoint(strip_width + 2 - 2 * frame_margin, 23)));

    // zone_widths is refilled here from the strip width less 5 before any ZoneRect is taken.
    DivWidth(zone_widths, kZones, static_cast<unsigned short>(strip_width - 5), 1);
    for (unsigned int i = 0; i < kZones; ++i) {
        const QColor color(zone_colors[i]);
        painter.setPen(QPen(QBrush(color), 0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        painter.drawRect(ZoneRect(i));
    }
}
