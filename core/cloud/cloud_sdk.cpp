/*
 * Gives the names of the two status enums as text, through switches without a default so that a
 * compiler can warn when a new enumerator has no case.
 */
#include "core/cloud/cloud_sdk.h"

namespace Rezuvoro::Managers::ZubFirebase {

std::string ToText(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "UnavailableOther";
}

std::string ToText(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    // The fallback matches the status a RemoteConfigInfo starts with.
    return "Pending";
}

}  // namespace Rezuvoro::Managers::ZubFirebase
