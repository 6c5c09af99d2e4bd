/*
 * Works out how many points and lines an untangle level has, scatters that many points and joins
 * them. The spawner's Initialize creates the points, lets the placer's constructor spread them,
 * then has SetCons draw the lines. Every line goes through SetConnection, which hands the
 * Connections list to the line builder; IfConnectionExists reads that list so that random draws
 * skip pairs already joined. SetRandomConnections is the alternative to SetCons and likewise needs
 * Points filled first.
 */
#include "quendle/games/untangle/untangle_random.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/physics/physics2d.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts::Untangle {

// ---------------- loader ----------------

UntangleRandomLevelLoader::UntangleRandomLevelLoader() {
    if (LevelTracker::IsRandom()) {
        AdditionalPoints = AdditionalConnections = LevelTracker::Difficulty();
        return;
    }
    const std::string path =
        engine::Format("Pack{0}/Level{1}", LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
    std::optional<std::string> text = engine::Resources::LoadText(path);
    UntangleLevelJSON level;
    if (!text)
        engine::Log::Error("[Quendle] UntangleRandomLevelLoader : No level text at " + path);
    else
        ReadLevelText(*text, path, level);
    // After a failed load, level is still in its default state and both counts come from that, so
    // the constructor finishes either way.
    AdditionalPoints = level.AmountOfPlaces();
    AdditionalConnections = level.amountOfConnections;
}

// ---------------- placer ----------------

UntangleItemPlacer::UntangleItemPlacer(CameraCalculator* cameraCalculator,
                                       std::vector<engine::Ref<engine::GameObject>> points, float checkRadius,
                                       float yBorder)
    : _cameraCalculator(cameraCalculator), _points(std::move(points)), _checkRadius(checkRadius), _yBorder(yBorder) {
    // Constructing the placer is what scatters the points. PlacePoint's result is dropped here: a
    // point without a free spot stays where it was created.
    for (const auto& point : _points)
        if (point) PlacePoint(point.get());
}

bool UntangleItemPlacer::PlacePoint(engine::GameObject* point) {
    const CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator || !point) return false;
    const auto* circle = point->GetComponent<engine::CircleCollider2D>();
    const float r = circle ? circle->radius() * std::abs(point->transform()->lossyScale().x) : 0.0f;
    // The ranges are shrunk by the point's world radius so that the whole circle fits. With a half
    // width of 3, a radius of 0.5 and no border, x runs from -2.5 to 2.5 and y starts at 0.6. An
    // inverted range means the point cannot fit, and no spot is tried.
    const float xMin = r - calculator->ScreenWidthHalved, xMax = calculator->ScreenWidthHalved - r;
    const float yMin = r + _yBorder + 0.1f, yMax = calculator->TopPanelYCorner - r;
    if (xMin > xMax || yMin > yMax) return false;
    for (int i = 0; i < c_tries; ++i) {
        const engine::Vector2 spot{engine::Random::Range(xMin, xMax), engine::Random::Range(yMin, yMax)};
        bool free = true;
        // The point's own collider may lie within the circle around the new spot, so it does not
        // count as an obstacle.
        for (engine::Collider2D* hit : engine::Physics2D::OverlapCircleAll(spot, _checkRadius, engine::Physics2D::AllLayers))
            free = free && hit->gameObject() == point;
        if (!free) continue;
        point->transform()->SetPosition({spot.x, spot.y, 0});
        return true;
    }
    return false;
}

// ---------------- builder ----------------

void UntangleItemSpawner::Initialize(int amountOfPoints, int /*amountOfConnections*/) {
    Points.clear();
    Connections.clear();
    for (int i = 0; i < amountOfPoints; ++i) Points.emplace_back(engine::Instantiate(_point, transform()));
    UntangleItemPlacer placer(_cameraCalculator.get(), Points, _checkRadius, 0);
    SetCons();
}

engine::GameObject* UntangleItemSpawner::SetConnection(engine::Transform* first, engine::Transform* second) {
    return UntangleLineBuilder{_conPoint, _conEnd}.Build(first, second, Connections);
}

// Lines have no direction, so both orders of the pair match. Each entry must hold two points in
// ConnectedObj.
bool UntangleItemSpawner::IfConnectionExists(const engine::Transform* first, const engine::Transform* second) const {
    return std::any_of(Connections.begin(), Connections.end(), [&](const UntangleConnection& c) {
        const engine::Transform* a = c.ConnectedObj[0].get();
        const engine::Transform* b = c.ConnectedObj[1].get();
        return (a == first && b == second) || (a == second && b == first);
    });
}

// Full triples come out last first, followed by the n % 3 leftovers, highest index first. Eight
// points give {3,4,5}, {0,1,2}, {7,6}; six give {3,4,5}, {0,1,2} and an empty group, which SetCons
// passes over.
std::vector<std::vector<engine::Ref<engine::GameObject>>> UntangleItemSpawner::GetListsOfObjToConnect() const {
    const int n = static_cast<int>(Points.size());
    std::vector<std::vector<engine::Ref<engine::GameObject>>> groups;
    std::vector<engine::Ref<engine::GameObject>> rest;
    for (int i = n - 1; i >= n - n % 3; --i) rest.push_back(Points[static_cast<size_t>(i)]);
    groups.push_back(std::move(rest));
    for (int i = 0; i + 3 <= n - n % 3; i += 3)
        groups.push_back({Points[static_cast<size_t>(i)], Points[static_cast<size_t>(i + 1)],
                          Points[static_cast<size_t>(i + 2)]});
    std::reverse(groups.begin(), groups.end());
    return groups;
}

// Each member is joined to its counterpart in the next group, to its neighbour, and its neighbour
// to that counterpart, which is the diagonal. Between {3,4,5} and {0,1,2} this draws 3-0, 3-4,
// 4-0, 4-1, 4-5, 5-1 and 5-2. Laid out as a grid, the pattern has no crossings, so it can be
// untangled from any scatter.
void UntangleItemSpawner::SetCons() {
    const auto groups = GetListsOfObjToConnect();
    for (size_t k = 0; k < groups.size(); ++k) {
        const auto& g = groups[k];
        const auto* h = k + 1 < groups.size() ? &groups[k + 1] : nullptr;
        for (size_t j = 0; j < g.size(); ++j) {
            if (h && j < h->size()) SetConnection(g[j]->transform(), (*h)[j]->transform());
            if (j + 1 < g.size()) SetConnection(g[j]->transform(), g[j + 1]->transform());
            if (h && j + 1 < g.size() && j < h->size()) SetConnection(g[j + 1]->transform(), (*h)[j]->transform());
        }
    }
}

void UntangleItemSpawner::SetRandomConnections(int amount) {
    const int n = static_cast<int>(Points.size());
    // A ring needs three points; two share one line; one point joins nothing.
    if (n == 2) SetConnection(Points[0]->transform(), Points[1]->transform());
    if (n >= 3)
        for (int i = 0; i < n; ++i)
            SetConnection(Points[static_cast<size_t>(i)]->transform(), Points[static_cast<size_t>((i + 1) % n)]->transform());
    // The ring has already used n lines, so counting starts at n: 5 points and an amount of 7 give
    // the ring plus two draws. The ring is drawn whole even when amount is smaller, and a failed
    // draw still uses up its turn.
    const int pairs = n * (n - 1) / 2;
    for (int i = n; i < amount && static_cast<int>(Connections.size()) < pairs; ++i) SetRandomConnection();
}

// The first point is drawn once and kept; just the partner is redrawn. The call can therefore fail
// when that point is joined to all others, even if other pairs are still free.
bool UntangleItemSpawner::SetRandomConnection() {
    const int n = static_cast<int>(Points.size());
    if (n < 2) return false;
    const int a = engine::Random::Range(0, n);
    engine::Transform* first = Points[static_cast<size_t>(a)]->transform();
    for (int draw = 0; draw < c_randomDraws; ++draw) {
        const int b = engine::Random::Range(0, n);
        engine::Transform* second = Points[static_cast<size_t>(b)]->transform();
        if (b == a || IfConnectionExists(first, second)) continue;
        SetConnection(first, second);
        return true;
    }
    // No partner found: a point is never joined to itself or twice to another.
    engine::GameObject::Create("kostyl", transform());
    return false;
}

// ---------------- test rig ----------------

void Test::Start() {
    // Each controller is tested on its own, so a rig with one of the two still wires that one.
    if (LineRendererController* parent = _lcParent.get()) parent->SetRenderer(_nodes);
    if (LineRendererController* child = _lcChild.get()) child->SetRenderer(_childNodes);
}

}  // namespace GameScripts::Untangle
