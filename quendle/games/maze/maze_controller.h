#pragma once
// The rotating maze's game: the level's maze, ball and bottom line at one scale fitted to the
// screen, the maze's body handed to the scene's rotator, and the level won when the ball, rolled
// out of the maze, touches the line.

#include <optional>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/maze/maze_level.h"
#include "quendle/games/maze/maze_pieces.h"

namespace GameScripts::Maze {

// Restart: the maze upright, the ball back on its start point and at rest.
class MazeDiscard : public AbstractDiscard {
public:
    MazeDiscard(engine::Transform* maze, engine::Transform* ball, engine::Transform* ballPos);
    void DiscardLevel() override;

private:
    engine::Ref<engine::Transform> _maze, _ball, _ballPos;
};

// An arrow sweeping under the maze, left to right and back.
class MazeTutorial : public TutorialBase {
public:
    using TutorialBase::TutorialBase;
    engine::Routine StartTutorialCor() override;
};

class MazeGameController : public Abstractions::AbstractGameController {
public:
    void Start() override;
    void Tutorial() override;
    // The first contact with the line wins; later ones do nothing.
    bool CheckForMatch() override;
    void DisableRaycastTarget() override;
    void DisableItems() override;

    // Builds the level's objects from "Levels/Maze/<level>/MazeSO". A missing or unreadable asset,
    // or a maze template without its MazeMbNew or 2D body, is logged and leaves no maze.
    void SpawnMaze(int level);
    engine::Vector3 CalculateScale() const;

    engine::GameObject* Maze() const { return _maze.get(); }
    engine::GameObject* Ball() const { return _ball.get(); }
    MazeBotLine* BotLine() const { return _botLine.get(); }
    MazeMbNew* MazeMb() const { return _mazeMb.get(); }
    const std::optional<MazeLayout>& layout() const { return _layout; }

    // Editor-set.
    engine::Ref<TapAngleRigidbody2DRotator> _rigidbody2DRotater;
    float _lineYPos = -4;

private:
    void ClearSpawned();

    engine::Ref<engine::GameObject> _maze;
    engine::Ref<MazeMbNew> _mazeMb;
    engine::Ref<MazeBotLine> _botLine;
    engine::Ref<engine::GameObject> _line;
    engine::Ref<engine::GameObject> _ball;
    std::optional<MazeLayout> _layout;
    int _dropToken = 0;
};

// The field rectangle: from the top of the maze's turning circle down to the line, as wide as the
// circle.
class MazeGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    engine::Ref<MazeGameController> _mazeGameController;

private:
    engine::Vector2 mazeTopPoint() const;
    float mazeDiagonal() const;
};

}  // namespace GameScripts::Maze
