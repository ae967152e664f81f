// Drives one animated value of a target object: every new value asks the
// target to repaint (a style animation update event); a target that does not
// accept the event (a hidden widget) stops the animation.
#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

class Animator final : public QVariantAnimation {
    Q_OBJECT
    Q_PROPERTY(QObject* targetObject READ targetObject WRITE setTargetObject)

public:
    Animator(QObject* target_object, QObject* parent);
    ~Animator() override;

    QObject* targetObject() const;
    void setTargetObject(QObject* target_object);

public slots:
    void setup(int duration, QEasingCurve easing = QEasingCurve::Linear);
    void interpolate(const QVariant& start, const QVariant& end);
    void setCurrentValue(const QVariant& value);

protected:
    void updateState(QAbstractAnimation::State newState,
                     QAbstractAnimation::State oldState) override;
    void updateCurrentValue(const QVariant& value) override;

private:
    QPointer<QObject> target;
};
