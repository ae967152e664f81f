// A checkable button that reports every change of its checked state, from a
// click or from code, through stateChanged and the toggle hook.
#pragma once

#include <QAbstractButton>

class SelectionControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit SelectionControl(QWidget* parent = nullptr);

    // Never Qt::PartiallyChecked.
    Qt::CheckState checkState() const;

signals:
    void stateChanged(int);

protected:
    void enterEvent(QEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    virtual void toggle(Qt::CheckState state) = 0;
};
