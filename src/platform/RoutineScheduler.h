#pragma once
// Runs the routines of a world: resumes each when its wait is over, and
// stops those whose behaviour has gone or whose object was switched off.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace eng {

class Behaviour;

class RoutineScheduler {
public:
    ~RoutineScheduler();
    uint64_t Start(Behaviour& owner, Routine routine);
    bool IsRunning(uint64_t id) const;
    void Stop(uint64_t id);
    void StopAllOf(const Behaviour& owner);
    int RunningCount() const;

    // The routine step after the behaviours' Update, and the end of the frame.
    void ResumeFrame(double time, uint64_t frame);
    void ResumeEndOfFrame(uint64_t frame);

    // The routine being resumed, for awaiters.
    Routine::Handle Current() const { return mCurrent; }
    bool InEndOfFrame() const { return mInEndOfFrame; }

private:
    struct Entry {
        uint64_t id;
        Ref<Behaviour> owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    void Resume(Entry& entry);
    void ResumeDue(double time, uint64_t frame, bool endOfFrame);
    void Sweep();
    bool Due(const Entry& entry, double time, uint64_t frame, bool endOfFrame) const;

    std::vector<std::unique_ptr<Entry>> mEntries;
    Routine::Handle mCurrent;
    bool mInEndOfFrame = false;
    uint64_t mNextId = 1;
};

} // namespace eng
