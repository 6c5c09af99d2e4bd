#pragma once
// Steering of the rotating maze towards its exit: the maze angle that makes gravity pull the ball
// from where it lies to the next cell on its shortest way out. The level proof and the play test
// turn the maze with it, the proof by the body's own turn, the play test by the pointer.

#include <vector>

#include "quendle/games/maze/maze_level.h"

namespace GameScripts::Maze {

class MazePilot {
public:
    explicit MazePilot(const MazeLayout& layout);

    // The point the ball should roll towards, in the maze's units: the centre of the next cell on
    // its way out (beyond the exit, a cell outside the maze), leaning into the turn after it.
    engine::Vector2 NextAim(engine::Vector2 ballLocal) const;
    // The maze's z angle in degrees that turns the way from the ball to its aim straight down;
    // of the equal angles the one nearest `currentAngle`.
    float TargetAngle(engine::Vector2 ballLocal, float currentAngle) const;
    // The turn of one step towards the target angle, at most `maxStep` degrees either way. When
    // the ball needs gravity turned far, it turns the way whose passing directions find walls in
    // the ball's cell rather than openings it would roll off into, and keeps that way while the
    // ball stays in its cell.
    float NextTurn(engine::Vector2 ballLocal, float currentAngle, float maxStep);

    const MazeLayout& layout() const { return _layout; }

private:
    // The neighbour one step nearer the exit; outside the maze from the exit cell.
    Cell NextCell(Cell here) const;
    // How far the ball's gravity would pass open sides it does not want, turning by `sweep`.
    float SweepRisk(Cell cell, engine::Vector2 gravity, float sweep, engine::Vector2 aim) const;

    MazeLayout _layout;
    std::vector<int> _steps;
    Cell _lastCell{-1, -1};
    int _sense = 0;
};

}  // namespace GameScripts::Maze
