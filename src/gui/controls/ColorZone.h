// A strip of five coloured zones in a black frame that pictures which of the
// four setpoints are on: setpoints 1 and 2 colour the left end, 3 and 4 the
// right end, the middle zone stays green.
#pragma once

#include <QRect>
#include <QWidget>

class ColorZone : public QWidget {
    Q_OBJECT

public:
    static constexpr unsigned int kSetpoints = 4;
    static constexpr unsigned int kZones = 5;

    // The strip gets its parent from the layout it is added to.
    ColorZone(QWidget* parent, unsigned short width);

    void InitWidget();
    // Does not repaint.
    void SetAllStates(bool sp1, bool sp2, bool sp3, bool sp4);
    // id 0..3 is setpoint 1..4; repaints at once. Other ids are ignored.
    void SetColorForId(unsigned int id, bool on);
    void UpdateColors();

    // Zones past the last read as green.
    Qt::GlobalColor GetZoneColor(unsigned int zone) const;
    // Where the zone is painted; valid after the strip has been painted.
    QRect ZoneRect(unsigned int zone) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sp_states[kSetpoints] = {false, false, false, false};
    Qt::GlobalColor zone_colors[kZones] = {Qt::green, Qt::green, Qt::green, Qt::green, Qt::green};
    unsigned short strip_width;
    unsigned short frame_margin = 3;
    unsigned short zone_widths[kZones] = {};
};
