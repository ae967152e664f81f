/*
 * Checks ColorZone, a fixed-size strip of five coloured zones driven by four setpoint states.
 * Data-driven slots pair states or ids with the colours read back per zone, and a paint-event
 * filter shows whether SetColorForId repaints at once. The placement test grabs the widget into an
 * image and probes single pixels, covering both the zone rectangles and which zone wins where two
 * overlap.
 */
#include <QtTest>

#include "gui/controls/ColorZone.h"

namespace {

using Colors = QVector<QColor>;

const QColor R(Qt::red);
const QColor Y(Qt::yellow);
const QColor G(Qt::green);

Colors ZoneColors(const ColorZone& zone)
{
    Colors colors;
    for (unsigned int i = 0; i < ColorZone::kZones; ++i) {
        colors.append(QColor(zone.GetZoneColor(i)));
    }
    return colors;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

}  // namespace

class ColorZoneTest : public QObject {
    Q_OBJECT

private slots:
    void sizeIsFixed();
    void coloursFollowStates_data();
    void coloursFollowStates();
    void setColorForIdRepaintsAtOnce_data();
    void setColorForIdRepaintsAtOnce();
    void zonePlacement_data();
    void zonePlacement();
};

void ColorZoneTest::sizeIsFixed()
{
    QWidget panel;
    ColorZone zone(&panel, 349);
    QCOMPARE(zone.parentWidget(), nullptr);  // parented by the layout it joins
    // Equal minimum and maximum fix the size: the width comes from the argument and the height is
    // always 27.
    QCOMPARE(zone.minimumSize(), QSize(349, 27));
    QCOMPARE(zone.maximumSize(), QSize(349, 27));
    QVERIFY(zone.layout() != nullptr);
    zone.InitWidget();
    QCOMPARE(zone.size(), QSize(349, 27));
}

void ColorZoneTest::coloursFollowStates_data()
{
    QTest::addColumn<QVector<bool>>("states");
    QTest::addColumn<Colors>("colors");
    // Zone 0 is red if S1 is on, else yellow if S2 is; zone 1 prefers S2's yellow over S1's red;
    // zone 2 stays green; zones 3 and 4 mirror this with S3 and S4.
    QTest::newRow("all off") << QVector<bool>{false, false, false, false} << Colors{G, G, G, G, G};
    QTest::newRow("S1 and S4") << QVector<bool>{true, false, false, true} << Colors{R, R, G, R, R};
    QTest::newRow("S2 and S3") << QVector<bool>{false, true, true, false} << Colors{Y, Y, G, Y, Y};
    QTest::newRow("all on") << QVector<bool>{true, true, true, true} << Colors{R, Y, G, Y, R};
    QTest::newRow("S1 only") << QVector<bool>{true, false, false, false} << Colors{R, R, G, G, G};
    QTest::newRow("S3 and S4") << QVector<bool>{false, false, true, true} << Colors{G, G, G, Y, R};
}

void ColorZoneTest::coloursFollowStates()
{
    QFETCH(QVector<bool>, states);
    QFETCH(Colors, colors);
    ColorZone zone(nullptr, 349);
    zone.SetAllStates(true, true, true, true);  // the previous states must not linger
    zone.SetAllStates(states[0], states[1], states[2], states[3]);
    QCOMPARE(ZoneColors(zone), colors);
}

void ColorZoneTest::setColorForIdRepaintsAtOnce_data()
{
    QTest::addColumn<unsigned int>("id");
    QTest::addColumn<Colors>("colors");
    QTest::addColumn<int>("paints");
    // Starting from S2 on.
    QTest::newRow("id 0 is setpoint 1") << 0u << Colors{R, Y, G, G, G} << 1;
    QTest::newRow("id 1 is setpoint 2") << 1u << Colors{Y, Y, G, G, G} << 1;
    QTest::newRow("id 3 is setpoint 4") << 3u << Colors{Y, Y, G, R, R} << 1;
    QTest::newRow("id 4 ignored") << 4u << Colors{Y, Y, G, G, G} << 0;
    // Fits an unsigned int yet lies past the last setpoint, so it is ignored like 4, with no
    // paint.
    QTest::newRow("large id ignored") << 4000000000u << Colors{Y, Y, G, G, G} << 0;
}

void ColorZoneTest::setColorForIdRepaintsAtOnce()
{
    QFETCH(unsigned int, id);
    QFETCH(Colors, colors);
    QFETCH(int, paints);
    ColorZone zone(nullptr, 349);
    zone.SetAllStates(false, true, false, false);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    // Flushes the paints caused by showing, so the counter sees only those from SetColorForId.
    QCoreApplication::processEvents();
    PaintCounter counter;
    zone.installEventFilter(&counter);
    zone.SetColorForId(id, true);
    // One paint here means the repaint is synchronous.
    QCOMPARE(counter.paints, paints);  // counted before any event is processed
    QCOMPARE(ZoneColors(zone), colors);
}

void ColorZoneTest::zonePlacement_data()
{
    // In the 349 row zone 3 spans x 212..280 and zone 4 starts at 277, so the probe at 279 reads
    // zone 4's red, showing that later zones paint over earlier ones.
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("lefts");
    QTest::addColumn<QVector<int>>("widths");
    QTest::addColumn<QVector<int>>("probe_x");
    QTest::addColumn<Colors>("probe_colors");  // invalid: the window background
    // All four setpoints on: red, yellow, green, yellow, red.
    QTest::newRow("349: zone 4 over the last four columns of zone 3")
        << 349 << QVector<int>{5, 74, 143, 212, 277} << QVector<int>{69, 69, 69, 69, 68}
        << QVector<int>{2, 40, 108, 176, 275, 279, 300} << Colors{Qt::black, R, Y, G, Y, R, R};
    // In the 347 row x 73 falls between zones 0 and 1; zone 2 starts at 141 inside zone 1
    // (74..142), so 142 is green; x 209..211 are bare, probed at 210.
    QTest::newRow("347: gaps after zones 0 and 2, overlaps over zones 1 and 3")
        << 347 << QVector<int>{5, 74, 141, 212, 277} << QVector<int>{68, 69, 68, 69, 68}
        << QVector<int>{139, 142, 210, 275, 279} << Colors{Y, G, QColor(), Y, R};
    // In the 345 row each zone is 68 wide and starts where the last ends (5 + 68 = 73), so probes
    // beside each border read the two neighbouring colours.
    QTest::newRow("345: equal zones that touch")
        << 345 << QVector<int>{5, 73, 141, 209, 277} << QVector<int>{68, 68, 68, 68, 68}
        << QVector<int>{71, 74, 139, 142, 207, 210, 275, 278} << Colors{R, Y, Y, G, G, Y, Y, R};
}

void ColorZoneTest::zonePlacement()
{
    QFETCH(int, width);
    QFETCH(QVector<int>, lefts);
    QFETCH(QVector<int>, widths);
    QFETCH(QVector<int>, probe_x);
    QFETCH(Colors, probe_colors);
    // The fetched int is narrowed to the unsigned short width the constructor takes.
    ColorZone zone(nullptr, static_cast<unsigned short>(width));
    zone.SetAllStates(true, true, true, true);
    const QImage image = zone.grab().toImage();
    for (unsigned int i = 0; i < ColorZone::kZones; ++i) {
        // Zones occupy y 5..22, so probe row 14 lies inside each of them.
        QCOMPARE(zone.ZoneRect(i), QRect(lefts[int(i)], 5, widths[int(i)], 18));
    }
    const QColor background = zone.palette().color(QPalette::Window);
    for (int i = 0; i < probe_x.size(); ++i) {
        const QColor expected = probe_colors[i].isValid() ? probe_colors[i] : background;
        const QColor actual = image.pixelColor(probe_x[i], 14);
        QVERIFY2(actual == expected, qPrintable(QString("x %1: %2, expected %3")
                                                    .arg(probe_x[i])
                                                    .arg(actual.name(), expected.name())));
    }
}

QTEST_MAIN(ColorZoneTest)
#include "ColorZoneTest.moc"
