/*
 * Runs a find-the-differences level. SpawnLevel builds the pictures with their targets, then a
 * DifferencesPointManager subscribes to each target's OnClicked. A tap passes the shared tap timer
 * and reaches PointClicked, which marks the targets of the same representation in all pictures,
 * and once none is left it fires OnAllFound, which leads to TryCompleteLevel. The order inside
 * SpawnLevel matters: targets must exist before the manager is made, and pictures must be placed
 * before the arrow's position and the tap-sound areas are taken from them.
 */
#include "quendle/games/differences/differences_game.h"

#include <algorithm>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/object_pool.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts::Differences {

namespace {

void PlayTap() {
    if (auto* audio = AudioManager::Instance()) audio->PlayTapSound();
}

// Width and height of an object's sprite in its own units.
engine::Vector2 SpriteSize(engine::GameObject* go) {
    // Without a sprite the result is zero, which SetPositions checks before it divides by the
    // size.
    auto* sr = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sr && sr->sprite() ? sr->sprite()->worldSize() : engine::Vector2{};
}

}  // namespace

void DifferencesTapTimer::Start() {
    _defaultTimer = 0.5f;
    _timer = 0;
}

// The timer keeps falling below zero between taps; ResetTimer is called on each accepted tap.
void DifferencesTapTimer::Update() { _timer -= engine::Time::deltaTime(); }

void DifferencesPoint::Start() {
    if (engine::GameObject* outline = _outline.get()) outline->SetActive(false);
}

void DifferencesPoint::OnPointerDown(engine::PointerEventData&) {
    DifferencesTapTimer* timer = DifferencesTapTimer::Instance();
    if (!timer || !timer->IsTapAvailable()) return;
    // The state is read before OnClicked fires, because the manager's handler sets IsFound during
    // that call. A target found earlier only resets the timer and plays the tap sound; it is not
    // counted again.
    const bool wasFound = IsFound;
    timer->ResetTimer();
    if (!wasFound) {
        if (auto* particles = ParticleController::Instance())
            particles->PlayParticleEffect(_color, transform()->position(), {0.3f, 0.3f, 0.3f});
        OnClicked.Invoke(_representation);
    }
    // When this tap finds the last difference, the manager has already set IsDisabled inside the
    // Invoke above, so the ordinary tap sound is left out.
    if (!IsDisabled) PlayTap();
}

void DifferencesImage::Awake() { CollectPoints(); }

void DifferencesImage::CollectPoints() {
    DifferencesPoints.clear();
    for (DifferencesPoint* p : gameObject()->GetComponentsInChildren<DifferencesPoint>()) DifferencesPoints.emplace_back(p);
}

void DifferencesImage::Build(const DifferencesImageRecord& record) {
    auto* sr = gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::SpritePtr sprite = engine::LoadSprite(record.picture);
    // One unit wide: the layout divides world lengths by the picture's own size, so that size
    // must be about one unit for the fit to fill the screen.
    if (sprite && sprite->rect.width > 0) sprite = engine::LoadSprite(record.picture, sprite->rect.width);
    if (sr) sr->SetSprite(sprite);
    if (!sprite) engine::Log::Error(engine::Format("DifferencesImage : No picture {0}", record.picture));
    // Without a picture the targets are still created, at 100 pixels per unit and measured from a
    // zero size, so the level keeps its target count.
    const float ppu = sprite ? sprite->pixelsPerUnit : 100.0f;
    const engine::Vector2 size = sprite ? sprite->worldSize() : engine::Vector2{};
    for (const DifferencesPointRecord& p : record.points) {
        engine::GameObject* go = engine::Instantiate(_pointPrefab, transform());
        if (!go) continue;
        // Record coordinates are pixels from the picture's top-left corner with y downwards, while
        // local positions start at the centre with y upwards. For a picture of 1000 by 800 pixels,
        // ppu is 1000 and size is 1 by 0.8, so a point at (250, 200) lands at (-0.25, 0.2).
        go->transform()->SetLocalPosition({p.x / ppu - size.x / 2, size.y / 2 - p.y / ppu, 0});
        // Radii are in pixels too: 50 at ppu 1000 gives a collider radius of 0.05 and an outline
        // scale of 0.115.
        if (auto* circle = go->GetComponent<engine::CircleCollider2D>()) circle->SetRadius(p.radius / ppu);
        // The outline's ring (a one-unit picture) a little wider than the target, so that it
        // rings the changed element instead of covering its rim.
        const float ring = 2 * p.radius / ppu * 1.15f;
        if (engine::Transform* outline = go->transform()->Find("Outline")) outline->SetLocalScale({ring, ring, 1});
        if (auto* point = go->GetComponent<DifferencesPoint>()) point->_representation = p.representation;
    }
    // The targets made above are not in a list collected earlier, and the point manager reads
    // DifferencesPoints right after the build. CollectPoints clears the list first, so collecting
    // again adds no duplicates.
    CollectPoints();
}

bool DifferencesImage::AllFound() const {
    // Destroyed targets count as found, and so does a picture without targets, so neither can
    // block the end of the level.
    return std::all_of(DifferencesPoints.begin(), DifferencesPoints.end(),
                       [](const engine::Ref<DifferencesPoint>& p) { return !p || p->IsFound; });
}

void DifferencesImageTapSoundPlayer::OnPointerDown(engine::PointerEventData&) {
    DifferencesTapTimer* timer = DifferencesTapTimer::Instance();
    // The same timer gates the targets and these background areas, so a tap accepted by one of
    // them resets it for both.
    if (!timer || !timer->IsTapAvailable()) return;
    timer->ResetTimer();
    engine::Log::Info("SoundPlayerPlays");
    PlayTap();
}

DifferencesPointManager::DifferencesPointManager(std::vector<DifferencesImage*> images) {
    int count = 0;
    for (DifferencesImage* image : images) {
        _images.emplace_back(image);
        for (const auto& ref : image->DifferencesPoints) {
            DifferencesPoint* point = ref.get();
            if (!point) continue;
            // The handler captures this, so its token is kept for the destructor to remove; a
            // target that outlives the manager would otherwise call into a dead object.
            const int token = point->OnClicked.Add([this](int representation) { PointClicked(representation); });
            _wired.push_back({point, token});
            ++count;
        }
    }
    // Each difference has one target in each of two pictures, so five per picture make 10 / 2 = 5.
    // An odd total rounds down.
    _diffAmount = count / 2;
}

DifferencesPointManager::~DifferencesPointManager() {
    for (const Wired& w : _wired)
        if (DifferencesPoint* point = w.point.get()) point->OnClicked.Remove(w.token);
}

void DifferencesPointManager::PointClicked(int representation) {
    ++_currentClickedPoints;
    for (const auto& image : _images) {
        if (!image) continue;
        for (const auto& ref : image->DifferencesPoints) {
            DifferencesPoint* point = ref.get();
            // Representation is the link between pictures: a tap in either one marks and outlines
            // every target sharing the number.
            if (!point || point->Representation() != representation) continue;
            point->IsFound = true;
            ApplyVisualEffect(point);
        }
    }
    // Fired after the marking, so listeners already see the new IsFound values.
    OnPointFound.Invoke();
    const bool all = std::all_of(_images.begin(), _images.end(),
                                 [](const engine::Ref<DifferencesImage>& i) { return !i || i->AllFound(); });
    if (!all) return;
    // Listeners run before the targets are unwired and disabled below. Clearing _wired afterwards
    // leaves the destructor nothing to remove.
    OnAllFound.Invoke();
    for (const Wired& w : _wired) {
        if (DifferencesPoint* point = w.point.get()) {
            point->OnClicked.Remove(w.token);
            point->IsDisabled = true;
        }
    }
    _wired.clear();
}

void DifferencesPointManager::ApplyVisualEffect(DifferencesPoint* point) {
    if (engine::GameObject* outline = point->Outline()) outline->SetActive(true);
}

DifferencesTutorial::DifferencesTutorial(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay)
    : TutorialBase(arrow, std::move(waypoints), delay) {}

// One pulse of the arrow at the first waypoint. With a _delay of 0.8 it waits 0.4 s, grows over
// about 0.27 s, and shrinks back after another 0.4 s, so the growing ends before the shrinking
// starts.
engine::Routine DifferencesTutorial::StartTutorialCor() {
    engine::GameObject* arrow = _arrow.get();
    if (!arrow || _waypoints.empty()) co_return;
    arrow->transform()->SetPosition(_waypoints[0]);
    co_await engine::WaitForSeconds(_delay * 0.5f);
    // The arrow can be destroyed during a wait, so it is fetched again after each one.
    if (!(arrow = _arrow.get())) co_return;
    engine::Tween::Scale(arrow->transform(), _arrowScale, _delay / 3);
    co_await engine::WaitForSeconds(_delay * 0.5f);
    if (!(arrow = _arrow.get())) co_return;
    engine::Tween::Scale(arrow->transform(), {1, 1, 1}, _delay / 3);
    if (!_isStopped) StartRun();
}

void DifferencesGameController::Start() {
    engine::Log::Info(engine::Format("{0} difficulty", LevelTracker::Difficulty()));
    // The level comes first because it sets _targetAmount, which the bridge reports next.
    SpawnLevel(LevelTracker::Difficulty());
    if (GameSceneController* bridge = _gameSceneController.get()) bridge->FireDifferencesCountOnChangedEvent(_targetAmount);
    AbstractGameController::Start();
}

void DifferencesGameController::SpawnLevel(int level) {
    _imagesGo.clear();
    _point.reset();
    std::optional<DifferencesLevelSO> so = LoadDifferencesLevelSO(DifferencesLevelPath(level));
    std::vector<DifferencesImage*> pictures;
    std::vector<engine::GameObject*> objects;
    // If the level cannot be loaded, the rest still runs with no pictures: the target amount is 0
    // and no arrow position is set.
    if (so) {
        for (const DifferencesImageRecord& record : so->images) {
            engine::GameObject* go = InstantiateInSceneOf(gameObject(), _imagePrefab);
            auto* image = go ? go->GetComponent<DifferencesImage>() : nullptr;
            if (!image) {
                engine::Log::Error("DifferencesGameController : The picture template has no DifferencesImage");
                if (go) engine::Destroy(go);
                continue;
            }
            image->Build(record);
            _imagesGo.emplace_back(go);
            objects.push_back(go);
            pictures.push_back(image);
        }
    }
    _pointManager = std::make_unique<DifferencesPointManager>(pictures);
    // The callback holds a Ref and tests it, so it does nothing once the controller is destroyed.
    engine::Ref<DifferencesGameController> self(this);
    _allFoundToken = _pointManager->OnAllFound.Add([self] {
        if (self) self->TryCompleteLevel();
    });
    _targetAmount = _pointManager->DiffAmount();
    // The calculator must be initialised before SetPositions reads the safe area and the centre
    // from it.
    if (CameraCalculator* calculator = _cameraCalculator.get()) calculator->Initialize();
    SetPositions(objects, false);
    // The arrow's difference: the second picture's third target. Levels without one get no arrow.
    if (pictures.size() >= 2 && pictures[1]->DifferencesPoints.size() >= 3 && pictures[1]->DifferencesPoints[2])
        _point = pictures[1]->DifferencesPoints[2]->transform()->position();
    else
        engine::Log::Warning("DifferencesGameController : fewer than two pictures or three targets; no tutorial");
    SetTapSoundObjs();
}

void DifferencesGameController::SetPositions(const std::vector<engine::GameObject*>& images, bool isHorizontal) {
    const CameraCalculator* calculator = _cameraCalculator.get();
    if (images.empty() || !calculator) return;
    const float n = static_cast<float>(images.size());
    const float yC = calculator->yPosCenter;
    if (isHorizontal) {
        // Each picture gets a square cell of side b, limited by the width share or the height. The
        // row is centred on x 0: two pictures with b = 3 sit at -1.5 and 1.5.
        const float b = std::min(calculator->SafeAreaWidth / n - _padding, calculator->GameAreaHeight - _padding);
        for (size_t i = 0; i < images.size(); ++i) {
            ItemScaler::CorrectItemScale(images[i], b, b);
            const engine::Vector3 p{b * (-n / 2) + b / 2 + b * static_cast<float>(i), yC, 0};
            images[i]->transform()->SetPosition(p);
            engine::Log::Info(engine::Format("DifferencesGameController : image at {0}, {1}", p.x, p.y));
        }
        _width = _height = b;
        return;
    }
    const engine::Vector2 size0 = SpriteSize(images[0]);
    if (size0.x <= 0 || size0.y <= 0) return;
    // The tighter of width and height sets one scale for all pictures, based on the first one's
    // size. For a 1 by 0.8 picture, a 6 by 8 area, two pictures and padding 0.2, width allows 5.8
    // and height 3.8 / 0.8 - 0.2 = 4.55, so r is 4.55.
    const float r = std::min((calculator->SafeAreaWidth - _padding) / size0.x,
                             (calculator->GameAreaHeight / n - _padding) / size0.y - 0.2f);
    for (engine::GameObject* go : images) ItemScaler::CorrectItemScale(go, r, r);
    // Measured after the scaling above, so h is the height as shown. With h = 3 and a gap of 0.5
    // the centres lie 1.75 above and below yC, which leaves exactly the gap between the pictures.
    const float h = size0.y * images[0]->transform()->localScale().y;
    images[0]->transform()->SetPosition({0, yC + (h + _distanceBetweenImages) / 2, 0});
    if (images.size() > 1) images[1]->transform()->SetPosition({0, yC - (h + _distanceBetweenImages) / 2, 0});
    _width = r;
    _height = h;
}

// Lays one tap-sound area over each picture, sized by the _width and _height that SetPositions
// stored, so it must run after it. The areas sit at z 1, apart from the pictures' z of 0.
void DifferencesGameController::SetTapSoundObjs() {
    _tapSoundPlayerMbs.clear();
    for (const auto& ref : _imagesGo) {
        engine::GameObject* image = ref.get();
        if (!image) continue;
        engine::GameObject* go = InstantiateInSceneOf(gameObject(), _tapSoundPlayer);
        if (!go) continue;
        const engine::Vector3 p = image->transform()->position();
        go->transform()->SetPosition({p.x, p.y, 1});
        if (auto* box = go->GetComponent<engine::BoxCollider2D>()) box->SetSize({_width, _height});
        _tapSoundPlayerMbs.emplace_back(go->GetComponent<DifferencesImageTapSoundPlayer>());
    }
}

// Ends play in order: input and items are disabled, the tap-sound components are destroyed, the
// handler is removed so completion cannot start twice from this manager, and then the completion
// routine starts.
void DifferencesGameController::TryCompleteLevel() {
    DisableButtons();
    DisableItems();
    for (const auto& ref : _tapSoundPlayerMbs)
        if (DifferencesImageTapSoundPlayer* player = ref.get()) engine::Destroy(player);
    _tapSoundPlayerMbs.clear();
    if (_pointManager) _pointManager->OnAllFound.Remove(_allFoundToken);
    StartRoutine(LevelComplete());
}

void DifferencesGameController::DisableItems() {
    engine::Log::Info("[Quendle] DifferencesGameController : DisableItems");
    // The first picture is added before the base call so that the base works on a list that
    // includes it.
    if (!_imagesGo.empty() && _imagesGo[0]) _levelCompleteObjsToDisable.push_back(_imagesGo[0]);
    AbstractGameController::DisableItems();
}

void DifferencesGameController::Tutorial() {
    // The arrow appears only while the level to load is below LevelsCycle and SpawnLevel found a
    // target for it.
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle() || !_point || !_arrowPrefab.valid()) return;
    engine::GameObject* arrow = InstantiateInSceneOf(gameObject(), _arrowPrefab);
    if (!arrow) return;
    // The single waypoint is the target's world position, stored after the pictures were placed.
    _tutorial = std::make_shared<DifferencesTutorial>(arrow, std::vector<engine::Vector3>{*_point}, 0.8f);
    _tutorial->StartTutorial();
}

engine::Vector2 DifferencesGameFieldParametersGetter::GetGameFieldSize() {
    const DifferencesGameController* c = _differencesGameController.get();
    if (!c) return {};
    // Covers the two stacked pictures and the gap between them: a height of 3 and a gap of 0.5
    // give 6.5. This matches the vertical layout that SpawnLevel asks for.
    return {c->Width(), 2 * c->Height() + c->DistanceBetweenImages()};
}

engine::Vector2 DifferencesGameFieldParametersGetter::GetGameFieldPosition() {
    const CameraCalculator* calculator = _cameraCalculator.get();
    // The pictures are placed evenly around x 0 and yPosCenter, so that point is the field's
    // centre; without a calculator y falls back to 0.
    return {0, calculator ? calculator->yPosCenter : 0.0f};
}

}  // namespace GameScripts::Differences
