// The common frame of every dialog: a top-level window in the dialog font,
// rows stacked at the top of a vertical layout, and a right-aligned pair of
// buttons at the bottom (accept and close).  Subclasses insert their rows at
// indexes 0, 1, 2, ... of main_layout and name the buttons with SetBtnTitle;
// an empty name hides a button.
#pragma once

#include <QDialog>
#include <string>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class BaseDialog : public QDialog {
public:
    // The parent is not used: every dialog is a top-level window.
    explicit BaseDialog(QWidget* parent);

    // Fixes the size in cells of 35 pixels.
    virtual void SetDlgSize(unsigned int w, unsigned int h);
    virtual void SetDlgPosition(unsigned int x, unsigned int y);
    virtual void InitDialog();
    virtual void SetWidgetSize(QWidget* widget, int w, int h);
    virtual void SetBtnTitle(const std::string& apply, const std::string& cancel);
    virtual void CloseDlg();

    void SetDlgTitle(const std::string& title);
    void SetBtnSize(unsigned short apply_width, unsigned short cancel_width);

    static constexpr int kCell = 35;

protected:
    // No button of a dialog is a default button: Enter in a field presses nothing.
    void showEvent(QShowEvent* event) override;
    void InitMainLayout();
    void handleButton();

    QVBoxLayout* main_layout = nullptr;
    QHBoxLayout* button_row = nullptr;
    QPushButton* apply_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
};
