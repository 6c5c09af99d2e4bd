#pragma once
// A figures generator that nothing in the game uses: a noise field cut into bands of one noise
// digit, each band a figure (of any size, not always connected), lone cells dropped.

#include <vector>

#include "quendle/framework/matrix.h"

namespace GameScripts::Figures {

class FiguresGenerator {
public:
    // A template of `height` rows and `width` columns.
    FiguresGenerator(int width, int height);

    const IntMatrix& Template() const { return _template; }
    const std::vector<IntMatrix>& Parts() const { return _parts; }

    // Noise digits 0 to 9 of a height x width field.
    static IntMatrix GenerateMatrix(int width, int height);
    // Clears every cell none of whose eight neighbours holds its digit; the frame around the
    // matrix counts as 9, and the test reads the matrix as it was before any clearing.
    static IntMatrix RemoveSingles(const IntMatrix& matrix);

private:
    IntMatrix _template;
    std::vector<IntMatrix> _parts;
};

}  // namespace GameScripts::Figures
