#pragma once
// The user-interface thread never waits for what other threads do (a read, a print, a save): it asks to
// be called back once that has happened, and goes on answering meanwhile.
//
// A wait's condition is looked at from the event loop every few milliseconds, and at once whenever some
// thread calls checkWaitsSoon. Nothing of it runs inside the loop of a modal dialog or message: what a
// wait does then comes once that has ended, as a command typed ahead does.
#include <chrono>
#include <functional>
#include <optional>

// User-interface thread only; returns at once, and nothing of the wait runs before it has. `then` runs
// once `ready` holds; when it still does not after `patience`, `late` runs instead. Either ends the wait.
// `ready` must be short and must not wait.
void whenReady(const void* owner, std::function<bool()> ready, std::function<void()> then,
               std::optional<std::chrono::milliseconds> patience = std::nullopt,
               std::function<void()> late = {});
// Drops the owner's waits: none of their functions runs any more.
void cancelWhenReady(const void* owner);
bool waitsUntilReady(const void* owner);
// Any thread: what a wait waits for may have happened; the waits are looked at again soon.
void checkWaitsSoon();
