/*
 * Exercises Animator against real widgets with QtTest. An event filter counts the
 * StyleAnimationUpdate events the target receives, showing when the animator asks for a repaint,
 * while QTest::ignoreMessage turns each expected qWarning into a checked result. The tests cover
 * starting on visible and hidden targets, setCurrentValue, retargeting, and a target that is
 * destroyed or absent.
 */
#include <QtTest>

#include <memory>

#include "gui/controls/Animator.h"

namespace {

// Counts the style animation updates a widget receives.
class UpdateCounter : public QObject {
public:
    int updates = 0;

protected:
    // Returns false so every event still reaches the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StyleAnimationUpdate) {
            ++updates;
        }
        return false;
    }
};

}  // namespace

class AnimatorTest : public QObject {
    Q_OBJECT

private slots:
    void targetVisibilityDecidesRunning_data();
    void targetVisibilityDecidesRunning();
    void setCurrentValueShowsAtOnce();
    void targetCannotChangeWhileRunning();
    void destroyedTargetStopsNothing();
    void startingWithoutTargetWarns();
    void startingWithoutEndValueWarns();
};

void AnimatorTest::targetVisibilityDecidesRunning_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QAbstractAnimation::State>("state");
    // Both rows expect at least one update; only a visible target keeps the animation Running.
    QTest::newRow("visible target repaints") << true << QAbstractAnimation::Running;
    QTest::newRow("hidden target stops it") << false << QAbstractAnimation::Stopped;
}

void AnimatorTest::targetVisibilityDecidesRunning()
{
    QFETCH(bool, visible);
    QFETCH(QAbstractAnimation::State, state);
    QWidget target;
    if (visible) {
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
    }
    UpdateCounter counter;
    // Installed before the animator exists so the update sent on start is counted.
    target.installEventFilter(&counter);
    Animator animator(&target, nullptr);
    animator.setup(1000, QEasingCurve::InOutQuad);
    QCOMPARE(animator.duration(), 1000);
    QCOMPARE(animator.easingCurve().type(), QEasingCurve::InOutQuad);
    animator.interpolate(0, 10);
    QVERIFY(counter.updates > 0);
    QCOMPARE(animator.state(), state);
}

void AnimatorTest::setCurrentValueShowsAtOnce()
{
    QWidget target;
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    Animator animator(&target, nullptr);
    animator.interpolate(QColor(Qt::red), QColor(Qt::blue));
    UpdateCounter counter;
    target.installEventFilter(&counter);
    // Expected to collapse start and end onto the new value and to update the target at once.
    animator.setCurrentValue(QColor(Qt::green));
    QCOMPARE(animator.currentValue().value<QColor>(), QColor(Qt::green));
    QCOMPARE(animator.startValue().value<QColor>(), QColor(Qt::green));
    QCOMPARE(animator.endValue().value<QColor>(), QColor(Qt::green));
    QVERIFY(counter.updates > 0);
}

void AnimatorTest::targetCannotChangeWhileRunning()
{
    QWidget first;
    QWidget second;
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    Animator animator(&first, nullptr);
    QCOMPARE(animator.property("targetObject").value<QObject*>(), &first);
    animator.interpolate(0, 10);
    // Registered before the offending call; a missing or extra warning fails the test.
    QTest::ignoreMessage(QtWarningMsg,
                         "Animation::setTargetObject: you can't change the target of a running animation");
    animator.setTargetObject(&second);
    QCOMPARE(animator.targetObject(), &first);
    animator.stop();
    animator.setTargetObject(&second);
    QCOMPARE(animator.targetObject(), &second);
}

void AnimatorTest::destroyedTargetStopsNothing()
{
    auto target = std::make_unique<QWidget>();
    target->show();
    QVERIFY(QTest::qWaitForWindowExposed(target.get()));
    Animator animator(target.get(), nullptr);
    animator.setup(1000);
    animator.interpolate(0, 10);
    target.reset();
    // The animator does not keep its target alive: the reference reads nullptr after deletion.
    QCOMPARE(animator.targetObject(), nullptr);
    // 500 of the 1000 ms set by setup should read 5, halfway from 0 to 10, while the animation
    // keeps running with no target.
    animator.setCurrentTime(500);
    QCOMPARE(animator.state(), QAbstractAnimation::Running);
    QCOMPARE(animator.currentValue().toInt(), 5);
}

void AnimatorTest::startingWithoutTargetWarns()
{
    Animator animator(nullptr, nullptr);
    QTest::ignoreMessage(QtWarningMsg,
                         "Animation::updateState: Changing state of an animation without target");
    animator.interpolate(0, 10);
    animator.stop();  // stopping from Running does not warn
}

void AnimatorTest::startingWithoutEndValueWarns()
{
    auto target = std::make_unique<QWidget>();
    Animator animator(target.get(), nullptr);
    // Only a start value is set, so start() warns and names the target's class.
    animator.setStartValue(0);
    QTest::ignoreMessage(QtWarningMsg,
                         "Animation::updateState (QWidget): starting an animation without end value");
    animator.start();
    // The target may vanish before the animation ends.
    target.reset();
    QTest::ignoreMessage(QtWarningMsg,
                         "Animation::updateState (no target): starting an animation without end value");
    // Stopping is expected to warn again, now reporting no target since the widget is gone.
    animator.stop();
}

// QTEST_MAIN supplies main and the application object the widgets need; the moc include is
// required because the Q_OBJECT class is defined in this file.
QTEST_MAIN(AnimatorTest)
#include "AnimatorTest.moc"
