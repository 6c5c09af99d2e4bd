#pragma once
// A figures generator that nothing in the game uses: a paths board of the template's size cut
// into lines, each line one figure (an orthogonally connected chain of cells), the whole board
// covered, with an uncovered ring around it.
//
//   FiguresGeneratorThird generator(4, 4, 1);   // a 6 x 6 template, 3 figures
//   generator.Template; generator.Parts;

#include <vector>

#include "quendle/framework/matrix.h"
#include "quendle/games/paths/paths_generator.h"

namespace GameScripts::Figures {

class FiguresGeneratorThird : public Paths::PathsGenerator {
public:
    // A template of height + 2 rows and width + 2 columns; about `length` figures, fewer or more
    // so that a figure has 3 to 6 cells on average.
    FiguresGeneratorThird(int width, int height, int length);

    IntMatrix Template;
    std::vector<IntMatrix> Parts;

    // For the L cells of the matrix: max(amount, ceil(L / 6)) lines, but no more than L / 3.
    std::vector<int> GetLengths(const IntMatrix& matrix, int amount) override;
    static int LineCount(int cells, int amount);
};

}  // namespace GameScripts::Figures
