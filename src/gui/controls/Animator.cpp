/*
 * Wraps QVariantAnimation so that each interpolated value becomes a style animation update event
 * sent to a target held by QPointer, which lets the target repaint and read currentValue itself. A
 * target that goes away leaves the pointer null, and later ticks then do nothing.
 */
#include "Animator.h"

#include <QCoreApplication>
#include <QEvent>

Animator::Animator(QObject* target_object, QObject* parent)
    : QVariantAnimation(parent)
{
    setTargetObject(target_object);
}

Animator::~Animator()
{
    stop();
}

QObject* Animator::targetObject() const
{
    return target.data();
}

// The target cannot change while the animation runs; the attempt only logs a warning.
void Animator::setTargetObject(QObject* target_object)
{
    if (target.data() == target_object) {
        return;
    }
    if (state() == Running) {
        qWarning("Animation::setTargetObject: you can't change the target of a running animation");
        return;
    }
    target = target_object;
}

void Animator::setup(int duration, QEasingCurve easing)
{
    setDuration(duration);
    setEasingCurve(easing);
}

// start() leaves a running animation where it is, so a new slide stops the old one first.
void Animator::interpolate(const QVariant& start, const QVariant& end)
{
    stop();
    setStartValue(start);
    setEndValue(end);
    this->start();
}

// With start and end set to the same value, currentValue returns it without running, and the
// manual update makes the target repaint once.
void Animator::setCurrentValue(const QVariant& value)
{
    setStartValue(value);
    setEndValue(value);
    updateCurrentValue(currentValue());
}

void Animator::updateState(QAbstractAnimation::State newState,
                           QAbstractAnimation::State oldState)
{
    // Leaving Stopped without a target returns before the base class handles the change.
    if (!target && oldState == Stopped) {
        qWarning("Animation::updateState: Changing state of an animation without target");
        return;
    }
    QVariantAnimation::updateState(newState, oldState);
    if (!endValue().isValid() && direction() == Forward) {
        // The target may be gone while the animation still runs.
        const char* name = target ? target->metaObject()->className() : "no target";
        qWarning("Animation::updateState (%s): starting an animation without end value", name);
    }
}

void Animator::updateCurrentValue(const QVariant&)
{
    if (!target) {
        return;
    }
    QEvent update(QEvent::StyleAnimationUpdate);
    // Marked unaccepted first, so only a target that explicitly accepts the event keeps the
    // animation running.
    update.setAccepted(false);
    QCoreApplication::sendEvent(target.data(), &update);
    if (!update.isAccepted()) {
        stop();
    }
}
