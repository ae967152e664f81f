/*
 * Draws a toggle switch: a rounded track, a round thumb and optional text beside them, all
 * measured from a SwitchStyle. Three Animators, for thumb position, thumb colour and track colour,
 * target the widget itself; toggle starts them when the switch is visible or snaps them when it is
 * hidden, and paintEvent reads their current values. The thumb shadow is a blurred pixmap made on
 * resize.
 */
#include "Switch.h"

#include <QImage>
#include <QPainter>
#include <QSizePolicy>

// Exported by the widgets library without a public header.
Q_DECL_IMPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed = 0);

namespace {

constexpr int kShadowSize = 29;
constexpr int kShadowDisc = 25;
constexpr qreal kShadowBlurRadius = 8.0;
constexpr qreal kThumbDiameter = 23.0;
constexpr qreal kTrackRadius = 8.0;

// Aggregate initialisation follows SwitchStyle's member order, so reordering its members changes
// which colour and timing lands where whenever the types still match.
SwitchStyle DefaultStyle()
{
    return SwitchStyle{
        36,
        QFont("Ubuntu", 14),
        QMargins(21, 8, 8, 8),
        {QColor("#00bcd4"), 1.0},
        {QColor("#00bcd4"), 0.5},
        {QColor("#fafafa"), 1.0},
        {QColor("#000000"), 0.38},
        {QColor("#bdbdbd"), 1.0},
        {QColor("#000000"), 0.12},
        {QColor("#000000"), 0.26},
        {QEasingCurve::Linear, 150},
        {QEasingCurve::Linear, 150},
        {QEasingCurve::InOutQuad, 150},
    };
}

// The brush colour with its opacity as alpha channel.
QColor AnimatedColor(const SwitchBrush& brush)
{
    QColor color = brush.color;
    // Example: opacity 0.5 gives alpha qRound(127.5) = 128, and 0.38 gives 97.
    color.setAlpha(qRound(255 * brush.opacity));
    return color;
}

void SetupAnimator(Animator& animator, const AnimationSpec& spec)
{
    animator.setup(spec.duration, QEasingCurve(spec.easing));
}

// A soft round shadow, blurred once and cached by the caller.
QPixmap MakeShadow()
{
    QPixmap disc(kShadowSize, kShadowSize);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setBrush(QBrush(QColor(0, 0, 0, 70), Qt::SolidPattern));
        painter.setPen(Qt::NoPen);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Integer division before conversion: (29 - 25) / 2 is 2, which centres the 25-pixel disc
        // in the 29-pixel square.
        const qreal offset = (kShadowSize - kShadowDisc) / 2;
        painter.drawEllipse(QRectF(offset, offset, kShadowDisc, kShadowDisc));
    }
    QImage source(disc.size(), QImage::Format_ARGB32_Premultiplied);
    source.setDevicePixelRatio(1.0);
    source.fill(0);
    {
        QPainter painter(&source);
        // Source mode copies the disc's alpha exactly into the cleared image instead of blending
        // it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, disc);
    }
    QImage blurred(disc.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(1.0);
    blurred.fill(0);
    {
        QPainter painter(&blurred);
        qt_blurImage(&painter, source, kShadowBlurRadius, true, false);
    }
    return QPixmap::fromImage(blurred);
}

}  // namespace

Switch::Switch(QWidget* parent)
    : SelectionControl(parent)
    , switch_style(DefaultStyle())
{
    init();
}

Switch::Switch(const QString& text, QWidget* parent)
    : Switch(parent)
{
    setText(text);
}

Switch::Switch(const QString& text, const QBrush& brush, QWidget* parent)
    : Switch(text, parent)
{
    // Only the on brushes take the given colour; their opacities stay as in the default style.
    switch_style.thumb_on.color = brush.color();
    switch_style.track_on.color = brush.color();
}

void Switch::init()
{
    setFont(switch_style.font);
    setObjectName("Switch");
    // Each animator is parented to the widget and targets it, so every animation step sends the
    // widget an update event.
    thumb_color_animator = new Animator(this, this);
    track_color_animator = new Animator(this, this);
    thumb_pos_animator = new Animator(this, this);
    SetupAnimators();
    SetButtonTextColor();
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
}

void Switch::SetupAnimators()
{
    SetupAnimator(*thumb_pos_animator, switch_style.thumb_pos_anim);
    SetupAnimator(*track_color_animator, switch_style.track_color_anim);
    SetupAnimator(*thumb_color_animator, switch_style.thumb_color_anim);
    const QColor track = AnimatedColor(switch_style.track_off);
    // Start and end equal the off colours, so the colour animators report the off look before any
    // toggle; the position animator has no values, and its current value reads as 0.
    track_color_animator->setStartValue(track);
    track_color_animator->setEndValue(track);
    const QColor thumb = AnimatedColor(switch_style.thumb_off);
    thumb_color_animator->setStartValue(thumb);
    thumb_color_animator->setEndValue(thumb);
}

void Switch::SetButtonTextColor()
{
    QPalette text_palette = palette();
    const QBrush text_brush(switch_style.text_disabled.color, Qt::SolidPattern);
    // Active and Disabled text share one colour; PaintText tells them apart only by opacity.
    text_palette.setBrush(QPalette::Active, QPalette::ButtonText, text_brush);
    text_palette.setBrush(QPalette::Disabled, QPalette::ButtonText, text_brush);
    setPalette(text_palette);
}

void Switch::SetState(bool on)
{
    // toggle is called directly because setChecked with an unchanged state does nothing, so the
    // indicator is set even then.
    toggle(on ? Qt::Checked : Qt::Unchecked);
    setChecked(on);
}

QSize Switch::sizeHint() const
{
    const QMargins& margin = switch_style.indicator_margin;
    const int h = switch_style.height;
    return QSize(h + margin.left() + margin.right() + fontMetrics().horizontalAdvance(text()), h);
}

QRect Switch::indicatorRect() const
{
    const QMargins& margin = switch_style.indicator_margin;
    const int w = margin.left() + switch_style.height + margin.right();
    // With the default margins the indicator is 21 + 36 + 8 = 65 wide; right to left moves it to
    // the widget's right edge.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
    return QRect(x, 0, w, switch_style.height);
}

QRect Switch::textRect() const
{
    const int w = indicatorRect().width();
    if (layoutDirection() == Qt::RightToLeft) {
        return QRect(0, 0, width() - w, height());
    }
    return QRect(w, 0, width() - w, height());
}

int Switch::GetThumbPos() const
{
    return thumb_pos_animator->currentValue().toInt();
}

QColor Switch::GetThumbColor() const
{
    return thumb_color_animator->currentValue().value<QColor>();
}

QColor Switch::GetTrackColor() const
{
    return track_color_animator->currentValue().value<QColor>();
}

Animator* Switch::GetThumbPosAnimator() const
{
    return thumb_pos_animator.data();
}

int Switch::EndPosition() const
{
    const QMargins& margin = switch_style.indicator_margin;
    // Default margins: 2 * (21 + 8) + 4 = 62, the thumb offset of the checked end; it grows with
    // the left margin set on resize.
    return 2 * (margin.left() + margin.right()) + 4;
}

QRectF Switch::TrackRect() const
{
    const QMargins& margin = switch_style.indicator_margin;
    const QRect indicator = indicatorRect();
    // Default style: x 21, y 10, width 65 - 21 - 8 = 36, height 36 - 8 - 8 - 4 = 16.
    return QRectF(indicator.x() + margin.left(), indicator.y() + margin.top() + 2,
                  indicator.width() - margin.left() - margin.right(),
                  switch_style.height - margin.top() - margin.bottom() - 4);
}

void Switch::toggle(Qt::CheckState state)
{
    const bool on = state == Qt::Checked;
    const SwitchStyle& s = switch_style;
    const int end_pos = on ? EndPosition() : 0;
    const QColor thumb = AnimatedColor(on ? s.thumb_on : s.thumb_off);
    const QColor track = AnimatedColor(on ? s.track_on : s.track_off);
    // A hidden switch takes its end values at once through setCurrentValue, so it is already in
    // place when shown.
    if (isVisible()) {
        // Checking always slides from the off end; unchecking from where the thumb is.
        thumb_pos_animator->interpolate(on ? 0 : GetThumbPos(), end_pos);
        thumb_color_animator->interpolate(AnimatedColor(on ? s.thumb_off : s.thumb_on), thumb);
        track_color_animator->interpolate(AnimatedColor(on ? s.track_off : s.track_on), track);
    } else {
        thumb_pos_animator->setCurrentValue(end_pos);
        thumb_color_animator->setCurrentValue(thumb);
        track_color_animator->setCurrentValue(track);
    }
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const SwitchStyle& s = switch_style;
    // A disabled switch ignores the animators and draws the thumb at 0 or EndPosition from
    // isChecked.
    if (isEnabled()) {
        PaintTrack(painter, GetTrackColor(), 1.0);
        PaintThumb(painter, GetThumbPos(), GetThumbColor());
        PaintText(painter, QPalette::Active, 1.0);
    } else {
        PaintTrack(painter, s.track_disabled.color, s.track_disabled.opacity);
        PaintThumb(painter, isChecked() ? EndPosition() : 0, s.thumb_disabled.color);
        PaintText(painter, QPalette::Disabled, s.text_disabled.opacity);
    }
}

void Switch::PaintTrack(QPainter& painter, const QColor& color, double opacity) const
{
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(TrackRect(), kTrackRadius, kTrackRadius, Qt::AbsoluteSize);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void Switch::PaintThumb(QPainter& painter, int pos, const QColor& color) const
{
    const QMargins& margin = switch_style.indicator_margin;
    QRectF thumb = TrackRect();
    // Only the left edge moves. Default style: left = 21 - 31 + pos, right 57, so the centre x
    // runs from 23.5 at pos 0 to 54.5 at pos 62, at y 18.
    thumb.setLeft(thumb.x() - (margin.left() + margin.right() + 2) + pos);
    const QPointF centre = thumb.center();
    painter.setOpacity(1.0);
    if (!shadow.isNull()) {
        // Centred under the thumb, one pixel lower.
        const qreal half = kShadowSize / 2.0;
        painter.drawPixmap(QPointF(centre.x() - half, centre.y() - half + 1), shadow);
    }
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawEllipse(centre, kThumbDiameter / 2, kThumbDiameter / 2);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void Switch::PaintText(QPainter& painter, QPalette::ColorGroup group, double opacity) const
{
    if (text().isEmpty()) {
        return;
    }
    painter.setOpacity(opacity);
    painter.setPen(palette().brush(group, QPalette::ButtonText).color());
    painter.setFont(font());
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void Switch::resizeEvent(QResizeEvent* event)
{
    // Until the first resize the shadow is null and PaintThumb draws none.
    shadow = MakeShadow();
    // After the base handler the left margin becomes (width - 36) / 2: a 200-pixel switch gets 82,
    // which moves the track and the thumb and makes EndPosition 2 * (82 + 8) + 4 = 184.
    SelectionControl::resizeEvent(event);
    // Centres the indicator in the widget.
    switch_style.indicator_margin.setLeft((width() - 36) / 2);
}
