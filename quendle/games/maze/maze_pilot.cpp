/*
 * Steers a ball out of a rotating maze by choosing how far to turn the maze at each step. A table
 * of steps to the exit, built once from the pilot's own copy of the layout, gives the next cell;
 * NextAim makes a point of it, and TargetAngle and NextTurn turn that point into an angle. Only
 * NextTurn changes state: it remembers the ball's cell and the turning sense chosen there, so one
 * pilot should follow one ball.
 */
#include "quendle/games/maze/maze_pilot.h"

#include <algorithm>
#include <cmath>

namespace GameScripts::Maze {

namespace {

constexpr int kSides[] = {kTop, kRight, kBottom, kLeft};

engine::Vector2 SideDirection(int side) {
    switch (side) {
        case kTop: return {0, 1};
        case kRight: return {1, 0};
        case kBottom: return {0, -1};
        default: return {-1, 0};
    }
}

engine::Vector2 Rotated(engine::Vector2 v, float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Counter-clockwise degrees from a to b, in (-180, 180].
float Between(engine::Vector2 a, engine::Vector2 b) {
    return std::atan2(a.x * b.y - a.y * b.x, engine::Vector2::Dot(a, b)) * engine::Mathf::Rad2Deg;
}

}  // namespace

MazePilot::MazePilot(const MazeLayout& layout) : _layout(layout), _steps(StepsToExit(layout)) {}

Cell MazePilot::NextCell(Cell here) const {
    // From the exit cell or anywhere outside, the way runs on through the exit side; this also
    // keeps outside cells from indexing the table below.
    if (here == _layout.exit || !_layout.Inside(here)) return Step(here, _layout.exitSide);
    const int n = _layout.size;
    const int steps = _steps[static_cast<size_t>(here.row * n + here.column)];
    for (int side : kSides) {
        const Cell next = Step(here, side);
        if ((_layout.WallsAt(here) & side) || !_layout.Inside(next)) continue;
        if (_steps[static_cast<size_t>(next.row * n + next.column)] == steps - 1) return next;
    }
    return here;
}

engine::Vector2 MazePilot::NextAim(engine::Vector2 ballLocal) const {
    const Cell here = _layout.CellAt(ballLocal);
    const Cell next = NextCell(here);
    const engine::Vector2 centre = _layout.CenterOf(next);
    if (!_layout.Inside(next)) return centre;
    // Where the way turns after the next cell and this cell is walled on the turn's side, lean
    // gravity into the turn: the ball slides along that wall and drops into the opening instead
    // of rolling past it.
    const Cell after = NextCell(next);
    for (int side : kSides) {
        // With the way going right and then up, and a wall above this cell, the aim is 0.6 of a
        // cell above the next centre.
        if (!(Step(next, side) == after) || !(_layout.WallsAt(here) & side) || Step(here, side) == next) continue;
        return centre + SideDirection(side) * (0.6f * _layout.CellSize());
    }
    return centre;
}

float MazePilot::TargetAngle(engine::Vector2 ballLocal, float currentAngle) const {
    const engine::Vector2 d = NextAim(ballLocal) - ballLocal;
    if (d.SqrMagnitude() < 1e-12f) return currentAngle;
    const float alpha = std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
    float target = -90.0f - alpha;
    // Picks the equal angle nearest the current one: a target of -90 with the maze at 300 becomes
    // 270, a turn of 30 back instead of 390.
    target += 360.0f * std::round((currentAngle - target) / 360.0f);
    return target;
}

float MazePilot::SweepRisk(Cell cell, engine::Vector2 gravity, float sweep, engine::Vector2 aim) const {
    float risk = 0;
    const float stepDegrees = sweep > 0 ? 10.0f : -10.0f;
    // Samples every 10 degrees and stops 30 short of the end, where gravity already nears the aim;
    // a sweep of 90 is tested from 0 to 50.
    for (float t = 0; std::fabs(t) < std::fabs(sweep) - 30.0f; t += stepDegrees) {
        const engine::Vector2 w = Rotated(gravity, t);
        for (int side : kSides) {
            const engine::Vector2 d = SideDirection(side);
            const float pull = engine::Vector2::Dot(w, d);
            const bool open = !(_layout.WallsAt(cell) & side) && _layout.Inside(Step(cell, side));
            if (pull > 0.35f && open && engine::Vector2::Dot(d, aim) < 0.7f) risk += pull;
        }
    }
    return risk;
}

float MazePilot::NextTurn(engine::Vector2 ballLocal, float currentAngle, float maxStep) {
    const engine::Vector2 toAim = NextAim(ballLocal) - ballLocal;
    if (toAim.SqrMagnitude() < 1e-12f) return 0;
    const engine::Vector2 aim = toAim.Normalized();
    const float a = currentAngle * engine::Mathf::Deg2Rad;
    const engine::Vector2 gravity{-std::sin(a), -std::cos(a)};
    // Gravity in the maze turns against the maze.
    float sweep = Between(gravity, aim);
    const Cell cell = _layout.CellAt(ballLocal);
    if (!(cell == _lastCell)) {
        _lastCell = cell;
        _sense = 0;
        if (std::fabs(sweep) > 60.0f) {
            const float other = sweep - 360.0f * (sweep > 0 ? 1.0f : -1.0f);
            // On equal risk the shorter way wins.
            const bool longWay = SweepRisk(cell, gravity, other, aim) < SweepRisk(cell, gravity, sweep, aim);
            _sense = (longWay ? other : sweep) > 0 ? 1 : -1;
        }
    }
    // Holds the chosen sense past the half turn: -170 becomes 190. Within 10 degrees the sign
    // stays, so a small overshoot is simply turned back.
    if (_sense > 0 && sweep < -10.0f) sweep += 360.0f;
    if (_sense < 0 && sweep > 10.0f) sweep -= 360.0f;
    return std::clamp(-sweep, -maxStep, maxStep);
}

}  // namespace GameScripts::Maze
