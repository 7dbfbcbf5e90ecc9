#pragma once
// Stands in for the user interface's text dialogs: each question takes the next queued answer (nothing
// queued fails the test and answers as Cancel), and a hook runs while the question is open, as the
// user's events do while a modal dialog runs.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "tools/TextPrompter.h"

class FakeTextPrompter : public TextPrompter {
public:
    FakeTextPrompter() { installTextPrompter(this); }
    ~FakeTextPrompter() override { installTextPrompter(nullptr); }

    // An empty answer is Cancel.
    void answer(std::optional<PositionedText> next) { answers.push_back(std::move(next)); }

    std::optional<IString> askText(IWindow* owner) override {
        const std::optional<PositionedText> next = take(owner);
        if (!next) return std::nullopt;
        return next->text();
    }
    std::optional<PositionedText> askTextAndPosition(IWindow* owner) override { return take(owner); }

    int asked = 0;
    IWindow* lastOwner = nullptr;
    std::function<void()> whileAsking;

private:
    std::optional<PositionedText> take(IWindow* owner) {
        ++asked;
        lastOwner = owner;
        if (whileAsking) whileAsking();
        if (answers.empty()) {
            ADD_FAILURE() << "a question came with no answer queued";
            return std::nullopt;
        }
        std::optional<PositionedText> next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
    std::deque<std::optional<PositionedText>> answers;
};
