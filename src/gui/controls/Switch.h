// The animated on/off switch: a rounded track with a round thumb that slides
// from left (off) to right (on), a soft shadow under the thumb and an
// optional text beside it.
#pragma once

#include <QEasingCurve>
#include <QFont>
#include <QMargins>
#include <QPixmap>
#include <QPointer>

#include "gui/controls/Animator.h"
#include "gui/controls/SelectionControl.h"

struct SwitchBrush {
    QColor color;
    double opacity;
};

struct AnimationSpec {
    QEasingCurve::Type easing;
    int duration;  // ms
};

struct SwitchStyle {
    int height;
    QFont font;
    QMargins indicator_margin;
    SwitchBrush thumb_on;
    SwitchBrush track_on;
    SwitchBrush thumb_off;
    SwitchBrush track_off;
    SwitchBrush thumb_disabled;
    SwitchBrush track_disabled;
    SwitchBrush text_disabled;
    AnimationSpec thumb_color_anim;
    AnimationSpec track_color_anim;
    AnimationSpec thumb_pos_anim;
};

class Switch : public SelectionControl {
    Q_OBJECT

public:
    explicit Switch(QWidget* parent = nullptr);
    Switch(const QString& text, QWidget* parent = nullptr);
    Switch(const QString& text, const QBrush& brush, QWidget* parent = nullptr);

    // Shows a state without a click; hidden, the switch takes it at once.
    void SetState(bool on);

    QSize sizeHint() const override;
    QRect indicatorRect() const;
    QRect textRect() const;

    // The values the animators hold now, as painted by an enabled switch.
    int GetThumbPos() const;
    QColor GetThumbColor() const;
    QColor GetTrackColor() const;
    Animator* GetThumbPosAnimator() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void toggle(Qt::CheckState state) override;

private:
    void init();
    void SetupAnimators();
    void SetButtonTextColor();
    // Thumb position of the checked state.
    int EndPosition() const;
    QRectF TrackRect() const;
    void PaintTrack(QPainter& painter, const QColor& color, double opacity) const;
    void PaintThumb(QPainter& painter, int pos, const QColor& color) const;
    void PaintText(QPainter& painter, QPalette::ColorGroup group, double opacity) const;

    SwitchStyle switch_style;
    QPixmap shadow;
    QPointer<Animator> thumb_color_animator;
    QPointer<Animator> track_color_animator;
    QPointer<Animator> thumb_pos_animator;
};
