// The device clock: the current instant, and local date and time through the device's time zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Seconds.h"

namespace pt {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since 1970-01-01T00:00:00 UTC.
    virtual int64_t NowUtcMicros() const = 0;
    // Unscaled frame time passing; only a simulated clock moves with it.
    virtual void OnFrame(RealSeconds /*frame*/) {}
    // Moves a simulated clock (the driver's `clock advance`); the real clock ignores it.
    virtual void AdvanceBy(RealSeconds /*away*/) {}

    LocalDateTime LocalNow() const;

    // Conversions through the device's time zone (TZ). A local time that does not exist
    // (skipped by a DST change) or cannot be represented gives nothing.
    static std::optional<int64_t> LocalToUtcSeconds(const LocalDateTime& local);
    // For a platform whose C library has no time zones (the browser build): the device's
    // zone as local time minus UTC, in seconds, at a UTC instant (DST changes it), used by
    // the conversions instead of TZ. Null goes back to TZ.
    using ZoneOffsetAt = int (*)(int64_t utcSeconds);
    static void SetZone(ZoneOffsetAt offsetAt);
    static LocalDateTime UtcSecondsToLocal(int64_t utcSeconds, int* utcOffsetSeconds = nullptr);
    static std::optional<LocalDateTime> ParseLocal(std::string_view text);  // YYYY-MM-DDTHH:MM:SS
    static std::string FormatLocal(const LocalDateTime& local);
};

class SystemClock final : public Clock {
public:
    int64_t NowUtcMicros() const override;
};

// Headless runs: starts where it is told and moves only with simulated time, so runs repeat.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(int64_t startUtcMicros) : startUtcMicros_(startUtcMicros) {}
    int64_t NowUtcMicros() const override;
    void OnFrame(RealSeconds frame) override { elapsedSeconds_ += frame.count(); }
    void AdvanceBy(RealSeconds away) override { elapsedSeconds_ += away.count(); }

private:
    int64_t startUtcMicros_;
    double elapsedSeconds_ = 0;  // summed in double so an hour of 1/60 frames does not drift
};

}  // namespace pt
