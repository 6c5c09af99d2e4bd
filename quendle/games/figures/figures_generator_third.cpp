#include "quendle/games/figures/figures_generator_third.h"

#include <algorithm>

#include "engine/core/log.h"
#include "quendle/games/figures/figures_generator.h"

namespace GameScripts::Figures {

FiguresGeneratorThird::FiguresGeneratorThird(int width, int height, int length) : PathsGenerator(width, height, length) {
    const int rows = std::max(0, height), columns = std::max(0, width);
    IntMatrix matrix(rows, columns, 0);
    const int cells = rows * columns;
    if (cells < 3) {
        // No line fits: its two ends would always touch, and the fill would only spend its
        // budget. The whole board, if any, is one figure.
        Template = IntMatrix(rows + 2, columns + 2, 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) Template.Set(r + 1, c + 1, 1);
    } else {
        std::vector<std::vector<Cell>> startsAndFinishes;
        Template = FillMatrix(matrix, GetLengths(matrix, length), startsAndFinishes);
        engine::Log::Info("Result: ");
        // The frame goes by its place, not by its code: the ninth line holds 9 as well.
        for (int r = 0; r < Template.Rows(); ++r)
            for (int c = 0; c < Template.Columns(); ++c)
                if (r == 0 || c == 0 || r == Template.Rows() - 1 || c == Template.Columns() - 1) Template.Set(r, c, 0);
    }
    for (int value : FiguresGeneratorSecond::GetAllUniqueValues(Template))
        Parts.push_back(FiguresGeneratorSecond::CreatePart(Template, value));
}

int FiguresGeneratorThird::LineCount(int cells, int amount) {
    const int n = std::max(amount, (cells + 5) / 6);
    return std::max(0, std::min(n, cells / 3));
}

std::vector<int> FiguresGeneratorThird::GetLengths(const IntMatrix& matrix, int amount) {
    return PathsGenerator::GetLengths(matrix, LineCount(matrix.Rows() * matrix.Columns(), amount));
}

}  // namespace GameScripts::Figures
