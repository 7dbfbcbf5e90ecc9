#pragma once
// Answers the message boxes of a test as a user does, with a key press on the box (Return: its default
// button; Escape: what closing it answers) or a click of a button, and notes what each said and when.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

// Answers every message box that comes up, by a key (Return: its default button) or a button, and
// notes what it said and when.
class QuestionWatch {
public:
    explicit QuestionWatch(Qt::Key key) : keys_{key} { start(); }
    // The keys in turn, one a box; the last answers every box after it.
    explicit QuestionWatch(std::vector<Qt::Key> keys) : keys_(std::move(keys)) { start(); }
    explicit QuestionWatch(QMessageBox::StandardButton button) : button_(button) { start(); }

    bool asked() const { return !texts_.empty(); }
    int count() const { return static_cast<int>(texts_.size()); }
    QString text(std::size_t i = 0) const { return i < texts_.size() ? texts_[i] : QString(); }
    // How long after `since` the first came, in milliseconds.
    long long askedAfter(std::chrono::steady_clock::time_point since) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(firstAt_ - since).count();
    }

private:
    void start() {
        unsetenv("PVO_TEST_MSGBOX_ANSWERS");
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (texts_.empty()) firstAt_ = std::chrono::steady_clock::now();
            texts_.push_back(box->text());
            if (!keys_.empty()) {
                const Qt::Key key = keys_[std::min(texts_.size() - 1, keys_.size() - 1)];
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &press);
            } else if (QAbstractButton* button = box->button(button_)) {
                button->click();
            } else {
                // Not the question: out of the way, so that the test fails instead of hanging.
                box->reject();
            }
        });
        timer_.start();
    }

    std::vector<Qt::Key> keys_;
    QMessageBox::StandardButton button_ = QMessageBox::NoButton;
    std::vector<QString> texts_;
    std::chrono::steady_clock::time_point firstAt_;
    QTimer timer_;
};

