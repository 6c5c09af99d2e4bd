/*
 * Holds the non-template parts of the date, list, rectangle and task helpers. The only state is
 * the random generator, created on first use and shared by all default shuffles.
 */
#include "core/utils/extensions.h"

namespace Kestrova::Runtime::Extensions {

DateTime DateTimeExtensions::GetFlooredTimeToDays(const DateTime& dateTime) {
    DateTime out;
    DateTime::TryCreate(dateTime.year(), dateTime.month(), dateTime.day(), 0, 0, 0, 0, DateTimeKind::Unspecified, out);
    return out;
}

std::mt19937& ListExtensions::RandomGenerator() {
    static std::mt19937 generator(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

bool RectExtensions::OverlapsRect(const engine::Rect& rect, const engine::Rect& otherRect) {
    // With x from 0 to 10 and from 10 to 20, the shared edge at 10 is enough.
    return rect.yMax() >= otherRect.y && rect.xMax() >= otherRect.x && otherRect.xMax() >= rect.x &&
           otherRect.yMax() >= rect.y;
}

bool RectExtensions::FullyContainsRect(const engine::Rect& rect, const engine::Rect& otherRect) {
    // Minimum edges may coincide: 0 to 10 contains 0 to 9 but not 5 to 10. The last four
    // comparisons add something only when a width or height is negative.
    return rect.x <= otherRect.x && rect.y <= otherRect.y && otherRect.xMax() < rect.xMax() &&
           otherRect.yMax() < rect.yMax() && rect.xMax() > otherRect.x && rect.yMax() > otherRect.y &&
           otherRect.xMax() >= rect.x && otherRect.yMax() >= rect.y;
}

void TaskExtensions::LogFailure(const char* what) {
    engine::Log::Error(engine::Format("TaskExtensions : The task failed: {0}", what));
}

}  // namespace Kestrova::Runtime::Extensions
