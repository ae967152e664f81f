// Serves the modal windows that open while it lives, in order: each new
// active modal window goes to the next handler and, once they are used up,
// to `then` when there is one.  A window no handler is left for is counted
// and rejected, so a test never hangs on it.  The titles and texts of the
// message boxes that came up are kept.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class ModalDriver {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalDriver(std::vector<Handler> in_order, Handler then = nullptr);
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    int Served() const { return served; }
    int Unexpected() const { return unexpected; }
    const QStringList& BoxTitles() const { return box_titles; }
    const QStringList& BoxTexts() const { return box_texts; }

private:
    void Poll();
    void Record(QWidget* modal);

    std::vector<Handler> handlers;
    Handler then;
    QTimer timer;
    QPointer<QWidget> last;
    int served = 0;
    int unexpected = 0;
    QStringList box_titles;
    QStringList box_texts;
};
