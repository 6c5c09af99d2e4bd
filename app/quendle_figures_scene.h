#pragma once
// The figures scene "GameFigures" and its templates: the piece part (a square with a trigger
// box, copied for the piece's root, its squares and their ray targets), the board cell and the
// tutorial arrow.

namespace app {

inline constexpr const char* kFiguresScene = "GameFigures";
inline constexpr const char* kFiguresPart = "FiguresPart";
inline constexpr const char* kFiguresCell = "FiguresCell";
inline constexpr const char* kFiguresArrow = "FiguresArrow";

void RegisterFiguresScene();

}  // namespace app
