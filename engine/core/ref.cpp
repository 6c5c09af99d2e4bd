/*
 * Gives each object a unique id and a life token its destructor clears.
 */
#include "engine/core/ref.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_next_id{1};
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_next_id++) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
