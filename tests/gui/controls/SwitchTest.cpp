/*
 * Drives the Switch control through Qt Test: size hints and indicator geometry, state changes made
 * while hidden or mid-slide, painted pixels of thumb, track, shadow and text, and the stateChanged
 * signal and toggle hook. Helpers in the anonymous namespace build expected colours, compare them
 * within a tolerance and format failure messages, while CountingSwitch records each call of the
 * toggle hook. Many cases first show the switch at a fixed width through ShowAtWidth, because the
 * width sets the left margin that the indicator, the size hint and the thumb's on end all follow.
 */
#include <QFontDatabase>
#include <QSignalSpy>
#include <QtTest>

#include "gui/controls/Switch.h"

namespace {

// Expected colours: the on colour serves both thumb and track, the off thumb is an opaque light
// colour, and a disabled thumb uses the grey below whatever its state.
const QColor kOn("#00bcd4");
const QColor kThumbOff("#fafafa");
const QColor kThumbDisabled("#bdbdbd");

// Takes the colour by value, so the constants stay untouched; cases compare getters against values
// such as WithAlpha(kOn, 128), the half-transparent on track.
QColor WithAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Source-over of an opaque colour at the given opacity onto the background.
QColor Blend(const QColor& background, const QColor& color, double opacity)
{
    // Each channel moves from the background towards the colour by the opacity and is rounded:
    // background 240, black, opacity 97/255 gives 240 - 91.3 = 148.7, so 149. The result is
    // opaque.
    auto mix = [opacity](int bg, int fg) { return qRound(bg + (fg - bg) * opacity); };
    return QColor(mix(background.red(), color.red()), mix(background.green(), color.green()),
                  mix(background.blue(), color.blue()));
}

// Channel-wise match within 3 levels, absorbing rounding and antialiasing in grabbed pixels; alpha
// is ignored, so an opaque grabbed pixel can be compared with a Blend result or a constant.
bool Near(const QColor& a, const QColor& b)
{
    const int tolerance = 3;
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Formats a colour as #AARRGGBB for QVERIFY2, so a failure shows the pixel value actually read.
QByteArray Describe(const QColor& color)
{
    return color.name(QColor::HexArgb).toLatin1();
}

QColor Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// A switch that records every call of its toggle hook.
class CountingSwitch : public Switch {
public:
    using Switch::Switch;
    // One entry per call of toggle, in call order, recorded before the base class handles it;
    // stateChangesReported compares it with a run of identical states.
    QVector<Qt::CheckState> toggled;

protected:
    void toggle(Qt::CheckState state) override
    {
        toggled.append(state);
        // Forwarding keeps the real behaviour, so recording adds observation without changing what
        // the switch does.
        Switch::toggle(state);
    }
};

}  // namespace

// Each private slot is one Qt Test case; a case with a _data partner runs once per row added there
// and reads the columns with QFETCH.
class SwitchTest : public QObject {
    Q_OBJECT

private:
    static void Click(Switch& sw)
    {
        // Clicks the centre of the indicator rather than of the widget, so the press lands on
        // thumb and track and not on the text area.
        QTest::mouseClick(&sw, Qt::LeftButton, Qt::NoModifier, sw.indicatorRect().center());
    }

    // Shows the switch at a fixed width; the resize recentres the indicator.
    static bool ShowAtWidth(Switch& sw, int width)
    {
        // Returns false when the window never becomes exposed or ends at another width, so callers
        // wrap it in QVERIFY and stop before comparing geometry.
        sw.setFixedWidth(width);
        sw.show();
        return QTest::qWaitForWindowExposed(&sw) && sw.width() == width;
    }

private slots:
    // The switch asks for "Ubuntu": the bundled face, as in the window, so that
    // the painted text does not depend on the fonts of the machine.
    void initTestCase() { QVERIFY(QFontDatabase::addApplicationFont("://resource/Ubuntu-B.ttf") >= 0); }
    void sizeHintFollowsTextAndMargin_data();
    void sizeHintFollowsTextAndMargin();
    void hiddenSetStateTakesEffectAtOnce_data();
    void hiddenSetStateTakesEffectAtOnce();
    void hiddenCheckedSwitchPaintsOnWhenShown();
    void checkingMidSlideStartsFromOffEnd();
    void brushColourReplacesOnColours();
    void indicatorAndTextRects_data();
    void indicatorAndTextRects();
    void leftMarginFollowsWidth_data();
    void leftMarginFollowsWidth();
    void paintsThumbAndTrack_data();
    void paintsThumbAndTrack();
    void textPaintedOnlyWhenSet_data();
    void textPaintedOnlyWhenSet();
    void stateChangesReported_data();
    void stateChangesReported();
};

void SwitchTest::sizeHintFollowsTextAndMargin_data()
{
    QTest::addColumn<QString>("text");
    // With 0 the switch keeps its starting margins and a 65-pixel indicator; showing at 84 widens
    // the indicator to 68.
    QTest::addColumn<int>("shown_width");  // 0: never resized
    QTest::addColumn<int>("indicator_width");
    QTest::newRow("empty text") << QString() << 0 << 65;
    QTest::newRow("with text") << QString("Backlight") << 0 << 65;
    QTest::newRow("empty text, width 84") << QString() << 84 << 68;
}

void SwitchTest::sizeHintFollowsTextAndMargin()
{
    QFETCH(QString, text);
    QFETCH(int, shown_width);
    QFETCH(int, indicator_width);
    Switch sw(text, nullptr);
    if (shown_width > 0) {
        QVERIFY(ShowAtWidth(sw, shown_width));
    }
    // The expected width adds the text's advance in the switch's own font metrics, so the "with
    // text" row holds for whatever the loaded face measures; the height is 36 in every row.
    const int text_width = sw.fontMetrics().horizontalAdvance(text);
    QCOMPARE(sw.sizeHint(), QSize(indicator_width + text_width, 36));
}

void SwitchTest::hiddenSetStateTakesEffectAtOnce_data()
{
    QTest::addColumn<int>("shown_width");  // 0: never shown
    QTest::addColumn<int>("end_pos");
    // 62 is the on end of a switch never shown; after a show at 84 and a hide the wider margin
    // stays, so the on end is 68.
    QTest::newRow("never shown") << 0 << 62;
    QTest::newRow("hidden after showing at 84") << 84 << 68;
}

void SwitchTest::hiddenSetStateTakesEffectAtOnce()
{
    QFETCH(int, shown_width);
    QFETCH(int, end_pos);
    Switch sw(nullptr);
    if (shown_width > 0) {
        QVERIFY(ShowAtWidth(sw, shown_width));
        sw.hide();
    }
    sw.SetState(true);
    QVERIFY(sw.isChecked());
    QCOMPARE(sw.GetThumbPos(), end_pos);
    QCOMPARE(sw.GetThumbColor(), WithAlpha(kOn, 255));
    QCOMPARE(sw.GetTrackColor(), WithAlpha(kOn, 128));
    // While hidden, SetState does not start the slide: the animator stays stopped and thumb
    // position and colours already hold their end values.
    QCOMPARE(sw.GetThumbPosAnimator()->state(), QAbstractAnimation::Stopped);

    sw.SetState(false);
    QVERIFY(!sw.isChecked());
    QCOMPARE(sw.GetThumbPos(), 0);
    QCOMPARE(sw.GetThumbColor(), WithAlpha(kThumbOff, 255));
    // Unchecked, the track returns to black at alpha 97 and the thumb to the opaque off colour.
    QCOMPARE(sw.GetTrackColor(), WithAlpha(Qt::black, 97));
}

void SwitchTest::hiddenCheckedSwitchPaintsOnWhenShown()
{
    // Width 78 keeps the left margin at 21, so the thumb ends at x 54.5.
    Switch sw(nullptr);
    sw.SetState(true);
    QVERIFY(ShowAtWidth(sw, 78));
    // Checked before its first show, the switch does not animate on showing, so the grab right
    // after already has the thumb at the on end.
    QCOMPARE(sw.GetThumbPosAnimator()->state(), QAbstractAnimation::Stopped);
    const QImage image = sw.grab().toImage();
    const QColor background = sw.palette().color(QPalette::Window);
    QVERIFY2(Near(Pixel(image, 54, 18), kOn), Describe(Pixel(image, 54, 18)));
    // The track is the on colour at alpha 128 over the window background, so the expected pixel is
    // that blend rather than kOn itself.
    const QColor track = Blend(background, kOn, 128 / 255.0);
    QVERIFY2(Near(Pixel(image, 23, 18), track), Describe(Pixel(image, 23, 18)));
}

void SwitchTest::checkingMidSlideStartsFromOffEnd()
{
    Switch sw(nullptr);
    QVERIFY(ShowAtWidth(sw, 84));
    Animator* slide = sw.GetThumbPosAnimator();

    Click(sw);
    // A click on a shown switch starts the slide instead of jumping to the end.
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->setCurrentTime(75);  // half-way: InOutQuad gives 0.5 of 68
    QCOMPARE(sw.GetThumbPos(), 34);

    Click(sw);  // unchecking slides from where the thumb is
    // The second click takes the thumb's current 34 as the new start, so at the same half-way time
    // the thumb stands at 17, half of 34.
    QCOMPARE(slide->startValue().toInt(), 34);
    QCOMPARE(slide->endValue().toInt(), 0);
    slide->setCurrentTime(75);
    QCOMPARE(sw.GetThumbPos(), 17);

    Click(sw);  // checking slides from the off end again, from the start of the slide
    QCOMPARE(slide->startValue().toInt(), 0);
    QCOMPARE(slide->endValue().toInt(), 68);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    // Restarting also resets the time to 0, so the thumb jumps from 17 back to the off end.
    QCOMPARE(slide->currentTime(), 0);
    QCOMPARE(sw.GetThumbPos(), 0);
}

void SwitchTest::brushColourReplacesOnColours()
{
    const QColor brush_color("#4caf50");
    // The brush constructor also takes the text; the brush colour replaces the on colour in thumb
    // and track, while the off track stays black at alpha 97.
    Switch sw("Flashing", QBrush(brush_color), nullptr);
    QCOMPARE(sw.text(), QString("Flashing"));
    sw.SetState(true);
    QCOMPARE(sw.GetThumbColor(), WithAlpha(brush_color, 255));
    QCOMPARE(sw.GetTrackColor(), WithAlpha(brush_color, 128));
    sw.SetState(false);
    QCOMPARE(sw.GetTrackColor(), WithAlpha(Qt::black, 97));
}

void SwitchTest::indicatorAndTextRects_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRect>("indicator");
    QTest::addColumn<QRect>("text");
    // At 200 wide with the initial 65-pixel indicator, the text gets the remaining 135; right to
    // left mirrors this and puts the indicator at x 135.
    QTest::newRow("left to right") << Qt::LeftToRight << QRect(0, 0, 65, 36) << QRect(65, 0, 135, 36);
    QTest::newRow("right to left") << Qt::RightToLeft << QRect(135, 0, 65, 36) << QRect(0, 0, 135, 36);
}

void SwitchTest::indicatorAndTextRects()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QRect, indicator);
    QFETCH(QRect, text);
    Switch sw("Scale from middle", nullptr);
    sw.setLayoutDirection(direction);
    sw.resize(200, 36);  // hidden: the margins keep their initial values
    QCOMPARE(sw.indicatorRect(), indicator);
    QCOMPARE(sw.textRect(), text);
}

void SwitchTest::leftMarginFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left_margin");
    // The rows fit half of (width - 36) truncated toward zero: 84 gives 24, 37 and 35 give 0, and
    // 33 gives a negative margin of -1.
    QTest::newRow("84") << 84 << 24;
    QTest::newRow("37") << 37 << 0;
    QTest::newRow("35") << 35 << 0;
    QTest::newRow("33") << 33 << -1;
}

void SwitchTest::leftMarginFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(int, left_margin);
    Switch sw(nullptr);
    QVERIFY(ShowAtWidth(sw, width));
    // Indicator and size hint are margin + 36 + 8: 24 + 44 = 68 at width 84, 43 at width 33.
    QCOMPARE(sw.indicatorRect().width(), left_margin + 36 + 8);
    QCOMPARE(sw.sizeHint().width(), left_margin + 36 + 8);
    sw.hide();
    sw.SetState(true);
    // Checked while hidden, the thumb goes straight to its on end, 2 × (margin + 8) + 4: 68 at
    // width 84, 20 at 37 and 35, 18 at 33.
    QCOMPARE(sw.GetThumbPos(), 2 * (left_margin + 8) + 4);
}

void SwitchTest::paintsThumbAndTrack_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("thumb_x");
    QTest::addColumn<QColor>("thumb");
    QTest::addColumn<int>("track_x");
    QTest::addColumn<QColor>("track");
    QTest::addColumn<double>("track_opacity");
    // The slide is held half-way (thumb centre at x 42); an enabled switch
    // paints it there, a disabled one at the end its state calls for.
    QTest::newRow("enabled, checked") << true << true << 42 << kOn << 26 << kOn << 128 / 255.0;
    QTest::newRow("enabled, unchecked")
        << true << false << 42 << kThumbOff << 26 << QColor(Qt::black) << 97 / 255.0;
    // Disabled rows use the grey thumb and black track at opacity 0.12 in either state, sampled at
    // the columns where a disabled switch puts the thumb for that state.
    QTest::newRow("disabled, checked")
        << false << true << 59 << kThumbDisabled << 30 << QColor(Qt::black) << 0.12;
    QTest::newRow("disabled, unchecked")
        << false << false << 25 << kThumbDisabled << 50 << QColor(Qt::black) << 0.12;
}

void SwitchTest::paintsThumbAndTrack()
{
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(int, thumb_x);
    QFETCH(QColor, thumb);
    QFETCH(int, track_x);
    QFETCH(QColor, track);
    QFETCH(double, track_opacity);
    Switch sw(nullptr);
    sw.SetState(checked);
    // Setting the animator's value directly holds the thumb half-way without running the slide;
    // the checked state set above is unchanged.
    sw.GetThumbPosAnimator()->setCurrentValue(34);
    sw.setEnabled(enabled);
    QVERIFY(ShowAtWidth(sw, 84));

    const QImage image = sw.grab().toImage();
    const QColor background = sw.palette().color(QPalette::Window);
    QVERIFY2(Near(Pixel(image, thumb_x, 18), thumb), Describe(Pixel(image, thumb_x, 18)));
    const QColor expected_track = Blend(background, track, track_opacity);
    QVERIFY2(Near(Pixel(image, track_x, 18), expected_track), Describe(Pixel(image, track_x, 18)));
    if (!enabled) {
        // A disabled switch must not paint its thumb at the held half-way position.
        QVERIFY(!Near(Pixel(image, 42, 18), thumb));
    }
    // The blurred shadow shows below the thumb, outside the track.
    QVERIFY2(qGray(image.pixel(thumb_x, 31)) < qGray(background.rgb()) - 5,
             Describe(Pixel(image, thumb_x, 31)));
}

void SwitchTest::textPaintedOnlyWhenSet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("text_opacity");  // black text over the background
    QTest::newRow("empty") << QString() << true << 0.0;
    QTest::newRow("text") << QString("Backlight") << true << 1.0;
    // With a background grey of 240, the disabled row expects qRound(240 × 0.74) = 178 as the
    // darkest pixel; the empty row expects the background itself.
    QTest::newRow("text, disabled") << QString("Backlight") << false << 0.26;
}

void SwitchTest::textPaintedOnlyWhenSet()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(double, text_opacity);
    Switch sw(text, nullptr);
    sw.setEnabled(enabled);
    QVERIFY(ShowAtWidth(sw, 200));
    const QImage image = sw.grab().toImage();
    const QRect area = sw.textRect();
    // Starts at white and keeps the darkest grey over every pixel of the text rectangle, so one
    // dark glyph pixel is enough to pass and, for empty text, anything darker than the background
    // fails.
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
        }
    }
    const int background = qGray(sw.palette().color(QPalette::Window).rgb());
    const int expected = qRound(background * (1.0 - text_opacity));
    QVERIFY2(qAbs(darkest - expected) <= 12,
             QByteArray::number(darkest) + " vs " + QByteArray::number(expected));
}

void SwitchTest::stateChangesReported_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("toggles");
    QTest::newRow("click") << "click" << true << 1;
    QTest::newRow("setChecked") << "setChecked" << true << 1;
    QTest::newRow("SetState(true)") << "SetState(true)" << true << 2;
    // SetState passes through toggle twice while click and setChecked pass once; the signal still
    // fires exactly once in every row, even when SetState(false) finds the switch already off.
    QTest::newRow("SetState(false) while off") << "SetState(false)" << false << 2;
}

void SwitchTest::stateChangesReported()
{
    QFETCH(QString, action);
    QFETCH(bool, checked);
    QFETCH(int, toggles);
    CountingSwitch sw(nullptr);
    QVERIFY(ShowAtWidth(sw, 84));
    // The spy is attached after the show, so only the action below is counted.
    QSignalSpy state_changed(&sw, &SelectionControl::stateChanged);
    if (action == "click") {
        Click(sw);
    } else if (action == "setChecked") {
        sw.setChecked(true);
    } else {
        sw.SetState(checked);
    }
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    QCOMPARE(sw.isChecked(), checked);
    QCOMPARE(state_changed.count(), 1);
    QCOMPARE(state_changed.at(0).at(0).toInt(), int(state));
    // Builds `toggles` copies of the expected state, so every recorded call must carry the final
    // state.
    QCOMPARE(sw.toggled, QVector<Qt::CheckState>(toggles, state));
}

QTEST_MAIN(SwitchTest)
#include "SwitchTest.moc"
