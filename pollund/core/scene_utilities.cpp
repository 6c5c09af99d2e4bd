/*
 * Gives the scenes of the kinds their shared helpers for sound cues, splash effects, lines, design
 * files and camera fit. The effect pool moves each object between a free and an in-use list, and
 * both lists may hold references to objects that were destroyed elsewhere, so they are purged
 * before use. The camera fit works in world units with one unit per cell and turns pixel offsets
 * into units through the camera's size.
 */
#include "pollund/core/scene_utilities.h"

#include <filesystem>
#include <fstream>

#include "engine/platform/application.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

namespace Kestrova {

void SoundEventsSender::SendTapSoundEvent() {
    if (_tapSoundEvent) _tapSoundEvent->FireEvent(true);
}

void SoundEventsSender::SendUnTapSoundEvent() {
    if (_untapSoundEvent) _untapSoundEvent->FireEvent(true);
}

void SpatterWaterController::SpawnSpatterWater(engine::Vector2 position) {
    // After this purge the last free entry is known to be live, so it can be taken without another
    // null test.
    std::erase_if(_freeSpatterWaters, [](const auto& e) { return !e.get(); });
    engine::GameObject* effect = nullptr;
    if (!_freeSpatterWaters.empty()) {
        effect = _freeSpatterWaters.back().get();
        _freeSpatterWaters.pop_back();
    } else {
        effect = engine::Instantiate(_spatterWaterTemplate, _spatterWatersContainer.get());
        if (!effect) {
            engine::Log::Error("SpatterWaterController : No spatter template; set one on the controller");
            return;
        }
    }
    _usingSpatterWaters.emplace_back(effect);
    effect->transform()->SetPosition({position.x, position.y, 0});
    effect->SetActive(true);
}

void SpatterWaterController::DeactiveSpatterWater(engine::Vector2 position) {
    auto it = std::find_if(_usingSpatterWaters.begin(), _usingSpatterWaters.end(), [position](const auto& e) {
        const engine::GameObject* go = e.get();
        if (!go) return false;
        engine::Vector3 p = go->transform()->position();
        // The comparison is exact, so a caller has to pass the same x and y it spawned the effect
        // with; a rounded value finds nothing.
        return p.x == position.x && p.y == position.y;
    });
    if (it == _usingSpatterWaters.end()) return;
    // The reference is copied before the erase, which makes the iterator invalid.
    engine::Ref<engine::GameObject> effect = *it;
    _usingSpatterWaters.erase(it);
    effect->SetActive(false);
    _freeSpatterWaters.push_back(effect);
}

void SpatterWaterController::DeactiveAllUsingSpatterWater() {
    std::erase_if(_usingSpatterWaters, [](const auto& e) { return !e.get(); });
    // Each round frees one effect, though not always the one at i. With two effects on the same
    // spot, i = 1 frees entry 0, the other moves down to 0, and i = 0 frees that one.
    for (size_t i = _usingSpatterWaters.size(); i-- > 0;) {
        engine::Vector3 p = _usingSpatterWaters[i]->transform()->position();
        DeactiveSpatterWater({p.x, p.y});
    }
}

engine::LineRenderer* CustomLineDrawer::DrawLine(engine::Transform* parent, engine::Vector3 start, engine::Vector3 end,
                                                 engine::Color color, float lineWidth, int sortingOrder) {
    engine::GameObject* go = engine::GameObject::Create("Line", parent);
    go->transform()->SetPosition(start);
    auto* line = go->AddComponent<engine::LineRenderer>();
    // With world space on, the points are not shifted by the object's own position, which is also
    // start.
    line->SetUseWorldSpace(true);
    line->SetColor(color);
    line->SetWidth(lineWidth);
    line->SetPositions({start, end});
    line->SetSortingOrder(sortingOrder);
    return line;
}

bool WriteDesignFile(std::string_view owner, const std::string& fileName, const std::string& text) {
    const std::filesystem::path path = engine::Application::PersistentDataPath() / fileName;
    std::error_code ec;
    // A failure here is not reported by itself: the stream then fails to open and the check below
    // logs it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may fail only when it is written out, so the flush has to come before the
    // check.
    out.flush();
    if (!out) {
        engine::Log::Error(engine::Format("{0} : Cannot write '{1}'", std::string(owner), path.string()));
        return false;
    }
    engine::Log::Info(engine::Format("{0} : Saved '{1}'", std::string(owner), path.string()));
    return true;
}

void CamAdjustmentsForBoard::AdjustCamera(engine::Camera* camera, Core::Coord boardSize, float topOffset,
                                          float bottomOffset) {
    if (!camera) {
        engine::Log::Error("CamAdjustmentsForBoard : AdjustCamera needs a camera");
        return;
    }
    _cam = camera;
    _boardSize = boardSize;
    Position(topOffset, bottomOffset);
    const float safeHeight = std::max(1.0f, engine::Screen::safeArea().height);
    // Half the view height needed for the width: 8 columns at aspect 0.5 give 8.5 / 0.5 / 2 = 8.5.
    // With a safe height of 1000 pixels, k is 0.017 units per pixel, so offsets of 100 and 100
    // with 8 rows give b = (3.4 + 8) / 2 = 5.7, and the width decides.
    const float a = (static_cast<float>(_boardSize.col) + 0.5f) / _cam->aspect() / 2;
    const float k = 2 * a / safeHeight;
    const float b = (k * (topOffset + bottomOffset) + static_cast<float>(_boardSize.row)) / 2;
    _cam->SetOrthographicSize(std::max(a, b));
    // Position scales the offsets by the orthographic size, which has just changed, so the earlier
    // placement no longer holds.
    Position(topOffset, bottomOffset);
}

void CamAdjustmentsForBoard::Position(float topOffset, float bottomOffset) {
    const float safeHeight = std::max(1.0f, engine::Screen::safeArea().height);
    const float k = 2 * _cam->orthographicSize() / safeHeight;
    engine::Vector3 p = _cam->transform()->position();
    // Cell centres lie on whole numbers, so 5 columns run from 0 to 4 and their middle is 2.
    p.x = static_cast<float>(_boardSize.col) * 0.5f - 0.5f;
    p.y = static_cast<float>(_boardSize.row) * 0.5f - 0.5f + k * (topOffset + bottomOffset) / 2;
    _cam->transform()->SetPosition(p);
}

}  // namespace Kestrova
