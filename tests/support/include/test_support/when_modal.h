#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace test_support {

// Lets act work the modal window as soon as one is up and keyboard-active, from the event loop
// that the call showing it runs; context's end cancels the wait.
inline void whenModal(QObject& context, std::function<void(QWidget&)> act) {
    QTimer::singleShot(0, &context, [&context, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isActiveWindow()) {
            whenModal(context, act);
            return;
        }
        act(*modal);
    });
}

}  // namespace test_support
