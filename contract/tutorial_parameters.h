/*
 * Holds plain value records, one type per kind of game, that share a start delay. Positions are
 * fixed at construction and have no setters, while the delay is optional and set afterwards
 * through a chainable call. TutorialRecord sits between the common base and each record so that
 * the chained call still yields the concrete type.
 */
#pragma once
// Records a game gives the shell's hand tutorial: a start delay and positions in the game's
// world.

#include "engine/core/math.h"

namespace Kestrova {

class TutorialParameters {
public:
    // Virtual, so a record can be deleted through a base pointer and its concrete type recovered
    // with dynamic_cast.
    virtual ~TutorialParameters() = default;

    float DelayBeforeStart() const { return _delayBeforeStart; }
    // Called on a plain base reference, this returns the base type. The concrete records hide it
    // with the version in TutorialRecord.
    TutorialParameters& SetDelayBeforeStart(float delay) {
        _delayBeforeStart = delay;
        return *this;
    }

private:
    float _delayBeforeStart = 0;
};

// Base of each kind's record: its SetDelayBeforeStart keeps the record's own type for chaining.
template <class Derived>
class TutorialRecord : public TutorialParameters {
public:
    // Hides the base setter rather than overriding it. Calling it with 2 on a
    // PipesTutorialParameters stores 2 in the base and returns a PipesTutorialParameters
    // reference. On a temporary, that reference is valid only until the full expression ends, so
    // copy the record within it.
    Derived& SetDelayBeforeStart(float delay) {
        // The qualified name is needed; unqualified, the call would find this same method and
        // recurse without end.
        TutorialParameters::SetDelayBeforeStart(delay);
        // Valid only while each record names itself as the template argument. Naming another
        // record there would make this cast undefined behaviour.
        return static_cast<Derived&>(*this);
    }
};

class LaserTutorialParameters : public TutorialRecord<LaserTutorialParameters> {
public:
    LaserTutorialParameters(engine::Vector2 firstObstaclePosition, engine::Vector2 winningObstaclePosition)
        : _firstObstaclePosition(firstObstaclePosition), _winningObstaclePosition(winningObstaclePosition) {}
    engine::Vector2 FirstObstaclePosition() const { return _firstObstaclePosition; }
    engine::Vector2 WinningObstaclePosition() const { return _winningObstaclePosition; }

private:
    engine::Vector2 _firstObstaclePosition;
    engine::Vector2 _winningObstaclePosition;
};

class MemoryTutorialParameters : public TutorialRecord<MemoryTutorialParameters> {
public:
    MemoryTutorialParameters(engine::Vector2 firstCardPosition, engine::Vector2 secondCardPosition)
        : _firstCardPosition(firstCardPosition), _secondCardPosition(secondCardPosition) {}
    engine::Vector2 FirstCardPosition() const { return _firstCardPosition; }
    engine::Vector2 SecondCardPosition() const { return _secondCardPosition; }

private:
    engine::Vector2 _firstCardPosition;
    engine::Vector2 _secondCardPosition;
};

class PipesTutorialParameters : public TutorialRecord<PipesTutorialParameters> {
public:
    // Explicit, so a bare position does not silently turn into a record.
    explicit PipesTutorialParameters(engine::Vector2 pipePosition) : _pipePosition(pipePosition) {}
    engine::Vector2 PipePosition() const { return _pipePosition; }

private:
    engine::Vector2 _pipePosition;
};

class PuzzleTutorialParameters : public TutorialRecord<PuzzleTutorialParameters> {
public:
    PuzzleTutorialParameters(engine::Vector2 firstPuzzlePosition, engine::Vector2 secondPuzzlePosition)
        : _firstPuzzlePosition(firstPuzzlePosition), _secondPuzzlePosition(secondPuzzlePosition) {}
    engine::Vector2 FirstPuzzlePosition() const { return _firstPuzzlePosition; }
    engine::Vector2 SecondPuzzlePosition() const { return _secondPuzzlePosition; }

private:
    engine::Vector2 _firstPuzzlePosition;
    engine::Vector2 _secondPuzzlePosition;
};

class RopesTutorialParameters : public TutorialRecord<RopesTutorialParameters> {
public:
    // All four arguments share one type, so swapping two of them still compiles; keep the order
    // from first to fourth.
    RopesTutorialParameters(engine::Vector2 firstDotPosition, engine::Vector2 secondDotPosition,
                            engine::Vector2 thirdDotPosition, engine::Vector2 fourthDotPosition)
        : _firstDotPosition(firstDotPosition),
          _secondDotPosition(secondDotPosition),
          _thirdDotPosition(thirdDotPosition),
          _fourthDotPosition(fourthDotPosition) {}
    engine::Vector2 FirstDotPosition() const { return _firstDotPosition; }
    engine::Vector2 SecondDotPosition() const { return _secondDotPosition; }
    engine::Vector2 ThirdDotPosition() const { return _thirdDotPosition; }
    engine::Vector2 FourthDotPosition() const { return _fourthDotPosition; }

private:
    engine::Vector2 _firstDotPosition;
    engine::Vector2 _secondDotPosition;
    engine::Vector2 _thirdDotPosition;
    engine::Vector2 _fourthDotPosition;
};

}  // namespace Kestrova
