/*
 * Searches by backtracking for tile values that satisfy every equation of a level.
 * SolveEquationsLevel lists places and equations, rejects the level early if an equation without
 * digits is wrong, then lets Order plan the filling and Fill carry it out. Order must run before
 * Fill, which reads order and closes. Each equation is tested at the step that fills its last
 * place, so a wrong branch is cut before deeper places are tried.
 */
#include "quendle/games/equations/equations_solver.h"

#include <algorithm>
#include <map>

#include "quendle/games/equations/equations_rules.h"

namespace GameScripts::Equations {

namespace {

struct Search {
    std::vector<GridPos> places;
    // The places in the order they are filled: equations with the fewest open places first.
    std::vector<size_t> order;
    std::vector<EquationShape> equations;
    // For each place, the equations whose last digit place it is.
    std::vector<std::vector<size_t>> closes;
    // For each equation, the place index of each of its digits.
    std::vector<std::vector<size_t>> indices;
    std::vector<std::pair<int, int>> tiles;  // value, count left
    // Indexed by place and not by step, so the finished list is already in reading order.
    std::vector<int> values;

    bool Holds(size_t equation) const {
        std::vector<int> filled;
        for (size_t index : indices[equation]) filled.push_back(values[index]);
        return EquationHolds(equations[equation].text, filled, equations[equation].resultValue);
    }

    void Order() {
        std::vector<bool> taken(places.size(), false);
        while (true) {
            size_t best = indices.size(), bestOpen = places.size() + 1;
            for (size_t e = 0; e < indices.size(); ++e) {
                size_t open = 0;
                for (size_t index : indices[e]) open += taken[index] ? 0 : 1;
                // Equations with no open place are skipped, which is what lets the loop end. On a
                // tie the earlier one stays, so rows go before columns.
                if (open > 0 && open < bestOpen) best = e, bestOpen = open;
            }
            if (best == indices.size()) break;
            for (size_t index : indices[best])
                if (!taken[index]) taken[index] = true, order.push_back(index);
        }
        // Places that belong to no equation come last; they only need some tile that is left over.
        for (size_t i = 0; i < places.size(); ++i)
            if (!taken[i]) order.push_back(i);
        std::vector<size_t> step(places.size());
        for (size_t s = 0; s < order.size(); ++s) step[order[s]] = s;
        // Indexed by step, not by place: an equation whose places are filled at steps 1 and 4 is
        // listed under step 4.
        closes.assign(places.size(), {});
        for (size_t e = 0; e < indices.size(); ++e) {
            if (indices[e].empty()) continue;
            size_t last = 0;
            for (size_t index : indices[e]) last = std::max(last, step[index]);
            closes[last].push_back(e);
        }
    }

    bool Fill(size_t step) {
        if (step == order.size()) return true;
        const size_t place = order[step];
        // Runs over distinct values, so tiles 2, 2, 3 give two branches here and not three.
        for (auto& tile : tiles) {
            if (tile.second == 0) continue;
            --tile.second;
            values[place] = tile.first;
            bool ok = true;
            for (size_t equation : closes[step]) ok = ok && Holds(equation);
            if (ok && Fill(step + 1)) return true;
            // Puts the tile back for the next try. The value itself can stay, since it is
            // overwritten before an equation reads it again.
            ++tile.second;
        }
        return false;
    }
};

}  // namespace

std::optional<std::vector<int>> SolveEquationsLevel(const EquationsLevelJSON& level) {
    if (!level.Validate().empty()) return std::nullopt;
    Search search;
    search.places = DigitPlaces(level.templ);
    search.equations = FindEquations(level.templ);
    for (size_t e = 0; e < search.equations.size(); ++e) {
        std::vector<size_t> indices;
        for (const GridPos& pos : search.equations[e].digits)
            indices.push_back(static_cast<size_t>(std::find(search.places.begin(), search.places.end(), pos) -
                                                  search.places.begin()));
        // Stored before the check below, because Holds looks up this entry.
        search.indices.push_back(indices);
        if (indices.empty()) {
            // an equation of fixed signs only: right or wrong whatever the tiles
            search.values.assign(search.places.size(), 0);
            if (!search.Holds(e)) return std::nullopt;
        }
    }
    search.Order();
    // The map sorts by value, so smaller tiles are tried first and the same level gives the same
    // solution each time.
    std::map<int, int> counts;
    for (int tile : level.Tiles()) ++counts[tile];
    search.tiles.assign(counts.begin(), counts.end());
    search.values.assign(search.places.size(), 0);
    if (!search.Fill(0)) return std::nullopt;
    return search.values;
}

}  // namespace GameScripts::Equations
