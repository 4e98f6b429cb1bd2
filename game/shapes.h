// The counts of play that the rules, the layout and the pictures share: the gem shapes, the
// board's rows and the shape slots. Shape k runs from 1 to ShapeCount; arrays indexed by shape
// have ShapeCount + 1 elements, element 0 standing for the empty cell or no shape.
#pragma once

constexpr int ShapeCount = 11;
// Every board has this many rows, whatever its column count.
constexpr int BoardRows = 8;
// The slots that offer shapes, 0 left, 1 centre, 2 right.
constexpr int SlotCount = 3;
