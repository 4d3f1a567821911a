/*
 * Runs coroutines that suspend on timed, frame, condition or nested waits. Each co_await stores
 * its wait kind and data in the coroutine's promise, and the scheduler later tests that record in
 * Advance and resumes the coroutine when it is met. Step handles the waits of the main phase and
 * StepEndOfFrame those for the end of the frame; the clocks and the frame number must be set
 * before stepping. Stopping only flags an entry, and Compact destroys its coroutine frame
 * afterwards.
 */
#include "platform/routine.h"

#include <algorithm>

namespace carlot::platform {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    // The deadline is absolute: at time 10.0 a wait of 0.5 ends at the first Step whose time is
    // 10.5 or more.
    until = (scheduler != nullptr ? scheduler->time : 0.0) + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    until = (scheduler != nullptr ? scheduler->unscaledTime : 0.0) + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrames w) {
    wait = WaitKind::Frames;
    frames = w.frames < 1 ? 1 : w.frames;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = WaitKind::While;
    condition = std::move(w.condition);
    return {};
}

// The nested coroutine runs to its first wait right here. If it finishes in that run, or the
// Routine is empty, the awaiter reports ready and the parent goes on without suspending; otherwise
// the parent's promise owns the child from now on.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine routine) {
    CoHandle h = routine.Release();
    if (!h) {
        return {true};
    }
    h.promise().scheduler = scheduler;
    h.resume();  // a nested routine starts at once, like a started one
    if (h.done()) {
        h.destroy();
        return {true};
    }
    child = h;
    wait = WaitKind::Child;
    return {false};
}

Routine::promise_type::~promise_type() {
    // Destroying a parent frees its pending child, whose own promise does the same for the next
    // level down.
    if (child) {
        child.destroy();
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(LifeToken owner, Routine routine, const void* ownerKey) {
    Routine::CoHandle h = routine.Release();
    if (!h) {
        return {};
    }
    h.promise().scheduler = this;
    const uint64_t id = _nextId++;
    // Listed before the first resume, so a StopAll made by the routine itself already finds it.
    _entries.push_back(Entry{id, owner, ownerKey, h, false, frame});
    // Run to the first wait now. The entry is found again by id: the routine may start others.
    ++_stepping;
    h.resume();
    --_stepping;
    if (h.done()) {
        for (auto& e : _entries) {
            if (e.id == id) {
                e.stopped = true;
            }
        }
        // Inside another step the entry stays flagged until the outer call compacts.
        if (_stepping == 0) {
            Compact();
        }
        return {};
    }
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : _entries) {
        if (e.id == handle.id) {
            e.stopped = true;
        }
    }
    if (_stepping == 0) {
        Compact();
    }
}

void RoutineScheduler::StopAll(const void* ownerKey) {
    if (ownerKey == nullptr) {
        return;
    }
    for (auto& e : _entries) {
        if (e.ownerKey == ownerKey) {
            e.stopped = true;
        }
    }
    if (_stepping == 0) {
        Compact();
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& e : _entries) {
        e.stopped = true;
    }
    if (_stepping == 0) {
        Compact();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) {
        return false;
    }
    for (const auto& e : _entries) {
        if (e.id == handle.id) {
            // An expired owner counts as stopped even before Compact has removed the entry.
            return !e.stopped && !e.owner.expired();
        }
    }
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : _entries) {
        n += (!e.stopped && !e.owner.expired()) ? 1 : 0;
    }
    return n;
}

// Resumes `handle` if its wait is over (descending into a nested routine first). Returns true
// when the routine has finished.
bool RoutineScheduler::Advance(Routine::CoHandle handle, bool endOfFrame) {
    auto& p = handle.promise();
    bool ready = false;
    switch (p.wait) {
        case Routine::WaitKind::None:
            ready = !endOfFrame;
            break;
        case Routine::WaitKind::Seconds:
            ready = !endOfFrame && time >= p.until;
            break;
        case Routine::WaitKind::Realtime:
            ready = !endOfFrame && unscaledTime >= p.until;
            break;
        case Routine::WaitKind::Frames:
            if (!endOfFrame) {
                // WaitFrames{1} begun in frame 5 drops to 0 in the Step of frame 6 and resumes
                // there.
                ready = --p.frames <= 0;
            }
            break;
        case Routine::WaitKind::EndOfFrame:
            ready = endOfFrame;
            break;
        case Routine::WaitKind::Until:
            ready = !endOfFrame && (!p.condition || p.condition());
            break;
        case Routine::WaitKind::While:
            ready = !endOfFrame && (!p.condition || !p.condition());
            break;
        case Routine::WaitKind::Child:
            // When the child ends, its parent resumes within the same phase rather than a frame
            // later.
            if (Advance(p.child, endOfFrame)) {
                p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (!ready) {
        return false;
    }
    // Cleared before resuming, since the coroutine records its next wait during resume().
    p.wait = Routine::WaitKind::None;
    p.condition = nullptr;
    handle.resume();
    return handle.done();
}

void RoutineScheduler::Step() {
    ++_stepping;
    // Routines started by the ones resumed here lie past this count and wait for a later pass.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (e.stopped || e.owner.expired()) {
            e.stopped = true;
            continue;
        }
        if (e.startFrame == frame) {
            continue;  // started this frame: its first wait is checked from the next frame
        }
        if (Advance(e.handle, false)) {
            _entries[i].stopped = true;  // re-index: the vector may have grown
        }
    }
    --_stepping;
    Compact();
}

void RoutineScheduler::StepEndOfFrame() {
    ++_stepping;
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        // There is no startFrame test here, so a routine started this frame can finish its
        // end-of-frame wait in the same frame.
        Entry& e = _entries[i];
        if (e.stopped || e.owner.expired()) {
            e.stopped = true;
            continue;
        }
        if (Advance(e.handle, true)) {
            _entries[i].stopped = true;
        }
    }
    --_stepping;
    Compact();
}

void RoutineScheduler::Compact() {
    // Frames are destroyed only here, never while their routine is running.
    std::vector<Routine::CoHandle> dead;
    // Entries leave the list before their coroutine frames are destroyed, so destructors of a
    // routine's locals that call the scheduler find no dangling handles.
    auto it = std::remove_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
        if (e.stopped || e.owner.expired()) {
            dead.push_back(e.handle);
            return true;
        }
        return false;
    });
    _entries.erase(it, _entries.end());
    for (auto h : dead) {
        h.destroy();
    }
}

}  // namespace carlot::platform
